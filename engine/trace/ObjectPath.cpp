/*
 * Builds the path by climbing from a transform to its root twice, first to measure, then to fill
 * the string from its end.
 */
#include "engine/trace/ObjectPath.h"

#include "engine/core/GameObject.h"

namespace engine {

std::string ObjectPath(const GameObject& object) {
    size_t length = 0;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        length += t->GetGameObject().Name().size() + 1;
    }
    // For Bridge2/Brake the sum is 8 + 6 = 14, so 13 slashes; Brake lands at 8, Bridge2 at 0, and
    // the slash at 7 survives.
    std::string path(length > 0 ? length - 1 : 0, '/');
    size_t end = path.size();
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        const std::string& name = t->GetGameObject().Name();
        end -= name.size();
        path.replace(end, name.size(), name);
        if (end > 0) {
            --end; // the separator is already there
        }
    }
    return path;
}

std::string ObjectPath(const Object* object) {
    const GameObject* owner = object ? object->OwnerObject() : nullptr;
    return owner ? ObjectPath(*owner) : std::string();
}

} // namespace engine
