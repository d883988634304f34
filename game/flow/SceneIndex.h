#pragma once

namespace game {

/// Build indices of the scenes; the level scenes follow GAME at consecutive indices.
struct SceneIndex {
    static constexpr int LOADING = 1;
    static constexpr int SPLASH = 2;
    static constexpr int GAME = 3;
};

} // namespace game
