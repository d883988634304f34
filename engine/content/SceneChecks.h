#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <string>
#include <vector>

namespace engine {

class SceneSource;
class World;

/// What a scene check sees: the scene, really built in a world with physics (its objects created
/// and enabled, no frame run yet), and where its objects were authored.
class SceneCheckContext {
public:
    SceneCheckContext(World& world, Scene& scene, const SceneSource& source,
                      std::vector<std::string>& problems)
        : _world(world), _scene(scene), _source(source), _problems(problems) {}

    World& GetWorld() const { return _world; }
    Scene& GetScene() const { return _scene; }
    const SceneSource& Source() const { return _source; }
    /// Adds a problem, already placed (`Source().At(...)`).
    void Report(std::string locatedProblem) { _problems.push_back(std::move(locatedProblem)); }

    /// Calls fn(T&) for every component of type T in the scene, on active and inactive objects.
    template <class T, class F> void ForEach(F&& fn) const {
        for (auto& root : _scene.Roots()) {
            Visit<T>(*root, fn);
        }
    }

private:
    template <class T, class F> static void Visit(GameObject& object, F& fn) {
        for (auto& c : object.Components()) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                fn(*t);
            }
        }
        for (auto& child : object.Children()) {
            Visit<T>(*child, fn);
        }
    }

    World& _world;
    Scene& _scene;
    const SceneSource& _source;
    std::vector<std::string>& _problems;
};

/// One named check of built scenes.
struct SceneCheck {
    const char* name;
    void (*run)(SceneCheckContext& context);
};

/// The checks the content validator runs on every scene. Engine and game register their own from
/// their .cpp files (CLEARWAY_SCENE_CHECK), so the engine stays free of game rules.
class SceneChecks {
public:
    static void Register(const char* name, void (*run)(SceneCheckContext&));
    static const std::vector<SceneCheck>& All();
    /// Runs every check; a check that throws is reported as a problem of the scene, not a crash.
    static void RunAll(SceneCheckContext& context);

    /// The time each check has taken in RunAll since the last reset, in registration order, so the
    /// checks' own cost can be told apart from building the scenes they look at.
    struct Timing {
        const char* name;
        double seconds;
        size_t runs;
    };
    static std::vector<Timing> Timings();
    static void ResetTimings();
};

namespace detail {
struct SceneCheckRegistrar {
    SceneCheckRegistrar(const char* name, void (*run)(SceneCheckContext&)) {
        SceneChecks::Register(name, run);
    }
};
} // namespace detail

/// Registers a scene check at start-up: CLEARWAY_SCENE_CHECK("finish lines", CheckFinishLines);
#define CLEARWAY_SCENE_CHECK(NAME, FN)                                                                       \
    static const ::engine::detail::SceneCheckRegistrar CLEARWAY_CHECK_CONCAT(s_sceneCheck, __LINE__) {       \
        NAME, FN                                                                                             \
    }
#define CLEARWAY_CHECK_CONCAT_INNER(a, b) a##b
#define CLEARWAY_CHECK_CONCAT(a, b) CLEARWAY_CHECK_CONCAT_INNER(a, b)

} // namespace engine
