#pragma once

#include "foundation/logging/DebugUtils.h"
#include "foundation/singleton/Singleton.h"

namespace tools {

/// Placed in a scene by the designer: copies its switches and colours into DebugUtils on create.
class LogManager : public Singleton<LogManager> {
public:
    bool _isLogEnabled = true;
    bool _isWarningEnabled = true;
    bool _isErrorEnabled = true;
    glm::vec4 _logColor = DebugUtils::DEFAULT_LOG_COLOR;
    glm::vec4 _warningColor = DebugUtils::DEFAULT_WARNING_COLOR;
    glm::vec4 _errorColor = DebugUtils::DEFAULT_ERROR_COLOR;

    static void Reflect(engine::TypeBuilder<LogManager>& t);

protected:
    void OnAwake() override;
};

} // namespace tools
