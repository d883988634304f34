#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {

class Component;

/// One authored reaction to a UI event: call `method` (registered with CLEARWAY_REGISTER_METHOD)
/// on the `target` component. Content: `{"target": {"ref": "Panel:LevelCompletePanel"},
/// "method": "LoadNextScene"}`.
struct PersistentCall {
    Ref<Component> target; ///< the component to call
    std::string method;    ///< its registered method name
    static void Reflect(TypeBuilder<PersistentCall>& t);
};

/// Checks every call of a list: its target is present and has the method. Each problem is logged as
/// an error naming `owner`'s object, the field and the index; returns false when there was one.
bool ValidatePersistentCalls(const std::vector<PersistentCall>& calls, const Component& owner,
                             const char* fieldName);
/// The first problem of a list ("" when every call has a target with that method), for load-time
/// checks.
std::string CheckPersistentCalls(const std::vector<PersistentCall>& calls, const char* fieldName);

/// Calls each call's method in order; a missing target or method is logged and skipped.
void InvokePersistentCalls(const std::vector<PersistentCall>& calls, const Component& owner,
                           const char* fieldName);

} // namespace engine
