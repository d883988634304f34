// The world's content side: its asset database, and copying templates into scenes.

#include "engine/core/World.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/ObjectCopier.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
/// The worlds alive, oldest first. A world made beside another (the editor checks a level in its
/// own world while its view's world goes on) becomes current; when it goes, the one before is
/// current again rather than none, whichever order they are destroyed in.
std::vector<World*>& LiveWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}
} // namespace

World::World(Settings settings)
    : _settings(std::move(settings)),
      _ownAssets(_settings.sharedAssets ? nullptr : std::make_unique<AssetDatabase>(_settings.assetsDir)),
      _assets(_settings.sharedAssets ? _settings.sharedAssets : _ownAssets.get()) {
    _time.fixedStep = _settings.fixedStep;
    if (s_current) {
        Log::Warning("a second World was created; it replaces the current one");
    }
    s_current = this;
    LiveWorlds().push_back(this);
    Random::Seed(_settings.randomSeed);
}

World::~World() {
    // Objects first (their OnDestroy may still use subsystems), then subsystems, then assets.
    for (auto it = _scenes.rbegin(); it != _scenes.rend(); ++it) {
        Scene& scene = **it;
        while (!scene._roots.empty()) {
            DestroyImmediate(scene._roots.back().get());
        }
    }
    _scenes.clear();
    _activeScene = nullptr;
    _scheduler.Clear();
    while (!_subsystems.empty()) {
        _subsystems.pop_back();
    }
    if (_ownAssets) {
        _ownAssets->Clear();
    }
    std::vector<World*>& live = LiveWorlds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (s_current == this) {
        s_current = live.empty() ? nullptr : live.back();
    }
}

namespace {

// A copy of `original` under `parent`, or a root of the active scene (made when there is none).
GameObject* AttachCopy(World& world, const GameObject& original, Transform* parent) {
    std::unique_ptr<GameObject> copy = CopyObjectTree(original);
    GameObject* raw = copy.get();
    if (parent) {
        ObjectBuilder::AdoptChild(parent->GetGameObject(), std::move(copy));
    } else {
        Scene* scene = world.ActiveScene() ? world.ActiveScene() : &world.CreateScene("Untitled");
        ObjectBuilder::AddRoot(*scene, std::move(copy));
    }
    return raw;
}

} // namespace

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    GameObject* raw = AttachCopy(*this, original, parent);
    if (IsLive(*raw)) {
        OnActiveChanged(*raw);
    }
    return raw;
}

GameObject* World::Instantiate(const GameObject& original, const glm::vec3& position,
                               const glm::quat& rotation, Transform* parent) {
    GameObject* raw = AttachCopy(*this, original, parent);
    raw->GetTransform().SetPositionAndRotation(position, rotation);
    if (IsLive(*raw)) {
        OnActiveChanged(*raw);
    }
    return raw;
}

} // namespace engine
