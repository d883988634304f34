#include "engine/content/AssetPreloader.h"

#include "engine/content/AssetDatabase.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <fmt/core.h>

namespace engine {

CLEARWAY_REGISTER(AssetPreloader);

void AssetPreloader::Reflect(TypeBuilder<AssetPreloader>& t) {
    t.Field("_assets", &AssetPreloader::_assets);
    t.Field("_perFrame", &AssetPreloader::_perFrame).Range(1, 1000);
}

bool AssetPreloader::OnValidate(std::string& problem) const {
    World* world = World::Current();
    if (!world) {
        return true;
    }
    // Only that each path names a content file: loading them here would do at the scene's load all
    // the work the preloader exists to spread over its frames.
    for (size_t i = 0; i < _assets.size(); ++i) {
        std::string error;
        if (world->Assets().FindFile(_assets[i], error).empty()) {
            problem = fmt::format("_assets[{}] '{}': {}", i, _assets[i],
                                  error.empty() ? "no content file has this path" : error);
            return false;
        }
    }
    return true;
}

void AssetPreloader::OnTick() {
    World* world = World::Current();
    if (!world) {
        return;
    }
    for (int32_t n = 0; n < _perFrame && _next < _assets.size(); ++n, ++_next) {
        std::string error;
        if (!world->Assets().LoadAsset(_assets[_next], error)) {
            Log::Error(fmt::format("AssetPreloader on '{}': {}", GetGameObject().Name(), error));
        }
    }
}

} // namespace engine
