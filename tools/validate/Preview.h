#pragma once

#include <string>

namespace validate {

/// Writes one rendered picture of a scene, `width` × `height`, to `screenshot`. A level (a scene with
/// a start screen) is shown as the player sees it once started, as `clearway --preview` shows it;
/// any other scene, or any with `asAuthored`, is built as authored (no frame is run), the components
/// that show their looks while editing apply them, and the main camera is placed as its rig would.
/// Needs a display (Xvfb will do). False with the reason.
bool PreviewScene(const std::string& assetsDir, const std::string& scene, const std::string& screenshot,
                  int width, int height, bool asAuthored, std::string& error);

} // namespace validate
