// clearway-bake-sounds ASSETS_DIR OUT_DIR: synthesizes every sound recipe under the assets folder
// once, into the clip files the game reads instead (engine/audio/BakedClips.h). The build runs it
// whenever a recipe changes; a clip already holding its recipe's samples is left as it is, so the
// files' times only move when the sound does.

#include "engine/audio/BakedClips.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/content/AssetDatabase.h"
#include "engine/log/Log.h"

#include <exception>
#include <filesystem>
#include <fmt/core.h>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        fmt::print(stderr, "usage: clearway-bake-sounds ASSETS_DIR OUT_DIR\n");
        return 2;
    }
    engine::Log::SetConsoleEnabled(false);
    const std::string out = argv[2];
    engine::AssetDatabase db(argv[1]);
    int baked = 0, kept = 0, failed = 0;
    try {
        for (const std::string& file : db.ListFiles()) {
            if (!file.ends_with(".asset.json")) {
                continue;
            }
            std::string error;
            engine::DataAsset* asset = db.LoadDataAsset(file, error);
            auto* recipe = dynamic_cast<engine::SoundRecipe*>(asset);
            if (!recipe) {
                // Other data assets are the validator's to judge; a recipe that does not load is ours.
                if (!asset && error.find("SoundRecipe") != std::string::npos) {
                    fmt::print(stderr, "clearway-bake-sounds: {}\n", error);
                    ++failed;
                }
                continue;
            }
            const std::string path = engine::BakedClips::PathFor(out, file);
            std::vector<float> samples = recipe->Synthesize();
            const engine::BakedClips::Header header{recipe->RecipeHash(), recipe->SampleRate(),
                                                    static_cast<uint32_t>(samples.size())};
            std::vector<float> existing;
            if (engine::BakedClips::Read(path, header, existing, error) && existing == samples) {
                ++kept;
                continue;
            }
            std::error_code ec;
            fs::create_directories(fs::path(path).parent_path(), ec);
            if (!engine::BakedClips::Write(path, header, samples, error)) {
                fmt::print(stderr, "clearway-bake-sounds: {}\n", error);
                ++failed;
                continue;
            }
            ++baked;
        }
    } catch (const std::exception& e) {
        fmt::print(stderr, "clearway-bake-sounds: stopped: {}\n", e.what());
        return 1;
    }
    fmt::print("clearway-bake-sounds: {} clips baked, {} already up to date, in {}\n", baked, kept, out);
    return failed ? 1 : 0;
}
