#include "engine/core/World.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/JsonDocument.h"
#include "engine/content/ObjectCopier.h"
#include "engine/core/Layers.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/trace/Trace.h"

#include <algorithm>
#include <cstring>
#include <fmt/core.h>

namespace engine {

namespace {
World* g_current = nullptr;

// Finds the component's index after callbacks that may have changed the list; returns the index of
// the next component to visit.
size_t NextIndexAfter(const std::vector<std::unique_ptr<Component>>& list, size_t i, const Component* c) {
    if (i < list.size() && list[i].get() == c) {
        return i + 1;
    }
    for (size_t k = 0; k < list.size(); ++k) {
        if (list[k].get() == c) {
            return k + 1;
        }
    }
    return i; // c is gone: the next one moved into its place
}
} // namespace

World::World(Settings settings)
    : _settings(std::move(settings)), _assets(std::make_unique<AssetDatabase>(_settings.assetsDir)) {
    _time.fixedStep = _settings.fixedStep;
    if (g_current) {
        Log::Warning("a second World was created; it replaces the current one");
    }
    g_current = this;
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
    _assets->Clear();
    if (g_current == this) {
        g_current = nullptr;
    }
}

World* World::Current() {
    return g_current;
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::Frame(double realDeltaSeconds) {
    double real = std::max(0.0, realDeltaSeconds);
    double dt = std::min(real, TimeState::MAX_DELTA) * _time.timeScale;
    _time.unscaledDeltaTime = real;
    _time.deltaTime = dt;
    _time.time += dt;
    _time.frameCount += 1;
    _time.smoothDeltaTime =
        _time.frameCount == 1 ? dt : _time.smoothDeltaTime + (dt - _time.smoothDeltaTime) * 0.2;

    ForEachSubsystem([&](Subsystem& s) { s.OnBeginFrame(dt); });
    RunFirstFrames();

    _fixedAccumulator += dt;
    const double step = _time.fixedStep;
    int steps = 0;
    // A small tolerance keeps 60 Hz frames at exactly one step each despite rounding.
    while (_fixedAccumulator + 1e-9 >= step && steps < 16) {
        ForEachSubsystem([&](Subsystem& s) { s.OnFixedStep(step); });
        _fixedAccumulator -= step;
        ++steps;
    }
    if (_fixedAccumulator < 0) {
        _fixedAccumulator = 0;
    }

    ForEachSubsystem([&](Subsystem& s) { s.OnPointerPhase(); });
    RunTicks(_ticking, false);
    _scheduler.Update(_time.time, _time.frameCount);
    ForEachSubsystem([&](Subsystem& s) { s.OnAfterTick(dt); });
    RunTicks(_lateTicking, true);
    ForEachSubsystem([&](Subsystem& s) { s.OnAfterLateTick(dt); });
    ForEachSubsystem([&](Subsystem& s) { s.OnRender(); });
    ProcessDestroyQueue();
    PerformPendingLoad();
    ForEachSubsystem([&](Subsystem& s) { s.OnEndFrame(); });
}

void World::RunFirstFrames() {
    // New components may be enabled while this runs; they are appended and handled in this pass.
    for (size_t i = 0; i < _pendingFirstFrame.size(); ++i) {
        Component* c = _pendingFirstFrame[i];
        if (!c) {
            continue;
        }
        _pendingFirstFrame[i] = nullptr;
        c->_pendingIndex = -1;
        if (c->_started || !c->_enabledState) {
            continue;
        }
        c->_started = true;
        ObjectHandle handle = c->Handle();
        c->OnFirstFrame();
        if (handle.Alive() && c->_enabledState) {
            if (c->_ticks && c->_tickIndex < 0) {
                c->_tickIndex = static_cast<int>(_ticking.size());
                _ticking.push_back(c);
            }
            if (c->_lateTicks && c->_lateTickIndex < 0) {
                c->_lateTickIndex = static_cast<int>(_lateTicking.size());
                _lateTicking.push_back(c);
            }
        }
    }
    _pendingFirstFrame.clear();
    _pendingDirty = false;
}

void World::RunTicks(std::vector<Component*>& list, bool late) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (Component* c = list[i]) {
            if (late) {
                c->OnLateTick();
            } else {
                c->OnTick();
            }
        }
    }
    if (late ? _lateTickDirty : _tickDirty) {
        CompactList(list, late ? &Component::_lateTickIndex : &Component::_tickIndex);
        (late ? _lateTickDirty : _tickDirty) = false;
    }
}

void World::CompactList(std::vector<Component*>& list, int Component::*index) {
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (Component* c = list[i]) {
            c->*index = static_cast<int>(out);
            list[out++] = c;
        }
    }
    list.resize(out);
}

size_t World::TickingCount() const {
    return std::count_if(_ticking.begin(), _ticking.end(), [](Component* c) { return c != nullptr; });
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

bool World::IsLive(const GameObject& object) const {
    return object._scene != nullptr && object._scene != _building;
}

void World::EnableComponent(Component& c) {
    if (c._enabledState) {
        return;
    }
    c._enabledState = true;
    ObjectHandle handle = c.Handle();
    c.OnEnable();
    if (!handle.Alive() || !c._enabledState) {
        return;
    }
    if (!c._started) {
        if (c._pendingIndex < 0) {
            c._pendingIndex = static_cast<int>(_pendingFirstFrame.size());
            _pendingFirstFrame.push_back(&c);
        }
        return;
    }
    if (c._ticks && c._tickIndex < 0) {
        c._tickIndex = static_cast<int>(_ticking.size());
        _ticking.push_back(&c);
    }
    if (c._lateTicks && c._lateTickIndex < 0) {
        c._lateTickIndex = static_cast<int>(_lateTicking.size());
        _lateTicking.push_back(&c);
    }
}

void World::RemoveFromLists(Component& c) {
    if (c._tickIndex >= 0) {
        _ticking[c._tickIndex] = nullptr;
        c._tickIndex = -1;
        _tickDirty = true;
    }
    if (c._lateTickIndex >= 0) {
        _lateTicking[c._lateTickIndex] = nullptr;
        c._lateTickIndex = -1;
        _lateTickDirty = true;
    }
    if (c._pendingIndex >= 0) {
        _pendingFirstFrame[c._pendingIndex] = nullptr;
        c._pendingIndex = -1;
        _pendingDirty = true;
    }
}

void World::DisableComponent(Component& c) {
    if (!c._enabledState) {
        return;
    }
    c._enabledState = false;
    RemoveFromLists(c);
    c.OnDisable();
}

void World::Activate(GameObject& object) {
    object._activeInHierarchy = true;
    ObjectHandle handle = object.Handle();
    auto& components = object._components;
    for (size_t i = 0; i < components.size();) {
        if (!handle.Alive() || !object._activeInHierarchy) {
            return;
        }
        Component* c = components[i].get();
        if (!c->_created && !c->_destroyRequested) {
            c->_created = true;
            ObjectHandle ch = c->Handle();
            c->OnCreate();
            if (!handle.Alive()) {
                return;
            }
            if (!ch.Alive()) {
                i = NextIndexAfter(components, i, c);
                continue;
            }
        }
        if (c->_enabled && !c->_enabledState && object._activeInHierarchy) {
            EnableComponent(*c);
            if (!handle.Alive()) {
                return;
            }
        }
        i = NextIndexAfter(components, i, c);
    }
    for (size_t i = 0; i < object._children.size(); ++i) {
        if (!handle.Alive() || !object._activeInHierarchy) {
            return;
        }
        GameObject& child = *object._children[i];
        if (child._activeSelf && !child._activeInHierarchy) {
            Activate(child);
        }
    }
}

void World::Deactivate(GameObject& object) {
    object._activeInHierarchy = false;
    ObjectHandle handle = object.Handle();
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component* c = object._components[i].get();
        _scheduler.StopRoutines(c);
        DisableComponent(*c);
        if (!handle.Alive()) {
            return;
        }
    }
    for (size_t i = 0; i < object._children.size(); ++i) {
        GameObject& child = *object._children[i];
        if (child._activeInHierarchy) {
            Deactivate(child);
        }
    }
}

void World::OnActiveChanged(GameObject& object) {
    Transform* parent = object._transform.Parent();
    bool should = object._activeSelf && (!parent || parent->GetGameObject()._activeInHierarchy);
    if (should && !object._activeInHierarchy) {
        Activate(object);
    } else if (!should && object._activeInHierarchy) {
        Deactivate(object);
    }
}

void World::OnParentChanged(GameObject& object, Transform*) {
    if (IsLive(object)) {
        OnActiveChanged(object);
    }
}

void World::OnComponentAdded(Component& c) {
    GameObject& object = *c._gameObject;
    if (!object._activeInHierarchy) {
        return;
    }
    c._created = true;
    ObjectHandle ch = c.Handle();
    c.OnCreate();
    if (ch.Alive() && c._enabled && object._activeInHierarchy) {
        EnableComponent(c);
    }
}

void World::OnComponentEnabledChanged(Component& c) {
    GameObject& object = *c._gameObject;
    if (!object._activeInHierarchy) {
        return;
    }
    if (c._enabled && !c._enabledState) {
        if (!c._created) {
            c._created = true;
            ObjectHandle ch = c.Handle();
            c.OnCreate();
            if (!ch.Alive()) {
                return;
            }
        }
        EnableComponent(c);
    } else if (!c._enabled && c._enabledState) {
        DisableComponent(c);
    }
}

void World::ActivateScene(Scene& scene) {
    for (size_t i = 0; i < scene._roots.size(); ++i) {
        GameObject& root = *scene._roots[i];
        if (root._activeSelf && !root._activeInHierarchy) {
            Activate(root);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Objects

Scene& World::CreateScene(std::string name, int buildIndex) {
    _scenes.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
    _activeScene = _scenes.back().get();
    return *_activeScene;
}

Scene& World::PersistentScene() {
    for (auto& s : _scenes) {
        if (s->_buildIndex == -2) {
            return *s;
        }
    }
    _scenes.insert(_scenes.begin(), std::make_unique<Scene>("DontDestroyOnLoad", -2));
    return *_scenes.front();
}

GameObject* World::CreateObject(std::string name) {
    Scene* scene = _activeScene ? _activeScene : &CreateScene("Untitled");
    auto object = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = object.get();
    ObjectBuilder::AddRoot(*scene, std::move(object));
    if (IsLive(*raw)) {
        Activate(*raw);
    }
    return raw;
}

void World::Destroy(GameObject* object, double delay) {
    if (!object) {
        return;
    }
    if (!object->_scene) {
        Log::Error("Destroy: '" + object->Name() + "' is a template and cannot be destroyed");
        return;
    }
    if (delay > 0.0) {
        ObjectHandle h = object->Handle();
        _scheduler.Invoke(
            nullptr, delay,
            [this, h] {
                if (auto* o = dynamic_cast<GameObject*>(Object::Resolve(h))) {
                    Destroy(o);
                }
            },
            _time.time, _time.frameCount);
        return;
    }
    if (object->_destroyRequested) {
        return;
    }
    object->_destroyRequested = true;
    _destroyQueue.push_back(object->Handle());
}

void World::Destroy(Component* component, double delay) {
    if (!component) {
        return;
    }
    if (delay > 0.0) {
        ObjectHandle h = component->Handle();
        _scheduler.Invoke(
            nullptr, delay,
            [this, h] {
                if (auto* c = dynamic_cast<Component*>(Object::Resolve(h))) {
                    Destroy(c);
                }
            },
            _time.time, _time.frameCount);
        return;
    }
    if (component->_destroyRequested) {
        return;
    }
    component->_destroyRequested = true;
    _destroyQueue.push_back(component->Handle());
}

void World::ProcessDestroyQueue() {
    // OnDestroy may ask for more destructions; they are handled in the same pass.
    for (size_t i = 0; i < _destroyQueue.size(); ++i) {
        Object* o = Object::Resolve(_destroyQueue[i]);
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            DestroyImmediate(go);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            DestroyImmediate(c);
        }
    }
    _destroyQueue.clear();
}

void World::ComponentDestroyCallbacks(Component& c) {
    c._destroyRequested = true;
    _scheduler.StopAll(&c);
    if (c._enabledState) {
        DisableComponent(c);
    }
    RemoveFromLists(c);
    if (c._created) {
        c._created = false;
        c.OnDestroy();
    }
    _scheduler.StopAll(&c);
    RemoveFromLists(c);
}

void World::DestroyCallbacks(GameObject& object) {
    object._destroying = true;
    object._destroyRequested = true;
    for (size_t i = 0; i < object._children.size(); ++i) {
        DestroyCallbacks(*object._children[i]);
    }
    for (size_t i = 0; i < object._components.size(); ++i) {
        ComponentDestroyCallbacks(*object._components[i]);
    }
    object._activeInHierarchy = false;
}

void World::Detach(GameObject& object, std::unique_ptr<GameObject>& owned) {
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (Transform* parent = object._transform.Parent()) {
        list = &parent->GetGameObject()._children;
    } else if (object._scene) {
        list = &object._scene->_roots;
    }
    if (!list) {
        return;
    }
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (it->get() == &object) {
            owned = std::move(*it);
            list->erase(it);
            return;
        }
    }
}

void World::DestroyImmediate(GameObject* object) {
    if (!object || object->_destroying) {
        return;
    }
    if (!object->_scene) {
        Log::Error("DestroyImmediate: '" + object->Name() + "' is a template and cannot be destroyed");
        return;
    }
    ObjectHandle handle = object->Handle();
    DestroyCallbacks(*object);
    if (!handle.Alive()) {
        return;
    }
    std::unique_ptr<GameObject> owned;
    Detach(*object, owned);
    owned.reset();
}

void World::DestroyImmediate(Component* component) {
    if (!component) {
        return;
    }
    GameObject& object = *component->_gameObject;
    if (!object._scene) {
        Log::Error("DestroyImmediate: components of templates cannot be destroyed");
        return;
    }
    ObjectHandle handle = component->Handle();
    ComponentDestroyCallbacks(*component);
    if (!handle.Alive()) {
        return;
    }
    auto& list = object._components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == component) {
            std::unique_ptr<Component> owned = std::move(*it);
            list.erase(it);
            break;
        }
    }
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->_scene) {
        return;
    }
    if (object->_transform.Parent()) {
        Log::Warning("DontDestroyOnLoad: '" + object->Name() +
                     "' is not a root object; keeping its root instead");
        object = &object->_transform.Root().GetGameObject();
    }
    Scene& persistent = PersistentScene();
    if (object->_scene == &persistent) {
        return;
    }
    std::unique_ptr<GameObject> owned;
    Detach(*object, owned);
    if (owned) {
        ObjectBuilder::AddRoot(persistent, std::move(owned));
    }
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    std::unique_ptr<GameObject> copy = CopyObjectTree(original);
    GameObject* raw = copy.get();
    if (parent) {
        ObjectBuilder::AdoptChild(parent->GetGameObject(), std::move(copy));
    } else {
        Scene* scene = _activeScene ? _activeScene : &CreateScene("Untitled");
        ObjectBuilder::AddRoot(*scene, std::move(copy));
    }
    if (IsLive(*raw)) {
        OnActiveChanged(*raw);
    }
    return raw;
}

GameObject* World::Instantiate(const GameObject& original, const glm::vec3& position,
                               const glm::quat& rotation, Transform* parent) {
    std::unique_ptr<GameObject> copy = CopyObjectTree(original);
    GameObject* raw = copy.get();
    if (parent) {
        ObjectBuilder::AdoptChild(parent->GetGameObject(), std::move(copy));
    } else {
        Scene* scene = _activeScene ? _activeScene : &CreateScene("Untitled");
        ObjectBuilder::AddRoot(*scene, std::move(copy));
    }
    raw->GetTransform().SetPositionAndRotation(position, rotation);
    if (IsLive(*raw)) {
        OnActiveChanged(*raw);
    }
    return raw;
}

// ---------------------------------------------------------------------------------------------
// Scenes

bool World::LoadProjectSettings() {
    std::string text, error;
    if (!_assets->ReadText("project.json", text, error)) {
        return true; // optional: the built-in layer names stand
    }
    try {
        JsonDocument doc = JsonDocument::Parse(_assets->DisplayPath("project.json"), std::move(text));
        if (!doc.Root().is_object()) {
            doc.Fail("", "the project settings must be an object");
        }
        for (const JsonMember& m : doc.Root().Members()) {
            std::string pointer = "/" + EscapePointerSegment(m.key);
            if (m.key != "layers") {
                doc.Fail(pointer, "unknown key '" + std::string(m.key) + "' (use layers)");
            }
            if (!m.value.is_object()) {
                doc.Fail(pointer, "\"layers\" must map layer numbers to names");
            }
            for (const JsonMember& layer : m.value.Members()) {
                std::string at = pointer + "/" + EscapePointerSegment(layer.key);
                int index = -1;
                try {
                    size_t used = 0;
                    index = std::stoi(std::string(layer.key), &used);
                    if (used != layer.key.size()) {
                        index = -1;
                    }
                } catch (...) {
                }
                if (index < 6 || index >= Layers::COUNT) {
                    doc.Fail(at, "project layers are numbered 6 to 31 (0 to 5 are built in)");
                }
                if (!layer.value.is_string() || layer.value.String().empty()) {
                    doc.Fail(at, "a layer name must be a non-empty string");
                }
                int existing = Layers::NameToLayer(layer.value.String());
                if (existing >= 0 && existing != index) {
                    doc.Fail(at, fmt::format("layer name '{}' is already layer {}", layer.value.String(),
                                             existing));
                }
                Layers::SetName(index, layer.value.Str());
            }
        }
    } catch (const ContentError& e) {
        Log::Error(e.what());
        return false;
    }
    return true;
}

bool World::LoadBuildList() {
    if (!LoadProjectSettings()) {
        return false;
    }
    std::string text, error;
    if (!_assets->ReadText("build.json", text, error)) {
        Log::Error(error);
        return false;
    }
    try {
        JsonDocument doc = JsonDocument::Parse(_assets->DisplayPath("build.json"), std::move(text));
        if (!doc.Root().is_object() || !doc.Root().contains("scenes") || !doc.Root()["scenes"].is_array()) {
            doc.Fail("", "the build list must be an object with a \"scenes\" list");
        }
        for (const JsonMember& m : doc.Root().Members()) {
            if (m.key != "scenes" && m.key != "sandboxes") {
                doc.Fail("/" + EscapePointerSegment(m.key),
                         "unknown key '" + std::string(m.key) + "' (use scenes and sandboxes)");
            }
        }
        // Sandboxes follow the game's scenes, so adding a level never moves the level range.
        std::vector<std::string> scenes;
        int sandboxStart = -1;
        for (const char* key : {"scenes", "sandboxes"}) {
            if (std::string_view(key) == "sandboxes") {
                sandboxStart = static_cast<int>(scenes.size());
                if (!doc.Root().contains(key)) {
                    break;
                }
                if (!doc.Root()[key].is_array()) {
                    doc.Fail("/sandboxes", "\"sandboxes\" must be a list of scene paths");
                }
            }
            const JsonValue& list = doc.Root()[key];
            for (size_t i = 0; i < list.size(); ++i) {
                std::string pointer = "/" + std::string(key) + "/" + std::to_string(i);
                if (!list[i].is_string()) {
                    doc.Fail(pointer, "a scene entry must be a path string");
                }
                std::string file = _assets->FindFile(list[i].String(), error);
                if (file.empty()) {
                    doc.Fail(pointer, error);
                }
                scenes.push_back(file);
            }
        }
        SetBuildList(std::move(scenes), sandboxStart);
    } catch (const ContentError& e) {
        Log::Error(e.what());
        return false;
    }
    return true;
}

bool World::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_buildList.size())) {
        Log::Error(fmt::format("LoadScene: build index {} is not in the build list (0..{})", buildIndex,
                               static_cast<int>(_buildList.size()) - 1));
        return false;
    }
    _pendingLoad = {buildIndex, mode};
    return true;
}

bool World::LoadSceneImmediate(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_buildList.size())) {
        Log::Error(fmt::format("LoadScene: build index {} is not in the build list (0..{})", buildIndex,
                               static_cast<int>(_buildList.size()) - 1));
        return false;
    }
    return DoLoad(buildIndex, mode);
}

int World::ActiveSceneIndex() const {
    return _activeScene ? _activeScene->_buildIndex : -1;
}

void World::PerformPendingLoad() {
    if (_pendingLoad.index < 0) {
        return;
    }
    PendingLoad load = _pendingLoad;
    _pendingLoad = {};
    DoLoad(load.index, load.mode);
}

bool World::DoLoad(int buildIndex, LoadSceneMode mode) {
    const std::string path = _buildList[buildIndex];
    if (mode == LoadSceneMode::Single) {
        for (auto& scene : _scenes) {
            if (scene->_buildIndex == -2) {
                continue;
            }
            while (!scene->_roots.empty()) {
                DestroyImmediate(scene->_roots.front().get());
            }
        }
        ProcessDestroyQueue();
        std::erase_if(_scenes, [](const std::unique_ptr<Scene>& s) { return s->_buildIndex != -2; });
        _activeScene = nullptr;
        ForEachSubsystem([&](Subsystem& s) { s.OnScenesUnloaded(); });
    }
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    auto scene = std::make_unique<Scene>(name, buildIndex, path);
    _building = scene.get();
    bool ok = true;
    try {
        ContentLoader::BuildScene(*_assets, path, *scene);
        _lastLoadError.clear();
    } catch (const ContentError& e) {
        ok = false;
        _lastLoadError = e.what();
        Log::Error(_lastLoadError);
        scene->_roots.clear();
    }
    _building = nullptr;
    Scene& ref = *scene;
    _scenes.push_back(std::move(scene));
    if (mode == LoadSceneMode::Single || !_activeScene) {
        _activeScene = &ref;
    }
    Trace::Write("scene", [&](TraceRecord& r) {
        r.Set("index", buildIndex);
        r.Set("name", std::string_view(ref._name));
        r.Set("mode", mode == LoadSceneMode::Single ? "single" : "additive");
        r.Set("ok", ok);
    });
    ActivateScene(ref);
    ForEachSubsystem([&](Subsystem& s) { s.OnSceneLoaded(ref); });
    return ok;
}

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

// ---------------------------------------------------------------------------------------------

void Destroy(GameObject* object, double delay) {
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
