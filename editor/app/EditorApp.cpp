/*
 * Runs the level editor: a window in which the scene document is edited through Dear ImGui panels
 * and mouse handles drawn over a live view of the level. The document is the truth and the view is
 * derived from it: an edit command changes the document, the document is validated, and the view's
 * world is built again from its text. Objects are named by JSON pointers into the document, and a
 * table filled at each rebuild leads from a pointer to the object that stands for it in the view.
 * The main loop pumps window events, then renders the still view or, in play, runs a world frame;
 * panels and input are handled in a callback after the scene is drawn. Setup order matters: the
 * build list is loaded before the scene name is resolved, and the window is opened before Dear
 * ImGui is started on it.
 */
#include "app/EditorApp.h"

#include "document/InspectorModel.h"
#include "document/SceneBuild.h"

#include "engine/EngineSubsystems.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraRig.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/ContentValidator.h"
#include "engine/content/SceneSource.h"
#include "engine/content/SharedContentCache.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputSystem.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlPresentation.h"
#include "engine/prefs/Preferences.h"
#include "engine/spline/SplinePath.h"
#include "foundation/rendering/EditTimeLooks.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <fmt/core.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <sstream>

namespace edit {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error, so the caller sees it as empty
// text.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The kit a level is built from: every prefab under these folders, by folder.
constexpr const char* KIT_FOLDERS[] = {"road",  "obstacles", "goal", "machines", "scenery", "targets",
                                       "level", "dashboard", "ui",   "player",   "paths"};

// Turns file names into prefab names: cone.prefab.json in the road folder becomes
// prefabs/road/cone. The folders keep the order of KIT_FOLDERS, and a folder that does not exist
// adds nothing, because the error code makes its iterator an end iterator.
std::vector<std::string> KitPieces(const std::string& assets) {
    std::vector<std::string> pieces;
    for (const char* folder : KIT_FOLDERS) {
        std::vector<std::string> here;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fs::path(assets) / "prefabs" / folder, ec)) {
            std::string name = entry.path().filename().string();
            const std::string ext = ".prefab.json";
            // The suffix has 12 characters, so a 16-character name such as cone.prefab.json is
            // compared from position 4. The strict size test leaves out a file whose name is
            // nothing but the suffix, which would give an empty piece name.
            if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
                here.push_back(std::string("prefabs/") + folder + "/" +
                               name.substr(0, name.size() - ext.size()));
            }
        }
        // A directory iterator gives its entries in no particular order; sorting within the folder
        // keeps the kit list the same from run to run.
        std::sort(here.begin(), here.end());
        pieces.insert(pieces.end(), here.begin(), here.end());
    }
    return pieces;
}

// Rounds to the nearest multiple of the step: 7.3 with step 0.5 is 14.6 steps, rounded to 15,
// which gives 7.5. A step of zero or less turns snapping off.
float Snap(float v, float step) {
    return step > 0.0f ? std::round(v / step) * step : v;
}

// Falls back as a whole when the value is absent, is not an array or has fewer than three
// elements; there is no mixing of read and fallback components. Elements after the third are
// ignored.
glm::vec3 ReadVec3(const EditValue* v, glm::vec3 fallback) {
    if (!v || !v->IsArray() || v->Size() < 3) {
        return fallback;
    }
    return {float(v->At(0).AsNumber()), float(v->At(1).AsNumber()), float(v->At(2).AsNumber())};
}

} // namespace

// Checks a scene's text without opening a window. The engine's console log is switched off first
// so that it does not mix with the printed problems, one per line; the result is a process-style
// code, 0 with no problems and 1 otherwise.
int CheckSceneText(const std::string& assets, const std::string& scene, const std::string& textFile) {
    engine::Log::SetConsoleEnabled(false);
    engine::ContentValidation result = engine::ValidateSceneText(assets, scene, ReadAll(textFile));
    for (const std::string& problem : result.problems) {
        fmt::print("{}\n", problem);
    }
    return result.problems.empty() ? 0 : 1;
}

// Everything a running editor holds. Members are destroyed in reverse order of declaration, so the
// editor and the captured scene source go before the world, and the world goes before the folder
// its preferences live in. Keep that order when adding members.
struct EditorApp::Impl {
    EditorOptions options;
    ScratchFolder prefsDir;
    std::unique_ptr<engine::World> world;
    // Not owned: the world owns its subsystems, and Run sets this when it adds the presentation.
    // It is used without a null check, so nothing that converts mouse positions may run earlier.
    engine::SdlPresentation* presentation = nullptr;
    std::unique_ptr<SceneEditor> editor;
    // The inspector's pickers and prefab values, for the editor it was made for (a reload makes a
    // new one, and with it the prefab and asset files are read again).
    std::unique_ptr<InspectorModel> inspectorModel;
    // Kept for comparison with the present editor, so that Inspected notices when the editor has
    // been replaced and makes a new model.
    const SceneEditor* inspected = nullptr;
    std::string pickFilter;
    // Captured by Rebuild while the scene loads; it answers which place in the document an object
    // of the view came from. Null when no load handed one over.
    std::unique_ptr<engine::SceneSource> source;
    std::string openError;            ///< the file could not be read as JSON: nothing to save over it
    std::vector<std::string> skipped; ///< root objects left out of the view because they do not load
    // JSON pointer of the selected object, such as /objects/3, or empty for none. It names a
    // position in the document, so it can lead nowhere after an undo or a reload; code that uses
    // it checks with AtPointer first.
    std::string selected;
    std::string status;

    // The view.
    bool orbit = false;
    // The point the orbit camera looks at and turns around; dragging with the middle button moves
    // it over the ground.
    glm::vec3 target{0.0f, 0.0f, 30.0f};
    // Yaw and pitch are in degrees, the distance in world units. HandleInput keeps pitch within 5
    // to 89 and distance within 3 to 400.
    float yaw = 200.0f, pitch = 35.0f, distance = 60.0f;
    float snap = 0.5f;
    // The object whose SplinePath new pieces are placed along. Rebuild sets it to Road/Path, or
    // else to Path, when the scene has one of them.
    std::string pathObject = "Road/Path";
    float pathDistance = 10.0f;
    float lift = 0.0f;
    // The piece being dragged out of the kit, empty otherwise. HandleInput takes it when the mouse
    // button comes up.
    std::string dragPrefab;
    std::string kitFilter;
    // Read once when the editor starts, so a prefab added to the folders later shows up in the
    // next session.
    std::vector<std::string> kit;

    // Findings of the level as it stands, checked after every edit. The content the checks build
    // from is read once and kept (a reload of the scene reads it again).
    std::unique_ptr<engine::SharedContentCache> keptContent = std::make_unique<engine::SharedContentCache>();
    // The result of the last check. Save relies on it instead of validating again, which holds
    // because edits, undo and redo go through RebuildAndCheck.
    std::vector<Finding> findings;
    double lastCheckMs = 0.0;
    // Set by Save and turned into an open popup by Panels. Dear ImGui derives a popup's id from
    // the window and id stack it is opened in, and Save is called from inside the bar's window as
    // well as from the keyboard, so the opening has to happen where the popup is drawn.
    bool saveAsk = false;
    std::vector<Finding> saveFindings;
    bool reloadAsk = false;
    int frame = 0;

    // Objects of the built view by the pointer of the object the file writes.
    std::map<std::string, engine::GameObject*> built;
    // A handle being dragged: 0..2 move along X, Y, Z (Shift: scale), 3 turn about Y, 4 a path point.
    int dragHandle = -1;
    size_t dragPoint = 0;
    // Mouse position in window pixels when the button went down; the whole drag is measured from
    // here and not from frame to frame, so rounding does not add up.
    glm::vec2 dragStart{0.0f};
    // What the document says for the dragged part at the moment of the press: position, scale or
    // rotation, depending on the handle.
    glm::vec3 dragFrom{0.0f};
    // The value the view shows during the drag and the one the edit command gets on release. For a
    // path point it is a world position; for the other handles it is in the parent's space, as the
    // file writes it.
    glm::vec3 dragValue{0.0f};
    bool dragScale = false;
    int pictures = 0;
    /// Keys that went down since the last frame: a tap shorter than a frame is a press too.
    std::vector<int> keysPressed;
    // A bit far above SDL's scancodes, which stay below 512, so it can be combined with one
    // without a clash. Ctrl+C is stored with the bit and plain C without it, and Pressed compares
    // the exact number; that is why Ctrl+C does not also toggle the camera.
    static constexpr int WITH_CTRL = 1 << 16;
    bool Pressed(int scancode) const {
        return std::find(keysPressed.begin(), keysPressed.end(), scancode) != keysPressed.end();
    }
    bool PressedCtrl(int scancode) const { return Pressed(scancode | WITH_CTRL); }
    /// Key releases held back a frame: Dear ImGui 1.86 reads keys as held or not once a frame,
    /// so a key that went down and up between two frames would never reach a text field.
    std::vector<SDL_Event> heldReleases;
    // Keys that went down during the current pump, key repeats included. The event hook looks here
    // to decide whether a release has to wait, so it is emptied just before events are pumped.
    std::vector<int> downThisFrame;
    double frameMs = 0.0;
    // Negative FLT_MAX is Dear ImGui's mark for no mouse position; it stands until the first
    // motion event arrives.
    ImVec2 mouse{-FLT_MAX, -FLT_MAX};
    // Which transform row is being dragged or typed in, and for which object. The object is part
    // of the key so that a value begun on one selection does not show up on another.
    std::string editingPart, editingObject;
    glm::vec3 editingValue{0.0f};
    bool pictureWanted = false;

    // Play mode.
    bool playing = false;
    // The input system gets a bare pointer to this, so Stop detaches it there before the recorder
    // is destroyed.
    std::unique_ptr<engine::InputRecorder> recorder;

    std::string Display() const {
        return (fs::path(options.assets) / editor->Document().ScenePath()).string();
    }

    // Turns what was given as the scene into a path inside the assets. A name with a slash is
    // looked up in the asset database, and when it is not found it is used as it stands, with
    // .scene.json added if missing. A bare name such as Level9 is matched against the build list's
    // file names first and otherwise becomes scenes/Level9.scene.json. The result need not exist:
    // OpenScene starts an empty document for it.
    std::string ResolveScene(const std::string& scene) {
        if (scene.find('/') != std::string::npos) {
            std::string error;
            engine::AssetDatabase db(options.assets);
            std::string file = db.FindFile(scene, error);
            return file.empty()
                       ? (scene.find(".scene.json") == std::string::npos ? scene + ".scene.json" : scene)
                       : file;
        }
        for (const std::string& s : world->BuildList()) {
            if (fs::path(s).filename().string() == scene + ".scene.json") {
                return s;
            }
        }
        return "scenes/" + scene + ".scene.json";
    }

    void OpenScene() {
        std::string scene = ResolveScene(options.scene.empty() ? "NewLevel" : options.scene);
        std::string error;
        auto doc = SceneDocument::Open(options.assets, scene, error);
        if (!doc) {
            // Separates two reasons for a failed open. A file that exists but cannot be read
            // leaves its error in openError, which makes Save refuse; a file that does not exist
            // is simply a new level.
            if (fs::exists(fs::path(options.assets) / scene)) {
                openError = error;
            }
            doc = SceneDocument::CreateEmpty(options.assets, scene, fs::path(scene).stem().stem().string());
        }
        editor = std::make_unique<SceneEditor>(std::move(doc));
    }

    /// Builds the document into the view. A root object that does not load is left out (and
    /// named) so that the rest of the level is still there to edit.
    void Rebuild() {
        source.reset();
        skipped.clear();
        // Roots that fail to load are taken out of this copy, so the document, and with it what
        // gets saved, keeps them.
        EditValue copy = editor->Document().Root();
        // Each failed attempt removes one root object and tries again, which bounds the work at 64
        // loads for a badly broken scene.
        for (int attempt = 0; attempt < 64; ++attempt) {
            std::string error;
            engine::ContentLoader::CaptureSceneSources(
                [&](std::unique_ptr<engine::SceneSource> s) { source = std::move(s); });
            int index = LoadSceneText(*world, editor->Document().ScenePath(), copy.Write(), error);
            // The capture is in force for this one load. Left in place, it would go on taking the
            // sources of later loads and replace the one that belongs to the view.
            engine::ContentLoader::CaptureSceneSources(nullptr);
            if (index >= 0) {
                break;
            }
            std::vector<Finding> f = ToFindings({error}, Display());
            // Cuts the error's pointer down to its root object. The prefix /objects/ has 9
            // characters, so the search for the next slash starts after it:
            // /objects/12/components/0 becomes /objects/12, and a pointer that is already a root
            // stays whole.
            std::string root = f.empty() ? "" : f[0].pointer.substr(0, f[0].pointer.find('/', 9));
            EditValue* objects = copy.Find("objects");
            // An error that cannot be traced to a root object gives nothing to take out, and
            // trying again would fail the same way; it is listed and the attempts end.
            if (root.empty() || !objects || !copy.AtPointer(root)) {
                skipped.push_back(error);
                break;
            }
            skipped.push_back(error);
            // The digits after the 9-character prefix are the index in the objects array, 12 for
            // /objects/12.
            objects->Take(std::stoul(root.substr(9)));
        }
        built.clear();
        world->ForEachObject([this](engine::GameObject& object) {
            if (source) {
                std::string pointer = ObjectPointerOf(source->PointerOf(object));
                engine::Transform* parent = object.GetTransform().Parent();
                // Parts inside a prefab instance lead to the same document object as their parent.
                // Only the topmost of them is entered in the table, so the handles move the
                // instance as a whole and not one of its inner parts.
                bool authored =
                    !parent || ObjectPointerOf(source->PointerOf(parent->GetGameObject())) != pointer;
                if (authored && !pointer.empty() && !built.count(pointer)) {
                    built[pointer] = &object;
                }
            }
            for (const auto& component : object.Components()) {
                // Called directly because the world runs no frames while the level is edited, so
                // components cannot bring about their looks by ticking.
                if (auto* looks = dynamic_cast<tools::IEditTimeLooks*>(component.get())) {
                    looks->ApplyEditTimeLooks();
                }
            }
        });
        if (auto* rig = world->GetSubsystem<engine::CameraRig>()) {
            // The camera rig normally works in the late part of a frame, and none runs while
            // editing. Eight late ticks of one second each give it time to place the game camera
            // for the level just built.
            for (int i = 0; i < 8; ++i) {
                rig->OnAfterLateTick(1.0);
            }
        }
        // The screens would cover the level while it is edited; in play they are the game's.
        if (!playing && world->ActiveScene()) {
            for (auto& root : world->ActiveScene()->Roots()) {
                if (root->Name() == "HUD") {
                    root->SetActive(false);
                }
            }
        }
        // Road/Path is tried before Path and the first one found wins; with neither in the scene
        // the name is left as it was.
        for (const std::string& name : {std::string("Road/Path"), std::string("Path")}) {
            if (world->ActiveScene() && world->ActiveScene()->Find(name)) {
                pathObject = name;
                break;
            }
        }
    }

    // The view built again and the level checked, on the window's thread, after each edit: with
    // the prefabs, data assets and images the level is built from kept between checks, the edit,
    // the check and the view take about 13 ms on the largest level (bench/editor), inside a frame.
    void RebuildAndCheck() {
        auto start = std::chrono::steady_clock::now();
        if (world->ActiveScene()) {
            EmptyView(*world, editor->Document().ScenePath());
        }
        findings = editor->Validate();
        // Measured before the view is built, so the figure shown beside the findings covers
        // emptying the view and checking the document, not Rebuild.
        lastCheckMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        Rebuild();
    }

    /// Runs an edit command; a refused one shows its reason in the status line.
    template <class F> void Do(F&& command) {
        // A command refuses by throwing EditError; then the view is left alone, since there is
        // nothing new to show. After a success the view is built again, so pointers to game
        // objects and references into the document taken before the call must not be used after
        // it. Callers copy the strings they need first.
        try {
            command();
            status.clear();
        } catch (const EditError& e) {
            status = e.what();
            return;
        }
        RebuildAndCheck();
    }

    // Has three outcomes. A file that could not be read at the start is not replaced, whatever the
    // flag says. Findings put the question to the user, whose "save anyway" calls this again with
    // the flag set. Otherwise the document is written and the status line tells the result.
    void Save(bool evenIfInvalid) {
        if (!openError.empty()) {
            status = "not saved: the file on disk could not be read, and saving would replace it";
            return;
        }
        if (!findings.empty() && !evenIfInvalid) {
            saveFindings = findings;
            saveAsk = true;
            return;
        }
        std::string error;
        status = editor->Document().Write(error) ? "saved " + Display() : error;
    }

    engine::Camera* MainCamera() const { return engine::Camera::Main(); }

    // Places the camera on a sphere around the target. With the starting values, yaw 200, pitch
    // 35, distance 60 and target (0, 0, 30), the eye stands at about (-16.8, 34.4, -16.2). In game
    // view or in play the camera is left to the game's rig.
    void PlaceCamera() {
        engine::Camera* camera = MainCamera();
        if (!camera || !orbit || playing) {
            return;
        }
        float y = glm::radians(yaw), p = glm::radians(pitch);
        glm::vec3 offset(std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p));
        glm::vec3 eye = target + offset * distance;
        glm::vec3 forward = glm::normalize(target - eye);
        // The left-handed form turns local +Z towards the target, matching the +Z forward used for
        // paths and placed pieces.
        glm::quat rotation = glm::quatLookAtLH(forward, glm::vec3(0, 1, 0));
        camera->GetGameObject().GetTransform().SetPositionAndRotation(eye, rotation);
    }

    /// The world point under the window position `mouse` (window pixels, y down), on anything solid.
    bool PointUnder(glm::vec2 mouse, glm::vec3& point, engine::GameObject** object = nullptr) {
        engine::Camera* camera = MainCamera();
        auto* physics = world->GetSubsystem<engine::PhysicsWorld>();
        if (!camera || !physics) {
            return false;
        }
        glm::ivec2 window = presentation->Platform().WindowSize();
        glm::ivec2 drawable = presentation->Platform().DrawableSize();
        // The mouse is in window pixels with y down, while the camera wants drawable pixels with y
        // up, and the two sizes differ on high-density displays. With a window of 800×600 and a
        // drawable of 1600×1200, the mouse at (100, 50) becomes (200, 1100). The lower bound of 1
        // avoids a division by zero.
        glm::vec2 pixel(mouse.x * drawable.x / std::max(1, window.x),
                        drawable.y - mouse.y * drawable.y / std::max(1, window.y));
        engine::Ray ray = camera->ScreenPointToRay(pixel);
        engine::RaycastHit hit;
        // Takes in every layer and trigger colliders too, so an object that has nothing but a
        // trigger can still be clicked.
        if (physics->Raycast(ray.origin, ray.direction, 2000.0f, engine::LayerMask{0xFFFFFFFFu}, hit,
                             engine::QueryTriggers::Collide)) {
            point = hit.point;
            if (object && hit.collider) {
                *object = &hit.collider->GetGameObject();
            }
            return true;
        }
        // Nothing solid: the ground plane.
        if (std::fabs(ray.direction.y) > 1e-4f) {
            // Where the ray meets the plane y = 0: from a height of 10 with a downward slope of
            // -0.5, t is 20. Nearly level rays were ruled out above, and a t that is not positive
            // lies behind the camera. The object output stays untouched on this route, so clicking
            // bare ground selects nothing new.
            float t = -ray.origin.y / ray.direction.y;
            if (t > 0) {
                point = ray.origin + ray.direction * t;
                return true;
            }
        }
        return false;
    }

    // Null when there is no active scene, no object of that name or no SplinePath on it; callers
    // then place without a path.
    engine::SplinePath* Path() const {
        engine::GameObject* o = world->ActiveScene() ? world->ActiveScene()->Find(pathObject) : nullptr;
        return o ? o->GetComponent<engine::SplinePath>() : nullptr;
    }

    /// A piece dropped into the view lands on the road under the cursor, facing along it; off the
    /// road it stands where the cursor points.
    void Drop(const std::string& prefab, glm::vec2 mouse) {
        glm::vec3 point;
        if (!PointUnder(mouse, point)) {
            status = "drop it on the ground or the road";
            return;
        }
        float yawDegrees = 0.0f;
        if (engine::SplinePath* path = Path()) {
            float d = path->GetClosestDistanceAlongPath(point);
            glm::vec3 onPath;
            glm::quat rotation;
            path->GetPoseAtDistance(d, engine::PathEndMode::Stop, onPath, rotation);
            // Compares x and z alone, so the height of the surface under the cursor does not
            // matter. Within 4 units of the path the piece moves onto it and takes its heading.
            if (glm::length(glm::vec2(onPath.x - point.x, onPath.z - point.z)) < 4.0f) {
                glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
                // Yaw about +Y, with 0 facing +Z: a path running along +X has forward (1, 0, 0)
                // and gives 90 degrees.
                yawDegrees = glm::degrees(std::atan2(forward.x, forward.z));
                point = onPath;
            }
        }
        // Height is left unsnapped so that the piece stays on the surface it was dropped on.
        point = {Snap(point.x, snap), point.y, Snap(point.z, snap)};
        // Place returns the new object's pointer, which makes the dropped piece the selection.
        // With a refused edit the assignment does not happen and the old selection stays.
        Do([&] { selected = editor->Place(prefab, "", point, Snap(yawDegrees, 1.0f)); });
    }

    /// On the path at distance d, facing along it (the view's own world answers, so no second
    /// world is built beside it); at the origin when the scene has no path yet (managers, HUD).
    void PlaceAtDistance(const std::string& prefab) {
        // The lift is already in place for a scene without a path. With one, the pose overwrites
        // the whole position, so the lift is added again afterwards.
        glm::vec3 position(0.0f, lift, 0.0f);
        float yawDegrees = 0.0f;
        if (engine::SplinePath* path = Path()) {
            glm::quat rotation;
            path->GetPoseAtDistance(pathDistance, engine::PathEndMode::Stop, position, rotation);
            glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
            yawDegrees = Snap(glm::degrees(std::atan2(forward.x, forward.z)), 0.1f);
            position.y += lift;
        }
        Do([&] { selected = editor->Place(prefab, "", position, yawDegrees); });
    }

    // A null object, as when the click met bare ground, keeps the present selection. The pointer
    // is reduced to the object the document writes, so clicking a part of a prefab instance
    // selects the instance.
    void Select(engine::GameObject* object) {
        if (object && source) {
            selected = ObjectPointerOf(source->PointerOf(*object));
        }
    }

    /// A world point in window coordinates (y down); false behind the camera.
    bool ToWindow(const glm::vec3& world, ImVec2& out) const {
        engine::Camera* camera = MainCamera();
        if (!camera) {
            return false;
        }
        glm::vec3 p = camera->WorldToScreenPoint(world);
        glm::ivec2 window = presentation->Platform().WindowSize();
        glm::ivec2 drawable = presentation->Platform().DrawableSize();
        // The reverse of the conversion in PointUnder, from drawable pixels with y up to window
        // pixels with y down. The output is filled in for points behind the camera too; the return
        // value alone tells them apart.
        out = ImVec2(p.x * window.x / std::max(1, drawable.x),
                     window.y - p.y * window.y / std::max(1, drawable.y));
        return p.z > 0.05f;
    }

    // Clamping the projection to 0..1 measures to the nearer end when the point lies beyond the
    // segment. From (5, 3) to the segment (0, 0)-(10, 0), t is 0.5 and the distance 3. A segment
    // of no length counts as the point a.
    static float SegmentDistance(ImVec2 p, ImVec2 a, ImVec2 b) {
        glm::vec2 ab(b.x - a.x, b.y - a.y), ap(p.x - a.x, p.y - a.y);
        float t = glm::dot(ab, ab) > 0 ? std::clamp(glm::dot(ap, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
        return glm::length(ap - ab * t);
    }

    // Reads the document and not the view's transform, and gives the fallback for a part the
    // object leaves out. The selection must lead to an existing object.
    glm::vec3 AuthoredVec3(const char* part, glm::vec3 fallback) const {
        const EditValue* t = editor->ObjectAt(selected).Find("transform");
        return ReadVec3(t ? t->Find(part) : nullptr, fallback);
    }

    /// The selection's move, turn and scale handles and, on a path, its control points; dragged
    /// with the mouse, applied as one edit when the button comes up.
    void Handles() {
        // Draws the handles, picks one on a press, previews the drag on the view's object alone,
        // and hands the final value to one edit command on release. Nothing is done when the
        // selection is missing from the view or from the document, for example after an undo.
        auto it = built.find(selected);
        if (selected.empty() || it == built.end() || !editor->Document().Root().AtPointer(selected)) {
            return;
        }
        engine::GameObject& object = *it->second;
        engine::Transform& transform = object.GetTransform();
        engine::Camera* camera = MainCamera();
        if (!camera) {
            return;
        }
        ImDrawList* draw = ImGui::GetBackgroundDrawList();
        ImGuiIO& io = ImGui::GetIO();
        ImVec2 mouse = io.MousePos;
        glm::vec3 origin = transform.Position();
        // Twelve hundredths of the camera's distance keeps the handles about the same size on
        // screen: 6 units long seen from 50 away, 12 from 100.
        float size = 0.12f * glm::length(camera->GetGameObject().GetTransform().Position() - origin);
        const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const ImU32 colours[3] = {IM_COL32(235, 70, 60, 255), IM_COL32(90, 220, 80, 255),
                                  IM_COL32(70, 130, 255, 255)};
        ImVec2 o, ends[3], boxes[3];
        if (!ToWindow(origin, o)) {
            return;
        }
        for (int a = 0; a < 3; ++a) {
            ToWindow(origin + axes[a] * size, ends[a]);
            draw->AddLine(o, ends[a], colours[a], dragHandle == a ? 5.0f : 3.0f);
            draw->AddCircleFilled(ends[a], 5.0f, colours[a]);
            // Each axis's scale handle, a square part way along it (Shift on the axis does the same).
            ToWindow(origin + axes[a] * size * 0.6f, boxes[a]);
            float half = dragHandle == a && dragScale ? 6.0f : 4.5f;
            draw->AddRectFilled(ImVec2(boxes[a].x - half, boxes[a].y - half),
                                ImVec2(boxes[a].x + half, boxes[a].y + half), colours[a]);
            draw->AddRect(ImVec2(boxes[a].x - half, boxes[a].y - half),
                          ImVec2(boxes[a].x + half, boxes[a].y + half), IM_COL32(255, 255, 255, 200));
        }
        // The turning ring about +Y.
        ImVec2 ring[48];
        for (int i = 0; i < 48; ++i) {
            // Steps of 7.5 degrees around the full circle; the ring's radius is 0.7 of the axis
            // length.
            float t = i * 6.2831853f / 48;
            ToWindow(origin + glm::vec3(std::cos(t), 0, std::sin(t)) * size * 0.7f, ring[i]);
        }
        draw->AddPolyline(ring, 48, IM_COL32(250, 210, 60, 255), ImDrawFlags_Closed,
                          dragHandle == 3 ? 4.0f : 2.0f);

        // A path's control points.
        auto* path = object.GetComponent<engine::SplinePath>();
        std::vector<glm::vec3> points;
        if (path) {
            for (const glm::vec3& local : path->Points()) {
                // The path keeps its points in the object's own space; drawing and picking work
                // with world positions.
                points.push_back(transform.TransformPoint(local));
            }
            for (size_t i = 0; i < points.size(); ++i) {
                ImVec2 w;
                if (ToWindow(points[i], w)) {
                    draw->AddCircleFilled(w, dragHandle == 4 && dragPoint == i ? 8.0f : 6.0f,
                                          IM_COL32(230, 60, 230, 255));
                }
            }
        }

        // A press is tested against path points first, then scale squares, axes and the turning
        // ring, and the later tests are skipped once something is taken. The squares come before
        // the axes because they lie on the axis lines, where an axis would otherwise win.
        if (dragHandle < 0 && ImGui::IsMouseClicked(0) && !io.WantCaptureMouse) {
            for (size_t i = 0; i < points.size(); ++i) {
                ImVec2 w;
                // Points are caught within 9 pixels. The loop runs to its end, so of several
                // overlapping points the last in the list is taken.
                if (ToWindow(points[i], w) && std::hypot(w.x - mouse.x, w.y - mouse.y) < 9.0f) {
                    dragHandle = 4;
                    dragPoint = i;
                    dragValue = points[i];
                }
            }
            for (int a = 0; a < 3 && dragHandle < 0; ++a) {
                if (std::fabs(mouse.x - boxes[a].x) < 7.0f && std::fabs(mouse.y - boxes[a].y) < 7.0f) {
                    dragHandle = a;
                    dragScale = true;
                }
            }
            for (int a = 0; a < 3 && dragHandle < 0; ++a) {
                if (SegmentDistance(mouse, o, ends[a]) < 7.0f) {
                    dragHandle = a;
                    dragScale = io.KeyShift;
                }
            }
            if (dragHandle < 0) {
                for (int i = 0; i < 48; ++i) {
                    if (SegmentDistance(mouse, ring[i], ring[(i + 1) % 48]) < 6.0f) {
                        dragHandle = 3;
                    }
                }
            }
            if (dragHandle >= 0) {
                dragStart = {mouse.x, mouse.y};
                // The starting value comes from the document, so the drag adds to what the file
                // says and not to a preview.
                dragFrom = dragHandle == 3 ? AuthoredVec3("rotation", {0, 0, 0})
                           : dragScale     ? AuthoredVec3("scale", {1, 1, 1})
                                           : AuthoredVec3("position", {0, 0, 0});
            }
        }
        if (dragHandle < 0) {
            return;
        }
        glm::vec2 moved = glm::vec2(mouse.x, mouse.y) - dragStart;
        if (dragHandle < 3) {
            glm::vec2 screenAxis(ends[dragHandle].x - o.x, ends[dragHandle].y - o.y);
            // How far the mouse went along the axis as drawn, in axis lengths: with an axis 80
            // pixels long on screen, a 40-pixel move along it gives 0.5. An axis seen end on, a
            // pixel long or less, gives 0 instead of a huge value.
            float along = glm::dot(screenAxis, screenAxis) > 1.0f
                              ? glm::dot(moved, screenAxis) / glm::dot(screenAxis, screenAxis)
                              : 0.0f;
            dragValue = dragFrom;
            if (dragScale) {
                // Half an axis length outwards scales by 1.5. The floor of 0.01 keeps the scale
                // from reaching zero or turning negative, which would flatten or mirror the
                // object.
                dragValue[dragHandle] = std::max(0.01f, dragFrom[dragHandle] * (1.0f + along));
                transform.SetLocalScale(dragValue);
            } else {
                glm::vec3 local = axes[dragHandle] * along * size;
                if (engine::Transform* parent = transform.Parent()) {
                    // The handles follow the world's axes but the file writes positions in the
                    // parent's space. The w of 0 turns and scales the step without adding the
                    // parent's position.
                    local = glm::vec3(parent->WorldToLocalMatrix() * glm::vec4(local, 0.0f));
                }
                dragValue = dragFrom + local;
                // Snaps the resulting coordinate and not the step, so an object that stood off the
                // grid lands on it. The other two components are not rounded.
                dragValue[dragHandle] = Snap(dragValue[dragHandle], snap);
                transform.SetLocalPosition(dragValue);
            }
        } else if (dragHandle == 3) {
            // Half a degree per pixel, in steps of 15: a 40-pixel move is 20 degrees, which snaps
            // to 15. The step is added to the authored angle, so 10 becomes 25.
            dragValue = dragFrom + glm::vec3(0, Snap(moved.x * 0.5f, 15.0f), 0);
            transform.SetLocalEulerAngles(dragValue);
        } else if (path) {
            // A path point moves over the ground at its own height.
            glm::ivec2 window = presentation->Platform().WindowSize();
            glm::ivec2 drawable = presentation->Platform().DrawableSize();
            engine::Ray ray = camera->ScreenPointToRay(
                glm::vec2(mouse.x * drawable.x / std::max(1, window.x),
                          drawable.y - mouse.y * drawable.y / std::max(1, window.y)));
            if (std::fabs(ray.direction.y) > 1e-4f) {
                // Meets the mouse ray with the level plane at the point's own height, so dragging
                // does not change that height.
                float t = (points[dragPoint].y - ray.origin.y) / ray.direction.y;
                if (t > 0) {
                    glm::vec3 p = ray.origin + ray.direction * t;
                    dragValue = {Snap(p.x, snap), points[dragPoint].y, Snap(p.z, snap)};
                    std::vector<glm::vec3> local = path->Points();
                    // Writes the point back in the object's own space, undoing the transform
                    // applied for drawing.
                    local[dragPoint] = transform.InverseTransformPoint(dragValue);
                    path->SetPoints(local); // the road ribbons over it follow while dragging
                }
            }
        }
        if (!ImGui::IsMouseReleased(0)) {
            return;
        }
        int handle = dragHandle;
        dragHandle = -1;
        // Less than two pixels of movement counts as a click. The view may already show a slightly
        // changed preview, so it is built again from the document, and no undo step is made.
        if (glm::length(moved) < 2.0f) {
            Rebuild();
            return;
        }
        std::string s = selected;
        if (handle < 3 && dragScale) {
            Do([&] { editor->Scale(s, dragValue); });
        } else if (handle < 3) {
            Do([&] { editor->Move(s, dragValue); });
        } else if (handle == 3) {
            Do([&] { editor->Rotate(s, dragValue); });
        } else if (path) {
            // The list is written out from the previewed path before the edit runs, because the
            // rebuild that follows replaces the object the path belongs to.
            std::string list = "[";
            for (size_t i = 0; i < path->Points().size(); ++i) {
                glm::vec3 p = path->Points()[i];
                list += fmt::format("{}[{}, {}, {}]", i ? ", " : "", FormatNumber(p.x), FormatNumber(p.y),
                                    FormatNumber(p.z));
            }
            list += "]";
            // A prefab instance does not write the component itself, so the value goes in as an
            // override, whose key starts with a colon; an object with its own components takes the
            // plain key.
            bool instance = editor->ObjectAt(s).Find("prefab") != nullptr;
            Do([&] { editor->SetField(s, instance ? ":SplinePath._points" : "SplinePath._points", list); });
        }
    }

    // ---- panels ----

    void Hierarchy(const std::string& parent) {
        // An empty parent stands for the scene's roots; the method calls itself for the children
        // of open nodes.
        for (const std::string& p : editor->ChildrenOf(parent)) {
            const EditValue& o = editor->ObjectAt(p);
            bool instance = o.Find("prefab") != nullptr;
            bool leaf = editor->ChildrenOf(p).empty();
            ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | (leaf ? ImGuiTreeNodeFlags_Leaf : 0) |
                                       (p == selected ? ImGuiTreeNodeFlags_Selected : 0);
            if (instance) {
                ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.8f, 1.0f, 1.0f));
            }
            // The pointer serves as the node's id and the name as its text, so objects that share
            // a name still open and close separately.
            bool open = ImGui::TreeNodeEx(p.c_str(), flags, "%s%s", editor->NameOf(p).c_str(),
                                          instance ? "  [prefab]" : "");
            if (instance) {
                ImGui::PopStyleColor();
            }
            if (ImGui::IsItemClicked()) {
                selected = p;
            }
            if (ImGui::BeginDragDropSource()) {
                // The extra byte carries the terminating zero, as the drop side reads the payload
                // as a C string.
                ImGui::SetDragDropPayload("object", p.c_str(), p.size() + 1);
                ImGui::Text("%s", editor->NameOf(p).c_str());
                ImGui::EndDragDropSource();
            }
            if (ImGui::BeginDragDropTarget()) {
                if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload("object")) {
                    std::string moved = static_cast<const char*>(payload->Data);
                    Do([&] { selected = editor->Reparent(moved, p); });
                    ImGui::EndDragDropTarget();
                    if (open) {
                        // An open node pushed a level onto the tree stack; leaving early without
                        // popping it would unbalance the rest of the panel.
                        ImGui::TreePop();
                    }
                    return; // the pointers below have moved
                }
                ImGui::EndDragDropTarget();
            }
            if (open) {
                Hierarchy(p);
                ImGui::TreePop();
            }
        }
    }

    bool EditJson(const char* label, const std::string& current, std::string& out) {
        char buffer[2048];
        std::snprintf(buffer, sizeof buffer, "%s", current.c_str());
        // True when Enter is pressed, so half-typed JSON does not reach the document. Refilling
        // the buffer each frame does no harm, because Dear ImGui keeps its own copy of the text
        // while the field is being edited.
        if (ImGui::InputText(label, buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue)) {
            out = buffer;
            return true;
        }
        return false;
    }

    void TransformRow(const char* label, const char* part, glm::vec3 fallback) {
        const EditValue& o = editor->ObjectAt(selected);
        const EditValue* t = o.Find("transform");
        // While a field is dragged or typed in, its value lives here; the file takes it when the
        // field is let go, so one drag is one undo step.
        bool mine = editingPart == part && editingObject == selected;
        // The document does not change during a drag, so reading it each frame would throw the
        // movement away; the held value is used until the field is let go.
        glm::vec3 v = mine ? editingValue : ReadVec3(t ? t->Find(part) : nullptr, fallback);
        ImGui::DragFloat3(label, &v.x, std::string(part) == "rotation" ? 1.0f : 0.1f);
        if (ImGui::IsItemActive()) {
            editingPart = part;
            editingObject = selected;
            editingValue = v;
        } else if (mine) {
            editingPart.clear();
        }
        // Asks about the field drawn last, so no other widget may come between. In the frame of
        // letting go, v still has the held value, because the row was recognised as its own before
        // the key was cleared.
        if (ImGui::IsItemDeactivatedAfterEdit()) {
            // What is typed or dragged here is taken as it is; the view's handles snap.
            glm::vec3 snapped = v;
            std::string s = selected;
            Do([&] {
                if (std::string(part) == "position") {
                    editor->Move(s, snapped);
                } else if (std::string(part) == "rotation") {
                    editor->Rotate(s, snapped);
                } else {
                    editor->Scale(s, v);
                }
            });
        }
    }

    InspectorModel& Inspected() {
        // Made on first use and again once the editor is a different one, so the files behind its
        // lists are not read each frame.
        if (!inspectorModel || inspected != editor.get()) {
            inspectorModel = std::make_unique<InspectorModel>(*editor);
            inspected = editor.get();
        }
        return *inspectorModel;
    }

    /// Before a reference or asset field: a list of what it can take, narrowed by what is typed
    /// in its search box. True with `out` the chosen value as the file writes it.
    bool PickValue(const std::string& id, const Picker& picker, std::string& out) {
        if (picker.from == PickFrom::None) {
            return false;
        }
        ImGui::SetNextItemWidth(ImGui::GetFrameHeight() * 3.2f);
        bool picked = false;
        if (ImGui::BeginCombo(("##pick" + id).c_str(), "pick", ImGuiComboFlags_HeightLarge)) {
            // True in the first frame of the opened list: the search starts empty, and the
            // keyboard goes to the box that follows.
            if (ImGui::IsWindowAppearing()) {
                pickFilter.clear();
                ImGui::SetKeyboardFocusHere();
            }
            char buffer[128];
            std::snprintf(buffer, sizeof buffer, "%s", pickFilter.c_str());
            if (ImGui::InputText("search", buffer, sizeof buffer)) {
                pickFilter = buffer;
            }
            std::vector<Choice> choices = Inspected().Choices(picker, pickFilter);
            if (choices.empty()) {
                ImGui::TextDisabled("nothing of type %s", picker.type.c_str());
            }
            for (const Choice& c : choices) {
                if (ImGui::Selectable(c.label.c_str())) {
                    out = c.json;
                    picked = true;
                }
            }
            ImGui::EndCombo();
        }
        // Keeps the caller's text field on the same line, to the right of the picker.
        ImGui::SameLine();
        return picked;
    }

    void ComponentFields(const std::string& type, const EditValue* authored,
                         const std::string& targetPrefix) {
        // Lists the fields the type declares and not just those the document writes, so a field
        // that is left out can be set too. An authored value of null shows them all as left out.
        const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(type);
        if (!info) {
            ImGui::TextColored(ImVec4(1, 0.4f, 0.4f, 1), "unknown type %s", type.c_str());
            return;
        }
        info->ForEachField([&](const engine::FieldInfo& field, const engine::TypeInfo& owner) {
            const EditValue* value = authored ? authored->Find(field.name) : nullptr;
            // Dear ImGui shows the part before ## and uses the whole as the id, which keeps fields
            // of the same name in different component types apart.
            std::string label = fmt::format("{}##{}{}", field.name, targetPrefix, type);
            std::string current = value ? value->Write() : "";
            std::string entered;
            bool picked = PickValue(label, PickerFor(field), entered);
            bool typed = EditJson(label.c_str(), current, entered);
            // Read right after the text field because the question concerns the last widget drawn.
            bool hovered = ImGui::IsItemHovered();
            if (picked || typed) {
                std::string s = selected;
                Do([&] { editor->SetField(s, targetPrefix + type + "." + field.name, entered); });
            }
            if (hovered) {
                ImGui::SetTooltip("%s%s%s%s", field.access->Describe().c_str(),
                                  field.hasRange ? fmt::format(", {} to {}", field.min, field.max).c_str()
                                                 : "",
                                  field.required ? ", required" : "", value ? "" : " (default: left out)");
            }
        });
    }

    void Inspector() {
        // The selection can outlive its object, for instance after an undo, and ObjectAt is asked
        // only once the pointer is known to lead somewhere.
        if (selected.empty() || !editor->Document().Root().AtPointer(selected)) {
            ImGui::TextDisabled("click an object in the view or the hierarchy");
            return;
        }
        const EditValue& o = editor->ObjectAt(selected);
        std::string name;
        // An empty name is dropped here without calling the command.
        if (EditJson("name", editor->NameOf(selected), name) && !name.empty()) {
            std::string s = selected;
            Do([&] { editor->Rename(s, name); });
        }
        if (const EditValue* prefab = o.Find("prefab")) {
            ImGui::Text("prefab %s", prefab->AsString().c_str());
        }
        TransformRow("position", "position", {0, 0, 0});
        TransformRow("rotation", "rotation", {0, 0, 0});
        TransformRow("scale", "scale", {1, 1, 1});
        if (o.Find("prefab")) {
            ImGui::Separator();
            ImGui::Text("add an override");
            // Static, so a key and value being put together survive from frame to frame; they also
            // stay when the selection changes, which lets one override be given to several
            // objects.
            static char key[256] = ":Type._field";
            static char value[512] = "";
            ImGui::InputText("key", key, sizeof key);
            std::string picked;
            // The list on offer follows the key typed above, since the key decides the field and
            // the field what it can take.
            if (PickValue("new override", PickerForKey(key), picked)) {
                std::snprintf(value, sizeof value, "%s", picked.c_str());
            }
            ImGui::InputText("value", value, sizeof value);
            if (ImGui::Button("set override")) {
                std::string s = selected, k = key, v = value;
                Do([&] { editor->SetField(s, k, v); });
            }
        }
        if (std::vector<OverrideRow> rows = Inspected().OverridesOf(selected); !rows.empty()) {
            ImGui::Separator();
            ImGui::Text("overrides");
            for (size_t i = 0; i < rows.size(); ++i) {
                const OverrideRow& row = rows[i];
                // The rows have buttons with the same text; the row number in the id stack tells
                // them apart.
                ImGui::PushID(static_cast<int>(i));
                if (ImGui::SmallButton("revert")) {
                    std::string s = selected, key = row.key;
                    Do([&] { editor->RevertOverride(s, key); });
                    ImGui::PopID();
                    // The rows were collected before the revert, so the rest of the panel is left
                    // to the next frame, which collects them anew. The id is popped first to keep
                    // the stack balanced.
                    return;
                }
                ImGui::SameLine();
                std::string entered;
                bool picked = PickValue(row.key, PickerForKey(row.key), entered);
                bool typed = EditJson(row.key.c_str(), row.value, entered);
                if (picked || typed) {
                    std::string s = selected, key = row.key;
                    Do([&] { editor->SetField(s, key, entered); });
                }
                // What reverting gives back, so an override can be told from the prefab's value.
                ImGui::Indent();
                std::string own = row.prefabSets ? row.prefabValue : "(default)";
                // Long values are cut to 117 characters plus three dots, 120 in all; the tooltip
                // gives the full text.
                ImGui::TextDisabled("prefab: %s",
                                    own.size() > 120 ? (own.substr(0, 117) + "...").c_str() : own.c_str());
                if (own.size() > 120 && ImGui::IsItemHovered()) {
                    ImGui::SetTooltip("%s", own.c_str());
                }
                ImGui::Unindent();
                ImGui::PopID();
            }
        }
        if (const EditValue* components = o.Find("components")) {
            for (size_t i = 0; i < components->Size(); ++i) {
                const EditValue* type = components->At(i).Find("type");
                if (!type || !type->IsString()) {
                    continue;
                }
                // The index in the id keeps two components of the same type from folding together.
                if (ImGui::CollapsingHeader(fmt::format("{}##c{}", type->AsString(), i).c_str(),
                                            ImGuiTreeNodeFlags_DefaultOpen)) {
                    ComponentFields(type->AsString(), &components->At(i), "");
                }
            }
        }
        if (ImGui::Button("delete")) {
            std::string s = selected;
            Do([&] { editor->Delete(s); });
            // Positions in the document shift when an object goes, so the old pointer could name a
            // different object now.
            selected.clear();
        }
    }

    void Kit() {
        char filter[128];
        std::snprintf(filter, sizeof filter, "%s", kitFilter.c_str());
        if (ImGui::InputText("search", filter, sizeof filter)) {
            kitFilter = filter;
        }
        char path[128];
        std::snprintf(path, sizeof path, "%s", pathObject.c_str());
        if (ImGui::InputText("path", path, sizeof path)) {
            pathObject = path;
        }
        ImGui::DragFloat("distance d", &pathDistance, 0.25f, 0.0f, 1000.0f);
        ImGui::DragFloat("lift", &lift, 0.1f, -10.0f, 10.0f);
        ImGui::DragFloat("snap", &snap, 0.05f, 0.0f, 10.0f);
        ImGui::TextDisabled("drag a piece into the view; double-click: on the path at d");
        for (const std::string& piece : kit) {
            if (!kitFilter.empty() && piece.find(kitFilter) == std::string::npos) {
                continue;
            }
            // Skips the 8 characters of prefabs/, so prefabs/road/cone is listed as road/cone.
            ImGui::Selectable(piece.c_str() + 8, false, ImGuiSelectableFlags_AllowDoubleClick);
            if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(0)) {
                PlaceAtDistance(piece);
            }
            if (ImGui::BeginDragDropSource()) {
                ImGui::SetDragDropPayload("kit", piece.c_str(), piece.size() + 1);
                ImGui::Text("%s", piece.c_str());
                // The view is not a Dear ImGui window and so cannot be a drop target; the piece is
                // remembered here and HandleInput places it when the button comes up outside the
                // panels.
                dragPrefab = piece;
                ImGui::EndDragDropSource();
            }
        }
    }

    void Findings() {
        if (!openError.empty()) {
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 0.4f, 0.4f, 1));
            ImGui::TextWrapped("%s", openError.c_str());
            ImGui::PopStyleColor();
        }
        for (const std::string& s : skipped) {
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 0.6f, 0.3f, 1));
            ImGui::TextWrapped("left out of the view: %s", s.c_str());
            ImGui::PopStyleColor();
        }
        if (findings.empty()) {
            ImGui::TextColored(ImVec4(0.4f, 1, 0.5f, 1), "no findings (%.0f ms)", lastCheckMs);
        }
        for (size_t i = 0; i < findings.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            // Findings about the selected object are drawn in another colour, which links the list
            // to the view in both directions: a click on a finding selects its object.
            bool at = !findings[i].pointer.empty() && findings[i].pointer == selected;
            ImGui::PushStyleColor(ImGuiCol_Text, at ? ImVec4(1, 0.85f, 0.4f, 1) : ImVec4(1, 0.55f, 0.5f, 1));
            ImGui::TextWrapped("%s", findings[i].text.c_str());
            ImGui::PopStyleColor();
            if (ImGui::IsItemClicked() && !findings[i].pointer.empty()) {
                selected = findings[i].pointer;
            }
            if (ImGui::IsItemHovered() && !findings[i].pointer.empty()) {
                ImGui::SetTooltip("click to select %s", editor->NameOf(findings[i].pointer).c_str());
            }
            ImGui::Separator();
            ImGui::PopID();
        }
    }

    void Panels() {
        ImGuiIO& io = ImGui::GetIO();
        float w = io.DisplaySize.x, h = io.DisplaySize.y;
        // A side panel takes 27 percent of the width but at most 340 pixels: 270 in a window 1000
        // wide, 340 in one of 1280.
        float side = std::min(340.0f, w * 0.27f);
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(w, 0));
        ImGui::Begin("##bar", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        ImGui::Text("%s%s", Display().c_str(), editor->Document().Modified() ? " *" : "");
        ImGui::SameLine();
        if (ImGui::Button("save (Ctrl+S)")) {
            Save(false);
        }
        ImGui::SameLine();
        ImGui::BeginDisabled(!editor->CanUndo());
        if (ImGui::Button("undo")) {
            editor->Undo();
            RebuildAndCheck();
        }
        ImGui::EndDisabled();
        ImGui::SameLine();
        ImGui::BeginDisabled(!editor->CanRedo());
        if (ImGui::Button("redo")) {
            editor->Redo();
            RebuildAndCheck();
        }
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (ImGui::Button(orbit ? "camera: orbit (C)" : "camera: game (C)")) {
            ToggleCamera();
        }
        ImGui::SameLine();
        ImGui::Text("%s  frame %.1f ms", playing ? "PLAYING: Esc stops" : "F5 plays", frameMs);
        if (!status.empty()) {
            ImGui::SameLine();
            ImGui::TextColored(ImVec4(1, 0.8f, 0.3f, 1), "%s", status.c_str());
        }
        // A height of 0 lets the bar fit its content, so its real height is asked for while it is
        // the current window, and the other panels start below it.
        float top = ImGui::GetWindowHeight();
        ImGui::End();
        // In play the bar alone remains, so the panels neither cover the game nor edit the
        // document under it.
        if (playing) {
            return;
        }
        ImGui::SetNextWindowPos(ImVec2(0, top));
        ImGui::SetNextWindowSize(ImVec2(side, (h - top) * 0.55f));
        ImGui::Begin("Hierarchy", nullptr, ImGuiWindowFlags_NoMove);
        Hierarchy("");
        ImGui::End();
        ImGui::SetNextWindowPos(ImVec2(0, top + (h - top) * 0.55f));
        ImGui::SetNextWindowSize(ImVec2(side, (h - top) * 0.45f));
        ImGui::Begin("Kit", nullptr, ImGuiWindowFlags_NoMove);
        Kit();
        ImGui::End();
        ImGui::SetNextWindowPos(ImVec2(w - side, top));
        ImGui::SetNextWindowSize(ImVec2(side, (h - top) * 0.6f));
        ImGui::Begin("Inspector", nullptr, ImGuiWindowFlags_NoMove);
        Inspector();
        ImGui::End();
        ImGui::SetNextWindowPos(ImVec2(w - side, top + (h - top) * 0.6f));
        ImGui::SetNextWindowSize(ImVec2(side, (h - top) * 0.4f));
        ImGui::Begin("Findings", nullptr, ImGuiWindowFlags_NoMove);
        Findings();
        ImGui::End();

        // The flag is used up at once: the popup is opened a single time and then stays until one
        // of its buttons closes it.
        if (saveAsk) {
            ImGui::OpenPopup("Save with findings?");
            saveAsk = false;
        }
        if (ImGui::BeginPopupModal("Save with findings?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
            ImGui::Text("The validator finds %zu problem(s) in this level:", saveFindings.size());
            for (size_t i = 0; i < saveFindings.size() && i < 8; ++i) {
                ImGui::BulletText("%s", saveFindings[i].text.c_str());
            }
            if (ImGui::Button("save anyway")) {
                Save(true);
                ImGui::CloseCurrentPopup();
            }
            ImGui::SameLine();
            if (ImGui::Button("cancel")) {
                ImGui::CloseCurrentPopup();
            }
            ImGui::EndPopup();
        }
        if (reloadAsk) {
            ImGui::OpenPopup("Changed outside the editor");
            reloadAsk = false;
        }
        if (ImGui::BeginPopupModal("Changed outside the editor", nullptr,
                                   ImGuiWindowFlags_AlwaysAutoResize)) {
            ImGui::Text("%s was changed on disk.", Display().c_str());
            if (ImGui::Button("reload it (drops unsaved edits)")) {
                std::string error;
                // The file is read successfully before anything is given up, so a failed reload
                // leaves the present edits and selection as they are.
                if (editor->Document().Reload(error)) {
                    // What changed outside may be a prefab or an asset too: read them all again.
                    keptContent.reset();
                    // The old cache is destroyed before the new one is made; assigning straight
                    // away would let both exist for a moment.
                    keptContent = std::make_unique<engine::SharedContentCache>();
                    inspectorModel.reset();
                    // The new editor is built while the old one still exists, as the scene path is
                    // read from it. Undo steps belong to the editor and go with the old one.
                    editor = std::make_unique<SceneEditor>(
                        SceneDocument::Open(options.assets, editor->Document().ScenePath(), error));
                    selected.clear();
                    RebuildAndCheck();
                } else {
                    status = error;
                }
                ImGui::CloseCurrentPopup();
            }
            ImGui::SameLine();
            if (ImGui::Button("keep mine")) {
                ImGui::CloseCurrentPopup();
            }
            ImGui::EndPopup();
        }
    }

    void ToggleCamera() {
        orbit = !orbit;
        if (!orbit) {
            Rebuild(); // the rig places the game camera again
        }
    }

    // ---- play ----

    void Play() {
        // Plays the document as it stands, unsaved edits included, because Rebuild makes the level
        // from the document's text and not from the file on disk.
        if (playing) {
            return;
        }
        if (auto* prefs = world->GetSubsystem<engine::Preferences>(); prefs && !options.vehicle.empty()) {
            std::string text = editor->Document().Text();
            // The vehicle class is told from the scene's text: a level that mentions the police
            // vehicle list gets that class, and others get Ambulances. The choice is stored before
            // the level is built for play, so that the level finds it there.
            std::string vehicleClass = text.find("data/vehicles/PoliceVehicles") != std::string::npos
                                           ? "PoliceVehicles"
                                           : "Ambulances";
            prefs->SetInt("VehicleUnlockStatus" + options.vehicle, 1);
            prefs->SetString("SelectedVehicle" + vehicleClass, options.vehicle);
        }
        recorder = std::make_unique<engine::InputRecorder>();
        world->GetSubsystem<engine::InputSystem>()->SetRecorder(recorder.get());
        // Set before Rebuild, which leaves the HUD on in play and hides it while editing.
        playing = true;
        Rebuild();
        status = "playing; Esc stops and returns to the edit";
    }

    void Stop() {
        if (!playing) {
            return;
        }
        // Cleared before the Rebuild at the end, so the level comes back in its edit state with
        // the HUD hidden.
        playing = false;
        world->GetSubsystem<engine::InputSystem>()->SetRecorder(nullptr);
        // Names the recording after the scene: scenes/Level9.scene.json gives
        // level9-editor.replay.json.
        std::string stem = fs::path(editor->Document().ScenePath()).stem().stem().string();
        std::transform(stem.begin(), stem.end(), stem.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        // The replays folder lies beside the assets folder, not inside it.
        fs::path folder = fs::path(options.assets).parent_path() / "tests" / "replays";
        if (fs::path(options.assets).parent_path().empty()) {
            folder = fs::path("tests") / "replays";
        }
        std::string path = (folder / (stem + "-editor.replay.json")).string();
        std::string error;
        // A play that was stopped before a frame was recorded leaves no file behind.
        if (recorder && recorder->FrameCount() > 0) {
            std::error_code ec;
            fs::create_directories(folder, ec);
            status = recorder->Save(path, error) ? "recording saved as " + path : error;
        }
        recorder.reset();
        Rebuild(); // the document never changed: the edit state comes back as it was
    }

    void HandleInput() {
        // Runs after the panels in the same Dear ImGui frame, so whether a panel has the mouse or
        // the keyboard is already settled for the widgets just drawn.
        ImGuiIO& io = ImGui::GetIO();
        if (Pressed(SDL_SCANCODE_F5)) {
            Play();
        }
        if (playing) {
            if (Pressed(SDL_SCANCODE_ESCAPE) || Pressed(SDL_SCANCODE_F6)) {
                Stop();
            }
            return;
        }
        // Letters typed into a field must not work as shortcuts: without this a C in a name would
        // switch the camera.
        if (!io.WantTextInput) {
            if (PressedCtrl(SDL_SCANCODE_S)) {
                Save(false);
            }
            // Undo tells whether there was a step to take back; with none, the costly rebuild is
            // skipped.
            if (PressedCtrl(SDL_SCANCODE_Z) && editor->Undo()) {
                RebuildAndCheck();
            }
            if (PressedCtrl(SDL_SCANCODE_Y) && editor->Redo()) {
                RebuildAndCheck();
            }
            if (Pressed(SDL_SCANCODE_F12)) {
                pictureWanted = true;
            }
            if (Pressed(SDL_SCANCODE_C)) {
                ToggleCamera();
            }
            if (Pressed(SDL_SCANCODE_DELETE) && !selected.empty()) {
                std::string s = selected;
                selected.clear();
                Do([&] { editor->Delete(s); });
            }
        }
        // A piece dragged out of the kit and let go over the view.
        if (!dragPrefab.empty() && ImGui::IsMouseReleased(0)) {
            // Letting go over a panel cancels the drop; either way the drag is over and the piece
            // is forgotten.
            if (!ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow)) {
                Drop(dragPrefab, {io.MousePos.x, io.MousePos.y});
            }
            dragPrefab.clear();
        }
        // Comes before picking and camera control. A press that catches a handle sets dragHandle,
        // and the test below then keeps the same press from selecting whatever lies behind the
        // handle.
        Handles();
        if (io.WantCaptureMouse || dragHandle >= 0) {
            return;
        }
        if (ImGui::IsMouseClicked(0)) {
            glm::vec3 point;
            engine::GameObject* object = nullptr;
            if (PointUnder({io.MousePos.x, io.MousePos.y}, point, &object)) {
                Select(object);
            }
        }
        if (ImGui::IsMouseDragging(1)) {
            if (!orbit) {
                orbit = true;
            }
            // Three tenths of a degree per pixel. Pitch stays below 90 because looking straight
            // down would make the view direction parallel to the up vector and leave the camera's
            // turn undefined.
            yaw += io.MouseDelta.x * 0.3f;
            pitch = std::clamp(pitch + io.MouseDelta.y * 0.3f, 5.0f, 89.0f);
        }
        if (ImGui::IsMouseDragging(2)) {
            orbit = true;
            float y = glm::radians(yaw);
            glm::vec3 right(std::cos(y), 0, -std::sin(y)), forward(std::sin(y), 0, std::cos(y));
            // The step grows with the distance, so the ground moves about as fast under the mouse
            // at any zoom: 0.12 units per pixel from 60 away.
            target += (-right * io.MouseDelta.x + forward * io.MouseDelta.y) * distance * 0.002f;
        }
        if (io.MouseWheel != 0.0f) {
            orbit = true;
            // Zooms by a tenth of the present distance, so steps are fine close up and large far
            // out.
            distance = std::clamp(distance * (io.MouseWheel > 0 ? 0.9f : 1.1f), 3.0f, 400.0f);
        }
    }

    // Reads the back buffer, so it has to be called after drawing and before the buffers are
    // swapped; the after-draw callback is such a place.
    bool Screenshot(const std::string& path) {
        glm::ivec2 size = presentation->Platform().DrawableSize();
        std::vector<uint8_t> pixels(size_t(size.x) * size.y * 4), flipped(pixels.size());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        for (int y = 0; y < size.y; ++y) {
            // OpenGL gives the bottom row first and PNG wants the top one, so output row 0 is
            // taken from row size.y - 1.
            std::copy_n(&pixels[size_t(size.y - 1 - y) * size.x * 4], size_t(size.x) * 4,
                        &flipped[size_t(y) * size.x * 4]);
        }
        for (size_t i = 3; i < flipped.size(); i += 4) {
            // Blending can leave partly transparent alpha in the frame; setting it to 255 makes
            // the picture opaque.
            flipped[i] = 255;
        }
        return stbi_write_png(path.c_str(), size.x, size.y, 4, flipped.data(), size.x * 4) != 0;
    }
};

// Stores the options and nothing more; the world and the window are made in Run.
EditorApp::EditorApp(EditorOptions options) : _impl(std::make_unique<Impl>()) {
    _impl->options = std::move(options);
    _impl->orbit = _impl->options.orbit;
}

// Defined here, where Impl is a complete type, as the unique_ptr holding it needs that to destroy
// it.
EditorApp::~EditorApp() = default;

// Returns 1 when the window cannot be opened and 0 otherwise, whether the session ended by closing
// the window or by reaching the frame limit.
int EditorApp::Run() {
    Impl& m = *_impl;
    engine::World::Settings settings;
    settings.assetsDir = m.options.assets;
    m.world = std::make_unique<engine::World>(settings);
    engine::World& world = *m.world;
    engine::EngineSubsystems::AddTo(world);
    // Without a scratch folder there is no Preferences subsystem, which is why Play tests for it.
    if (!m.prefsDir.Path().empty()) {
        world.AddSubsystem<engine::Preferences>(m.prefsDir.Path());
    }
    m.presentation = &world.AddSubsystem<engine::SdlPresentation>(world);
    engine::PresentationSettings present;
    present.platform.width = m.options.width;
    present.platform.height = m.options.height;
    present.platform.withoutWindow = "clearway-edit needs a display (Xvfb will do)";
    present.audio = false;
    present.haptics = false;
    present.reportFocus = false;
    std::string error;
    if (!m.presentation->Open(present, error)) {
        fmt::print(stderr, "clearway-edit: {}\n", error);
        return 1;
    }
    // Has to come before OpenScene, which looks up bare scene names in this list.
    world.LoadBuildList();
    m.kit = KitPieces(m.options.assets);
    m.OpenScene();

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Keeps Dear ImGui from writing a layout file to the working directory; Panels sets the
    // panels' places and sizes each frame.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    engine::SdlPlatform& platform = m.presentation->Platform();
    ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(platform.NativeWindow()),
                                 platform.NativeGlContext());
    // The shader version line has to suit the context that was opened, OpenGL ES or desktop
    // OpenGL.
    ImGui_ImplOpenGL3_Init(platform.IsGles() ? "#version 300 es" : "#version 330");
    // The return value tells whether the event is kept from the game. Dear ImGui gets events in
    // both modes, so the bar works during play.
    platform.SetEventHook([&m](const void* e) {
        const SDL_Event& event = *static_cast<const SDL_Event*>(e);
        // A release in the same pump as its press is put aside, and the main loop delivers it
        // before the next pump, so the key counts as held for one frame.
        if (event.type == SDL_KEYUP && std::find(m.downThisFrame.begin(), m.downThisFrame.end(),
                                                 int(event.key.keysym.scancode)) != m.downThisFrame.end()) {
            m.heldReleases.push_back(event);
        } else {
            ImGui_ImplSDL2_ProcessEvent(&event);
        }
        if (event.type == SDL_KEYDOWN) {
            m.downThisFrame.push_back(event.key.keysym.scancode);
        }
        if (event.type == SDL_MOUSEMOTION) {
            m.mouse = ImVec2(float(event.motion.x), float(event.motion.y));
        }
        // Key repeats are left out, so holding a key down triggers its shortcut once.
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            m.keysPressed.push_back(event.key.keysym.scancode |
                                    ((event.key.keysym.mod & KMOD_CTRL) ? Impl::WITH_CTRL : 0));
        }
        if (m.playing) {
            // In play the game takes every tap and key but the ones that stop the play.
            bool stopKey = (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) &&
                           (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                            event.key.keysym.scancode == SDL_SCANCODE_F6);
            return stopKey;
        }
        // While editing the game's input sees nothing: the frame does not run anyway.
        return true;
    });
    bool shot = false;
    // The callback refers to local variables of Run, so drawing has to stay within Run's lifetime.
    m.presentation->SetAfterDraw([&] {
        // Drawing the scene may leave another framebuffer or viewport in force; the panels belong
        // on the window's own.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glm::ivec2 size = platform.DrawableSize();
        glViewport(0, 0, size.x, size.y);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        // The pointer as the window's own motion events place it: the backend asks SDL for it only
        // while the window has the mouse focus, which X takes away while a button is held.
        ImGui::GetIO().MousePos = m.mouse;
        ImGui::NewFrame();
        m.Panels();
        m.HandleInput();
        // Cleared after both users have looked, so a press is acted on in one frame and not again
        // in the next.
        m.keysPressed.clear();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        // Taken after the panels are drawn, so they are in the picture; the message about it
        // appears with the next frame.
        if (m.pictureWanted) {
            m.pictureWanted = false;
            std::string file = fmt::format("clearway-edit-{}.png", ++m.pictures);
            m.status = m.Screenshot(file) ? "picture written to " + file : "cannot write " + file;
        }
        // The counter goes up after drawing, so with a limit of 10 the condition holds when it
        // stands at 9, in the last frame drawn.
        if (!m.options.screenshot.empty() && m.options.frames > 0 && m.frame + 1 >= m.options.frames &&
            !shot) {
            shot = true;
            if (!m.Screenshot(m.options.screenshot)) {
                fmt::print(stderr, "clearway-edit: cannot write {}\n", m.options.screenshot);
            }
        }
    });

    m.RebuildAndCheck();
    if (!m.options.select.empty()) {
        // A std::function because the search calls itself. It goes depth first and stops at the
        // first object with the name asked for; without a match the result is empty and nothing is
        // selected.
        std::function<std::string(const std::string&)> find = [&](const std::string& parent) -> std::string {
            for (const std::string& p : m.editor->ChildrenOf(parent)) {
                if (m.editor->NameOf(p) == m.options.select) {
                    return p;
                }
                if (std::string inner = find(p); !inner.empty()) {
                    return inner;
                }
            }
            return "";
        };
        m.selected = find("");
    }
    if (m.options.play) {
        m.Play();
    }
    auto last = std::chrono::steady_clock::now();
    while (true) {
        // Delivered ahead of the new events, so a held-back release still precedes a new press of
        // the same key.
        for (SDL_Event& e : m.heldReleases) {
            ImGui_ImplSDL2_ProcessEvent(&e);
        }
        m.heldReleases.clear();
        m.downThisFrame.clear();
        m.presentation->PumpEvents();
        if (platform.QuitRequested()) {
            break;
        }
        auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        m.frameMs = dt * 1000.0;
        last = now;
        if (m.playing) {
            // With a frame limit the game advances by a fixed sixtieth of a second, so the outcome
            // does not hang on the machine's speed; an open-ended session follows real time.
            world.Frame(m.options.frames > 0 ? 1.0 / 60.0 : dt);
        } else {
            // While editing, the scene is drawn without a world frame, so nothing in it moves by
            // itself.
            m.PlaceCamera();
            m.presentation->OnRender();
        }
        // Looks at the file once in 60 frames, at frames 30, 90 and so on, and not during play,
        // when the reload question could not be shown.
        if (!m.playing && m.frame % 60 == 30 && m.editor->Document().ChangedOnDisk()) {
            m.reloadAsk = true;
        }
        ++m.frame;
        if (m.options.frames > 0 && m.frame >= m.options.frames) {
            break;
        }
    }
    m.Stop(); // a session closed while playing keeps its recording
    // Runs while the world, and with it the window and its OpenGL context, still exists; the two
    // backends are shut down in reverse order of their start, and the Dear ImGui context goes
    // last.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    return 0;
}

} // namespace edit
