/*
 * Covers how textures get their pixels: from an image file, from a procedural description or from
 * a buffer passed in by code. The file tests write a small asset description, and where needed an
 * image, to a temporary folder and load it through a database rooted there. Pixels are then read
 * back at positions that show orientation and pattern. Bad descriptions must load as null with an
 * error text that names the cause.
 */
#include "engine/content/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "support/TestWorld.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <vector>

using namespace engine;

namespace {

class TextureTest : public ::testing::Test {
protected:
    // The console switch is global state; TearDown restores it after each test so that later ones
    // still print.
    void SetUp() override { Log::SetConsoleEnabled(false); }
    void TearDown() override { Log::SetConsoleEnabled(true); }
    Texture* Load(const std::string& path, std::string& error) {
        // Null can mean a failed load or an asset of another type, so callers print the error text
        // along with the failure.
        return dynamic_cast<Texture*>(db.LoadDataAsset(path, error));
    }
    testing_support::TempDir dir;
    // Declared after the folder because its initialiser reads the folder's path.
    AssetDatabase db{dir.Path()};
};

/// A 2×2 PNG: top row red, green; bottom row blue, white.
std::string TwoByTwoPng() {
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::string out;
    // The writer hands over the encoded bytes through a callback, possibly in several pieces, so
    // they are appended. The lambda captures nothing, as a C function pointer is required, and
    // reaches the string through the context argument. The final 8 is the row stride: 2 pixels of
    // 4 bytes.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
        },
        &out, 2, 2, 4, pixels, 8);
    return out;
}

TEST_F(TextureTest, LoadsAPngWithTheBottomRowFirst) {
    dir.Write("textures/tiles.png", TwoByTwoPng());
    dir.Write("textures/tiles.asset.json",
              R"({"type": "Texture", "_file": "textures/tiles.png", "_filter": "Point"})");
    std::string error;
    Texture* t = Load("textures/tiles", error);
    ASSERT_NE(t, nullptr) << error;
    EXPECT_EQ(t->Width(), 2);
    EXPECT_EQ(t->Height(), 2);
    EXPECT_EQ(t->Pixels().size(), 16u);
    // The PNG stores its top row first, but y 0 is the bottom row here, so loading has to flip the
    // rows. Without the flip this pixel would be red.
    EXPECT_EQ(t->GetPixel(0, 0), glm::vec4(0, 0, 1, 1)) << "bottom-left is blue";
    EXPECT_EQ(t->GetPixel(1, 1), glm::vec4(0, 1, 0, 1)) << "top-right is green";
    EXPECT_EQ(t->Filter(), TextureFilter::Point);
}

TEST_F(TextureTest, ProceduralTexturesNeedNoFile) {
    dir.Write("textures/checker.asset.json", R"({"type": "Texture", "_procedural": "checker", "_width": 8,
        "_height": 8, "_cells": 2, "_color": [1, 1, 1, 1], "_color2": [0, 0, 0, 1]})");
    dir.Write(
        "textures/solid.asset.json",
        R"({"type": "Texture", "_procedural": "Solid", "_width": 3, "_height": 1, "_color": [0, 0, 1]})");
    std::string error;
    Texture* checker = Load("textures/checker", error);
    ASSERT_NE(checker, nullptr) << error;
    // Two cells across 8 pixels are 4 pixels each. Pixel (4, 0) is in the second cell and takes
    // the second colour; (4, 4) is one cell further on both axes, which brings back the first.
    EXPECT_EQ(checker->GetPixel(0, 0), glm::vec4(1.0f));
    EXPECT_EQ(checker->GetPixel(4, 0), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(checker->GetPixel(4, 4), glm::vec4(1.0f));
    Texture* solid = Load("textures/solid", error);
    // The type is written "Solid" here and "solid" in the failure cases below, so the name is
    // matched without regard to case.
    ASSERT_NE(solid, nullptr) << error;
    EXPECT_EQ(solid->Width(), 3);
    EXPECT_EQ(solid->GetPixel(2, 0), glm::vec4(0, 0, 1, 1));
}

TEST_F(TextureTest, BadTexturesFailNamingTheFile) {
    // One file has content that is no image and the other has no content; the two must be reported
    // with different messages.
    dir.Write("textures/broken.png", "this is not a png");
    dir.Write("textures/empty.png", "");
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"type": "Texture", "_file": "textures/missing.png"})", "missing.png: cannot open the file"},
        {R"({"type": "Texture", "_file": "textures/broken.png"})", "broken.png: cannot decode the image"},
        {R"({"type": "Texture", "_file": "textures/empty.png"})", "empty.png: the image file is empty"},
        {R"({"type": "Texture", "_file": "/etc/passwd"})", "is absolute"},
        {R"({"type": "Texture", "_file": "../outside.png"})", "leaves the assets folder"},
        {R"({"type": "Texture", "_procedural": "plasma"})", "unknown procedural texture 'plasma'"},
        {R"({"type": "Texture"})", "a texture needs"},
        {R"({"type": "Texture", "_procedural": "solid", "_width": 0})", "outside the range"},
    };
    for (const Case& c : cases) {
        dir.Write("textures/bad.asset.json", c.json);
        // Every case reuses one asset path, so the database must forget the round before and read
        // the new file.
        db.Clear();
        std::string error;
        EXPECT_EQ(Load("textures/bad", error), nullptr) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << "\n" << error;
    }
}

TEST_F(TextureTest, SetPixelsRefusesAMismatchedBuffer) {
    Texture t;
    // 2 × 2 pixels of 4 bytes need 16, so 15 is one short. In the next call the empty buffer does
    // match 0 × 2, and the zero width alone is the reason to refuse.
    EXPECT_FALSE(t.SetPixels(2, 2, std::vector<uint8_t>(15)));
    EXPECT_FALSE(t.SetPixels(0, 2, {}));
    EXPECT_EQ(t.GetPixel(0, 0), glm::vec4(0.0f)) << "an empty texture reads as transparent black";
    uint32_t before = t.Revision();
    EXPECT_TRUE(t.SetPixels(1, 1, {10, 20, 30, 255}));
    // The revision has to grow when pixels are replaced, which lets a holder of the texture notice
    // new content by comparing numbers.
    EXPECT_GT(t.Revision(), before);
}

} // namespace
