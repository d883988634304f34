#pragma once

#include <string>

namespace validate {

/// Builds a scene as authored (no frame is run), lets the components that show their looks while
/// editing apply them, places the main camera as its rig would, and writes one rendered picture
/// of `width` × `height` to `screenshot`. Needs a display (Xvfb will do). False with the reason.
bool PreviewScene(const std::string& assetsDir, const std::string& scene, const std::string& screenshot,
                  int width, int height, std::string& error);

} // namespace validate
