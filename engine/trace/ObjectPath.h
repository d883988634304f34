#pragma once

#include <string>

namespace engine {

class GameObject;
class Object;

/// The object's path from its scene root, names joined by '/' ("Bridge2/Brake"), as content
/// references and Scene::Find name it. The trace names senders and references this way, so two
/// objects of the same name in different places stay apart.
std::string ObjectPath(const GameObject& object);
/// The path of the object that owns `object` (a component, a transform or the object itself);
/// empty for null or an object outside every scene object (an asset).
std::string ObjectPath(const Object* object);

} // namespace engine
