/*
 * Turns a missing component into one error log entry and a false result, so a caller can test and
 * report in a single call.
 */
#include "foundation/extensions/ComponentExtensions.h"

#include "engine/core/GameObject.h"
#include "foundation/logging/DebugUtils.h"

#include <string>

namespace tools {

std::string ComponentExtensions::TextOf(const engine::Transform& transform) {
    return transform.GetGameObject().Name() + " (Transform)";
}

bool ComponentExtensions::IsNotNull(const engine::Component* originalComponent,
                                    std::string_view refComponentName,
                                    const engine::Transform* refTransform) {
    if (originalComponent) {
        return true;
    }
    // The transform only makes the message more precise: for an object named Door the text ends in
    // "found in Door (Transform)!".
    if (refTransform) {
        DebugUtils::LogError("No reference of " + std::string(refComponentName) + " found in " +
                             TextOf(*refTransform) + "!");
    } else {
        DebugUtils::LogError("No instance of " + std::string(refComponentName) + " found!");
    }
    return false;
}

} // namespace tools
