#include "Preview.h"

#include "app/Preview.h"

#include "engine/EngineSubsystems.h"
#include "engine/camera/CameraRig.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/sdl/SdlPresentation.h"
#include "engine/prefs/Preferences.h"
#include "foundation/rendering/EditTimeLooks.h"
#include "game/effects/CMFlyOver.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace validate {

bool PreviewScene(const std::string& assetsDir, const std::string& scene, const std::string& screenshot,
                  int width, int height, bool asAuthored, std::string& error) {
    engine::World::Settings settings;
    settings.assetsDir = assetsDir;
    engine::World world(settings);
    engine::EngineSubsystems::AddTo(world);
    // A preview never touches the player's progress: preferences live in a folder removed after.
    std::string pattern = (std::filesystem::temp_directory_path() / "clearway-preview-XXXXXX").string();
    const char* prefsDir = mkdtemp(pattern.data());
    if (prefsDir) {
        world.AddSubsystem<engine::Preferences>(prefsDir);
    }
    auto cleanup = [&] {
        if (prefsDir) {
            std::error_code ec;
            std::filesystem::remove_all(prefsDir, ec);
        }
    };

    auto& presentation = world.AddSubsystem<engine::SdlPresentation>(world);
    engine::PresentationSettings present;
    present.platform.width = width;
    present.platform.height = height;
    // The validator has no headless mode of its own: the checks run without a window anyway.
    present.platform.withoutWindow =
        "--preview and --screenshot need a display; validate without them to run "
        "only the checks";
    present.audio = false;
    present.input = false;
    if (!presentation.Open(present, error)) {
        cleanup();
        return false;
    }
    std::string file = world.Assets().FindFile(scene, error);
    if (file.empty()) {
        error = error.empty() ? "no scene '" + scene + "'" : error;
        cleanup();
        return false;
    }
    if (!world.LoadBuildList()) {
        world.SetBuildList({});
        world.LoadProjectSettings();
    }
    const int index = world.AddToBuildList(file);
    if (!world.LoadSceneImmediate(index)) {
        error = world.LastLoadError();
        cleanup();
        return false;
    }
    if (!asAuthored) {
        // A level's start screen and its first-start flight are what play shows before the level;
        // the picture is of the level itself, so neither is drawn.
        game::CMFlyOver::SetEnabled(false);
        presentation.SetDrawing(false);
        const double frameTime = 1.0 / 60.0;
        if (app::StartLevelForPreview(world, frameTime)) {
            presentation.SetDrawing(true);
            world.Frame(frameTime);
            bool saved = presentation.SaveScreenshot(screenshot, error);
            cleanup();
            return saved;
        }
        presentation.SetDrawing(true);
    }
    world.ForEachObject([](engine::GameObject& object) {
        for (const auto& component : object.Components()) {
            if (auto* looks = dynamic_cast<tools::IEditTimeLooks*>(component.get())) {
                looks->ApplyEditTimeLooks();
            }
        }
    });
    if (auto* rig = world.GetSubsystem<engine::CameraRig>()) {
        // Long steps let a damped rig settle on its target, as it would a moment into play.
        for (int i = 0; i < 8; ++i) {
            rig->OnAfterLateTick(1.0);
        }
    }
    presentation.OnRender();
    bool saved = presentation.SaveScreenshot(screenshot, error);
    cleanup();
    return saved;
}

} // namespace validate
