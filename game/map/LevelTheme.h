#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>

namespace engine {
class AssetDatabase;
}

namespace game {

/// The two colours a level is recognised by at a glance: its sky (the clear colour of the level's
/// main camera) and its ground (the colour its "Ground" object is drawn in). Read from the level's
/// own scene file, so a level that changes its looks changes its place on the map too.
struct LevelTheme {
    glm::vec4 sky{0.55f, 0.8f, 0.97f, 1.0f};
    glm::vec4 ground{0.35f, 0.6f, 0.3f, 1.0f};

    /// Reads the theme of a scene file without building the scene: only its "CameraRig" and
    /// "Ground" roots are built, as templates. A colour the scene does not author keeps the
    /// default above; false (with `error`) when the file cannot be read at all.
    static bool Read(engine::AssetDatabase& db, std::string_view scenePath, LevelTheme& out,
                     std::string& error);
};

} // namespace game
