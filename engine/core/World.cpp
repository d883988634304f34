// The world: the current one, its state hash, and the free functions game code calls.

#include "engine/core/World.h"

#include <cstring>

namespace engine {

World* World::Current() {
    return s_current;
}

// Folds every byte in turn by xor, then multiply, so order counts: the same objects walked in
// another order give another hash. Placement is local, so moving a parent changes only the
// parent's own bytes.
uint64_t World::StateHash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h = (h ^ p[i]) * 1099511628211ull;
        }
    };
    ForEachObject([&](GameObject& o) {
        const Transform& t = o.GetTransform();
        // The getters' results are copied into locals because mix needs an address to read raw
        // bytes from. Comparison is therefore bitwise: 0.0 and -0.0 hash differently.
        glm::vec3 p = t.LocalPosition();
        glm::quat q = t.LocalRotation();
        glm::vec3 s = t.LocalScale();
        mix(&p, sizeof p);
        mix(&q, sizeof q);
        mix(&s, sizeof s);
        bool a = o.ActiveSelf();
        mix(&a, sizeof a);
        mix(o.Name().data(), o.Name().size());
    });
    return h;
}

void Destroy(GameObject* object, double delay) {
    // Without a current world the request is dropped silently, so game code may call this during
    // shutdown.
    if (World* w = World::Current()) {
        w->Destroy(object, delay);
    }
}

void Destroy(Component* component, double delay) {
    if (World* w = World::Current()) {
        w->Destroy(component, delay);
    }
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    World* w = World::Current();
    // Callers must be ready for null, which is what they get when no world is current.
    return w ? w->Instantiate(original, parent) : nullptr;
}

GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    World* w = World::Current();
    return w ? w->Instantiate(original, position, rotation, parent) : nullptr;
}

void DontDestroyOnLoad(GameObject* object) {
    if (World* w = World::Current()) {
        w->DontDestroyOnLoad(object);
    }
}

} // namespace engine
