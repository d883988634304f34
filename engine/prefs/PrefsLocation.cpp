/*
 * Picks the folder from the environment; a variable that is set but empty counts as unset, and
 * nothing is created here.
 */
#include "engine/prefs/PrefsLocation.h"

#include <cstdlib>

namespace engine {

std::string DefaultPrefsDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/Clearway";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/Clearway";
    }
    return "userdata";
}

} // namespace engine
