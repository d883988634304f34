/*
 * Checks that databases living alongside a SharedContentCache reuse the files it has already read
 * while building separate assets of their own. The cache is never handed to a database:
 * constructing it is enough, and SharedContentCache::Current() is null again once it goes out of
 * scope. The tests tell a cached read from a fresh one by rewriting files between two loads, so
 * the order of writing, loading and destroying matters. The last test runs the content validator
 * over two scenes that share a prefab.
 */
#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentValidator.h"
#include "engine/content/SharedContentCache.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "support/TestWorld.h"

#include <stb/stb_image_write.h>

using namespace engine;

namespace {

std::string OneRedPixelPng() {
    const uint8_t pixels[] = {255, 0, 0, 255};
    std::string out;
    // The library's callback is a plain function pointer, so the lambda captures nothing and gets
    // the output string through the context argument. The image is 1 by 1 with 4 channels, which
    // makes a row 4 bytes.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
        },
        &out, 1, 1, 4, pixels, 4);
    return out;
}

class SharedContentCacheTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }
    void TearDown() override { Log::SetConsoleEnabled(true); }
    testing_support::TempDir dir;
};

TEST_F(SharedContentCacheTest, TwoDatabasesBuildTheSameAssetsFromOneReadOfEachFile) {
    dir.Write("textures/red.png", OneRedPixelPng());
    dir.Write("textures/red.asset.json", R"({"type": "Texture", "_file": "textures/red.png"})");
    // Must be alive before the first database loads, or that load would leave nothing for the
    // second to find.
    SharedContentCache shared;
    std::string error;
    AssetDatabase first(dir.Path());
    auto* a = dynamic_cast<Texture*>(first.LoadDataAsset("textures/red", error));
    ASSERT_NE(a, nullptr) << error;
    // The first load has to read both files itself, so it scores no hits.
    EXPECT_EQ(shared.Hits(), 0u);

    // The files are gone: a second database can only have them from the cache.
    dir.Write("textures/red.png", "not a png");
    // Neither file would load from disk any more, so a second success has to come from what the
    // first load left behind.
    dir.Write("textures/red.asset.json", "{");
    AssetDatabase second(dir.Path());
    auto* b = dynamic_cast<Texture*>(second.LoadDataAsset("textures/red", error));
    ASSERT_NE(b, nullptr) << error;
    EXPECT_NE(a, b) << "each database owns its own asset";
    // One hit for red.asset.json and one for red.png.
    EXPECT_EQ(shared.Hits(), 2u) << "the document and the image";
    EXPECT_EQ(b->Pixels(), a->Pixels());
    EXPECT_EQ(b->GetPixel(0, 0), glm::vec4(1, 0, 0, 1));
}

TEST_F(SharedContentCacheTest, AFileThatFailsIsReportedByEveryDatabaseAndNothingOutlivesTheCache) {
    dir.Write("textures/bad.png", "not a png");
    dir.Write("textures/bad.asset.json", R"({"type": "Texture", "_file": "textures/bad.png"})");
    dir.Write("data/broken.asset.json", R"({"type": "Texture", "_file": )");
    {
        SharedContentCache shared;
        // The first pass meets the faults afresh and the second with the cache already used. Both
        // must give the same located error, so an earlier failure may not turn into a silent null.
        for (int i = 0; i < 2; ++i) {
            AssetDatabase db(dir.Path());
            std::string error;
            EXPECT_EQ(db.LoadDataAsset("textures/bad", error), nullptr);
            EXPECT_NE(error.find("bad.png"), std::string::npos) << "database " << i << ": " << error;
            error.clear();
            EXPECT_EQ(db.LoadDataAsset("data/broken", error), nullptr);
            EXPECT_NE(error.find("broken.asset.json:1:"), std::string::npos)
                << "database " << i << ": " << error;
        }
    }
    // The block above has ended, taking the cache with it.
    EXPECT_EQ(SharedContentCache::Current(), nullptr);
    // The image is now valid while its asset file is unchanged. A remembered failure would still
    // refuse it, so success shows that the file was read again.
    dir.Write("textures/bad.png", OneRedPixelPng());
    AssetDatabase after(dir.Path());
    std::string error;
    EXPECT_NE(after.LoadDataAsset("textures/bad", error), nullptr) << "read afresh: " << error;
}

TEST_F(SharedContentCacheTest, TheValidatorStillPlacesEachFaultInItsScene) {
    // Two scenes share a prefab whose texture is missing: with the files parsed once, the fault is
    // still found, and a fault only one scene has is still placed in that scene.
    dir.Write("build.json", R"({"scenes": ["scenes/A.scene.json", "scenes/B.scene.json"]})");
    dir.Write("textures/gone.asset.json", R"({"type": "Texture", "_file": "textures/gone.png"})");
    dir.Write("prefabs/Thing.prefab.json", R"({"name": "Thing"})");
    dir.Write("scenes/A.scene.json", R"({"objects": [{"prefab": "prefabs/Thing"}]})");
    dir.Write("scenes/B.scene.json",
              R"({"objects": [{"prefab": "prefabs/Thing"}, {"prefab": "prefabs/None"}]})");
    ContentValidation result = ValidateContent(dir.Path());
    std::string all;
    for (const std::string& p : result.problems) {
        all += p + "\n";
    }
    // Both scenes are counted, although one of them has a fault.
    EXPECT_EQ(result.scenes, 2u);
    EXPECT_NE(all.find("gone.png"), std::string::npos) << all;
    EXPECT_NE(all.find("B.scene.json"), std::string::npos) << all;
    // Scene A refers just to prefabs/Thing, which exists, so the missing prefabs/None must be
    // placed in B alone.
    EXPECT_EQ(all.find("A.scene.json"), std::string::npos) << all;
}

} // namespace
