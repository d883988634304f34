#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine {

/// Loads content into the world's asset cache a little at a time while a scene with time to spare
/// is up (the splash screen), so that the first level's load does not stall on it: each frame
/// loads the next `_perFrame` paths of `_assets` (data assets, prefabs, sounds, pictures). A path
/// that does not load is logged once and skipped; loading what is already cached costs nothing.
class AssetPreloader final : public Component {
public:
    std::vector<std::string> _assets;
    int32_t _perFrame = 1;

    /// How many paths have been gone through (loaded or skipped).
    size_t Done() const { return _next; }
    bool Finished() const { return _next >= _assets.size(); }

    void OnTick() override;
    bool OnValidate(std::string& problem) const override;
    static void Reflect(TypeBuilder<AssetPreloader>& t);

private:
    size_t _next = 0;
};

} // namespace engine
