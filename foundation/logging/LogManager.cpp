/*
 * Carries log settings from scene data into the static state of DebugUtils when the component
 * awakes.
 */
#include "foundation/logging/LogManager.h"

namespace tools {

void LogManager::OnAwake() {
    Singleton<LogManager>::OnAwake();
    // The values are copied once, so editing these fields later has no effect on logging until
    // OnAwake runs again.
    DebugUtils::UpdateLogStatus(_isLogEnabled);
    DebugUtils::UpdateWarningStatus(_isWarningEnabled);
    DebugUtils::UpdateErrorStatus(_isErrorEnabled);
    DebugUtils::UpdateLogColor(_logColor);
    DebugUtils::UpdateWarningColor(_warningColor);
    DebugUtils::UpdateErrorColor(_errorColor);
}

void LogManager::Reflect(engine::TypeBuilder<LogManager>& t) {
    // This field is not declared in LogManager but inherited, and it must be listed here to be
    // read from content.
    t.Field("_dontDestroyOnLoad", &LogManager::_dontDestroyOnLoad);
    t.Field("_isLogEnabled", &LogManager::_isLogEnabled);
    t.Field("_isWarningEnabled", &LogManager::_isWarningEnabled);
    t.Field("_isErrorEnabled", &LogManager::_isErrorEnabled);
    t.Field("_logColor", &LogManager::_logColor);
    t.Field("_warningColor", &LogManager::_warningColor);
    t.Field("_errorColor", &LogManager::_errorColor);
}

CLEARWAY_REGISTER(LogManager);

} // namespace tools
