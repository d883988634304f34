#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Subsystem.h"
#include "engine/time/Scheduler.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class AssetDatabase;

/// How a scene load treats the scenes already loaded.
enum class LoadSceneMode { Single = 0, Additive = 1 };

/// Frame timing of the running world.
struct TimeState {
    double deltaTime = 0.0;       ///< this frame's game time step (clamped to MAX_DELTA)
    double smoothDeltaTime = 0.0; ///< an exponentially smoothed delta time
    double unscaledDeltaTime = 0.0;
    double time = 0.0;       ///< game time since the world started
    uint64_t frameCount = 0; ///< frames begun so far (the current frame's number)
    double fixedStep = 1.0 / 60.0;
    double timeScale = 1.0;
    static constexpr double MAX_DELTA = 0.1;
};

/// The running game: scenes and their objects, the frame loop, the lifecycle, routines, scene
/// loading and the subsystems. One world is current at a time; components reach it through
/// World::Current() and the free functions below.
class World {
public:
    struct Settings {
        std::string assetsDir = "assets";
        double fixedStep = 1.0 / 60.0;
        uint64_t randomSeed = 12345;
        /// A database of the same assets folder to use instead of a world's own, kept when the
        /// world goes (it must outlive the world): the validator builds every scene in a world
        /// of its own, and its templates and data assets are read-only content.
        AssetDatabase* sharedAssets = nullptr;
    };

    explicit World(Settings settings);
    World() : World(Settings{}) {}
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world of this process, or null.
    static World* Current();

    /// Runs one frame whose real duration was `realDeltaSeconds` (clamped to 0.1 s).
    void Frame(double realDeltaSeconds);
    const TimeState& Time() const { return _time; }
    TimeState& MutableTime() { return _time; }

    // ---- objects ----
    /// A new, active root object in the active scene (created and enabled as it gets components).
    GameObject* CreateObject(std::string name = "GameObject");
    /// Destroys at the end of the frame, or once `delay` seconds have passed.
    void Destroy(GameObject* object, double delay = 0.0);
    void Destroy(Component* component, double delay = 0.0);
    /// Destroys now: OnDisable and OnDestroy run, children first, then the object is removed.
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);
    /// Keeps a root object alive across scene loads.
    void DontDestroyOnLoad(GameObject* object);
    /// Copies a template or a live object with its children and components; references inside the
    /// copy point into the copy. The copy is placed under `parent` (or at the root of the active
    /// scene) with the original's local placement, and is created and enabled inside the call.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    /// The same, placed at a world position and rotation.
    GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);

    // ---- scenes ----
    /// Build list: scene files relative to the assets folder, by build index.
    const std::vector<std::string>& BuildList() const { return _buildList; }
    /// Replaces the build list; scenes from `sandboxStart` on are sandboxes (-1: none are). The
    /// named menu scenes (`menus`: name and build index) are not sandboxes; they follow them.
    void SetBuildList(std::vector<std::string> scenes, int sandboxStart = -1,
                      std::vector<std::pair<std::string, int>> menus = {}) {
        _buildList = std::move(scenes);
        _sandboxStart = sandboxStart < 0 ? static_cast<int>(_buildList.size()) : sandboxStart;
        _menus = std::move(menus);
        _menuStart = static_cast<int>(_buildList.size());
        for (const auto& [name, index] : _menus) {
            _menuStart = std::min(_menuStart, index);
        }
    }
    /// The build index of the first sandbox scene (build.json's "sandboxes", listed after its
    /// "scenes"); the build list's length when there are none. The game's scenes end here.
    int SandboxStartIndex() const { return _sandboxStart; }
    /// True when that build index is a sandbox scene.
    bool IsSandbox(int buildIndex) const { return buildIndex >= _sandboxStart && buildIndex < _menuStart; }
    /// The build index of the menu scene build.json's "menus" names so ("map"), or -1 when the
    /// build has none by that name.
    int MenuSceneIndex(std::string_view name) const {
        for (const auto& [menu, index] : _menus) {
            if (menu == name) {
                return index;
            }
        }
        return -1;
    }
    /// True when that build index is one of the named menu scenes.
    bool IsMenuScene(int buildIndex) const {
        return std::any_of(_menus.begin(), _menus.end(),
                           [&](const auto& menu) { return menu.second == buildIndex; });
    }
    /// Lists a scene file as the last level, before the sandboxes (a level being made, previewed
    /// before it is listed); the sandboxes and menus move up by one. Returns its build index.
    int InsertAsLastLevel(const std::string& file) {
        const int index = _sandboxStart;
        _buildList.insert(_buildList.begin() + index, file);
        ++_sandboxStart;
        ++_menuStart;
        for (auto& menu : _menus) {
            ++menu.second;
        }
        return index;
    }
    /// The build index of a scene file, added at the end of the build list when it is not listed (a
    /// scene being made is previewed or edited before it is); the level, sandbox and menu ranges
    /// stay as they were.
    int AddToBuildList(const std::string& file) {
        const auto at = std::find(_buildList.begin(), _buildList.end(), file);
        if (at != _buildList.end()) {
            return static_cast<int>(at - _buildList.begin());
        }
        _buildList.push_back(file);
        return static_cast<int>(_buildList.size()) - 1;
    }
    /// Reads assets/project.json (the project's layer names; optional) and assets/build.json;
    /// false (and an error logged) when either is broken or the build list is missing.
    bool LoadBuildList();
    /// Reads assets/project.json alone.
    bool LoadProjectSettings();
    /// Asks for a scene load; it completes at the end of this frame. Out-of-range indices are
    /// refused with an error.
    bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads a scene now (start-up, tests).
    bool LoadSceneImmediate(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// True while a requested load has not completed.
    bool IsLoadPending() const { return _pendingLoad.index >= 0; }
    /// The build index of the active scene (-1 when none).
    int ActiveSceneIndex() const;
    Scene* ActiveScene() const { return _activeScene; }
    /// The loaded scenes, the survivors' scene first.
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return _scenes; }
    /// A new empty scene made active (tests and tools build scenes in code).
    Scene& CreateScene(std::string name, int buildIndex = -1);
    /// The error of the last failed scene load ("" after a good one).
    const std::string& LastLoadError() const { return _lastLoadError; }

    /// Builds the activation pass for a freshly built scene: OnCreate/OnEnable in file order.
    void ActivateScene(Scene& scene);

    // ---- services ----
    AssetDatabase& Assets() { return *_assets; }
    Scheduler& GetScheduler() { return _scheduler; }
    /// Adds a subsystem the world owns; hooks run in the order of adding.
    template <class T, class... Args> T& AddSubsystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        _subsystems.push_back({std::type_index(typeid(T)), std::move(s)});
        return ref;
    }
    /// The subsystem of that exact type, or null.
    template <class T> T* GetSubsystem() const {
        for (auto& s : _subsystems) {
            if (s.type == std::type_index(typeid(T))) {
                return static_cast<T*>(s.subsystem.get());
            }
        }
        return nullptr;
    }
    /// Every object of every loaded scene, depth-first in order, for `fn(GameObject&)`.
    template <class F> void ForEachObject(F&& fn) const {
        for (auto& scene : _scenes) {
            for (auto& root : scene->Roots()) {
                VisitTree(*root, fn);
            }
        }
    }
    /// A hash of every object's placement and active flag, to compare runs.
    uint64_t StateHash() const;
    /// Counts of live lifecycle lists, for tests and the debug overlay.
    size_t TickingCount() const;

    // ---- called by GameObject / Component ----
    void OnComponentAdded(Component& component);
    void OnActiveChanged(GameObject& object);
    void OnComponentEnabledChanged(Component& component);
    void OnParentChanged(GameObject& object, Transform* oldParent);
    /// True when objects of that scene run their lifecycle (false while a scene is being built).
    bool IsLive(const GameObject& object) const;

private:
    /// Calls fn on every subsystem by index, so that one added during a hook (a tween runner made
    /// on first use from a trigger callback, say) neither invalidates the walk nor misses the rest
    /// of the frame.
    template <class F> void ForEachSubsystem(F&& fn) {
        for (size_t i = 0; i < _subsystems.size(); ++i) {
            fn(*_subsystems[i].subsystem);
        }
    }
    template <class F> static void VisitTree(GameObject& object, F& fn) {
        fn(object);
        for (auto& child : object.Children()) {
            VisitTree(*child, fn);
        }
    }

    struct SubsystemEntry {
        std::type_index type;
        std::unique_ptr<Subsystem> subsystem;
    };
    struct PendingLoad {
        int index = -1;
        LoadSceneMode mode = LoadSceneMode::Single;
    };

    void RunFirstFrames();
    void RunTicks(std::vector<Component*>& list, bool late);
    void CompactList(std::vector<Component*>& list, int Component::*index);
    void Activate(GameObject& object);
    void Deactivate(GameObject& object);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void RemoveFromLists(Component& c);
    void DestroyCallbacks(GameObject& object);
    void ComponentDestroyCallbacks(Component& c);
    void Detach(GameObject& object, std::unique_ptr<GameObject>& owned);
    void DestroyAllRoots(Scene& scene);
    void ProcessDestroyQueue();
    void PerformPendingLoad();
    bool DoLoad(int buildIndex, LoadSceneMode mode);
    Scene& PersistentScene();

    static inline World* s_current = nullptr;

    Settings _settings;
    TimeState _time;
    double _fixedAccumulator = 0.0;
    std::unique_ptr<AssetDatabase> _ownAssets; // null when the settings share a database
    AssetDatabase* _assets = nullptr;
    Scheduler _scheduler;
    std::vector<SubsystemEntry> _subsystems;
    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _activeScene = nullptr;
    Scene* _building = nullptr;
    std::vector<std::string> _buildList;
    int _sandboxStart = 0;
    int _menuStart = 0;
    std::vector<std::pair<std::string, int>> _menus;
    PendingLoad _pendingLoad;
    std::string _lastLoadError;

    std::vector<Component*> _ticking;
    std::vector<Component*> _lateTicking;
    std::vector<Component*> _pendingFirstFrame;
    bool _tickDirty = false;
    bool _lateTickDirty = false;
    bool _pendingDirty = false;
    std::vector<ObjectHandle> _destroyQueue;
    std::vector<Object*> _destroyQueuePtrs;
};

// ---- Free functions on the current world, for game code ----

/// Destroys an object or component at the end of the frame (or after `delay` seconds).
void Destroy(GameObject* object, double delay = 0.0);
void Destroy(Component* component, double delay = 0.0);
/// Copies a template or live object into the active scene (see World::Instantiate).
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
/// Copies a template and returns the copy's component of type T (null when it has none).
template <class T> T* Instantiate(const T& originalComponent, Transform* parent = nullptr) {
    GameObject* copy = Instantiate(originalComponent.GetGameObject(), parent);
    return copy ? copy->template GetComponent<T>() : nullptr;
}
/// Keeps a root object alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

} // namespace engine
