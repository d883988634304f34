#pragma once

#include <string>

namespace engine {

/// The user's data folder for saved progress: $XDG_DATA_HOME/Clearway, else
/// ~/.local/share/Clearway, else ./userdata.
std::string DefaultPrefsDirectory();

} // namespace engine
