#pragma once

#include <memory>

namespace engine {

class GameObject;

/// Copies an object tree through the registered field tables: every object, transform and
/// component of the copy is new, and references that pointed into the original tree point into the
/// copy. The copy belongs to no scene and has run no lifecycle moment.
std::unique_ptr<GameObject> CopyObjectTree(const GameObject& original);

} // namespace engine
