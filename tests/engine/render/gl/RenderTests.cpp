// The real renderer under a display (Xvfb in ./scripts/test): a small scene drawn for a few frames
// and the picture checked region by region.

#include "engine/particles/ParticleSystem.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/gl/GlFont.h"
#include "engine/render/gl/GlMesh.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlSceneRenderer.h"
#include "engine/render/gl/GlShader.h"
#include "support/TestWorld.h"

#include <cstdlib>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

/// A camera at `eye` looking at `target`, as the engine's cameras are (+Z forward).
CameraView MakeView(glm::vec3 eye, glm::vec3 target, float aspect) {
    CameraView v;
    v.view = glm::lookAtLH(eye, target, glm::vec3(0, 1, 0));
    v.projection = glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.1f, 200.0f);
    v.position = eye;
    return v;
}

/// Pixel (x from the left, y from the top) where a world point lands.
glm::ivec2 Project(const CameraView& v, glm::vec3 p, glm::ivec2 size) {
    glm::vec4 c = v.projection * v.view * glm::vec4(p, 1.0f);
    glm::vec2 ndc = glm::vec2(c) / c.w;
    return {static_cast<int>((ndc.x * 0.5f + 0.5f) * size.x),
            static_cast<int>((0.5f - ndc.y * 0.5f) * size.y)};
}

struct Picture {
    std::vector<uint8_t> rgba;
    glm::ivec2 size{0};
    glm::vec3 At(glm::ivec2 p) const {
        p = glm::clamp(p, glm::ivec2(0), size - 1);
        const uint8_t* px = &rgba[(static_cast<size_t>(p.y) * size.x + p.x) * 4];
        return glm::vec3(px[0], px[1], px[2]) / 255.0f;
    }
    /// The mean colour of a square around a pixel.
    glm::vec3 Mean(glm::ivec2 c, int r) const {
        glm::vec3 sum(0.0f);
        int n = 0;
        for (int y = -r; y <= r; ++y) {
            for (int x = -r; x <= r; ++x) {
                sum += At(c + glm::ivec2(x, y));
                ++n;
            }
        }
        return sum / float(n);
    }
    /// Pixels in a rectangle (top-left, size) close to `color` within `tol` per channel.
    int Count(glm::ivec2 from, glm::ivec2 extent, glm::vec3 color, float tol) const {
        int n = 0;
        for (int y = from.y; y < from.y + extent.y; ++y) {
            for (int x = from.x; x < from.x + extent.x; ++x) {
                glm::vec3 d = glm::abs(At({x, y}) - color);
                n += d.r <= tol && d.g <= tol && d.b <= tol;
            }
        }
        return n;
    }
};

class RenderTest : public testing_support::TestWorld, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (!HasDisplay()) {
            GTEST_SKIP()
                << "no DISPLAY is set: the render tests need an X server (./scripts/test starts Xvfb)";
        }
        TestWorld::SetUp();
        PlatformSettings settings;
        settings.width = 270;
        settings.height = 480;
        settings.hidden = true;
        settings.vsync = false;
        settings.gles = GetParam();
        std::string error;
        ASSERT_TRUE(platform.Open(settings, error)) << error;
        ASSERT_TRUE(scene.Init(platform.IsGles(), 4, 1024, error)) << error;
    }

    /// An object with a mesh and one material.
    GameObject* AddMesh(const char* name, Mesh mesh, Material& material, glm::vec3 position) {
        GameObject* o = world->CreateObject(name);
        o->GetTransform().SetPosition(position);
        o->AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
        o->AddComponent<MeshRenderer>()->SetMaterials({Ref<Material>(&material)});
        return o;
    }

    SdlPlatform platform;
    GlSceneRenderer scene;
};

TEST_P(RenderTest, SmallSceneHasItsColoursWhereExpected) {
    world->CreateScene("Render");
    Material groundMat, boxMat, glassMat;
    groundMat.SetColor("_BaseColor", {0.35f, 0.75f, 0.35f, 1.0f});
    boxMat.SetColor("_AlbedoColor", {0.9f, 0.15f, 0.1f, 1.0f});
    boxMat.SetColor("_EmissionColor", {0.1f, 0.0f, 0.0f, 1.0f});
    glassMat.SetShader("UnlitTransparent");
    glassMat.SetColor("_BaseColor", {0.1f, 0.2f, 1.0f, 1.0f});
    glassMat.SetFloat("_Intensity", 0.5f);
    AddMesh("Ground", Mesh::Plane({40.0f, 40.0f}), groundMat, {0.0f, 0.0f, 0.0f})
        ->GetComponent<MeshRenderer>()
        ->SetCastShadows(false);
    AddMesh("Box", Mesh::Box({2.0f, 2.0f, 2.0f}), boxMat, {0.0f, 1.0f, 0.0f});
    AddMesh("Glass", Mesh::Quad({1.6f, 1.6f}), glassMat, {-2.2f, 1.2f, -2.0f});

    GameObject* sun = world->CreateObject("Sun");
    sun->GetTransform().LookAt(glm::vec3(0.4f, -1.0f, 0.6f));
    Light* light = sun->AddComponent<Light>();
    light->SetIntensity(0.8f);
    GameObject* env = world->CreateObject("Environment");
    env->AddComponent<SceneLighting>()->SetAmbientColor({0.35f, 0.35f, 0.35f, 1.0f});

    GameObject* sparks = world->CreateObject("Sparks");
    sparks->GetTransform().SetPosition({2.3f, 2.5f, 0.0f});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->SetStartColor({1.0f, 0.9f, 0.1f, 1.0f});
    ps->SetStartSize(0.5f);
    ps->SetStartSpeed(0.0f);
    ps->SetStartLifetime(5.0f);
    ps->SetRateOverTime(0.0f);
    ParticleShape shape;
    shape._type = ParticleShapeType::Sphere;
    shape._radius = 0.4f;
    ps->SetShape(shape);
    ps->SetBursts({ParticleBurst{0.0f, 40}});
    ps->Play();
    Step(2);
    ASSERT_GT(ps->ParticleCount(), 0u);

    GlRenderer& renderer = scene.Renderer();
    glm::ivec2 size = platform.DrawableSize();
    CameraView view = MakeView({0.0f, 4.0f, -8.0f}, {0.0f, 0.5f, 0.0f}, float(size.x) / float(size.y));
    view.background = glm::vec4(0.45f, 0.70f, 0.95f, 1.0f);
    const GlFont& font = scene.Font();
    const glm::vec4 white(1.0f), outline(0.0f, 0.0f, 0.0f, 1.0f);
    for (int frame = 0; frame < 3; ++frame) {
        platform.PumpEvents();
        scene.Gather(*world);
        renderer.BeginFrame(size, frame / 60.0f);
        scene.DrawCamera(view, true);
        renderer.BeginUi();
        UiQuad bar;
        bar.min = {20.0f, 20.0f};
        bar.max = {250.0f, 50.0f};
        bar.color = {1.0f, 0.5f, 0.0f, 1.0f};
        bar.fillAmount = 0.5f;
        bar.fillMethod = 1;
        renderer.UiImage(bar);
        float textWidth = font.MeasureLine("CLEARWAY", 40.0f);
        renderer.UiText(font, "CLEARWAY", {(size.x - textWidth) * 0.5f, size.y - 60.0f}, 40.0f, white,
                        &outline);
        renderer.EndUi();
        renderer.EndFrame(size);
        platform.Present();
    }
    const RenderStats& stats = renderer.Stats();
    // Ground, box, quad; the box's shadow; particles; two UI draws.
    EXPECT_EQ(stats.drawCalls, 7);
    EXPECT_EQ(stats.shadowDrawCalls, 1);

    std::string shot = (std::filesystem::temp_directory_path() /
                        (GetParam() ? "clearway-render-gles.png" : "clearway-render-gl.png"))
                           .string();
    std::string error;
    ASSERT_TRUE(renderer.SaveScreenshot(shot, error)) << error;
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    if (const char* keep = std::getenv("CLEARWAY_RENDER_TEST_SHOT"); keep && *keep && !GetParam()) {
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
    }

    Picture pic;
    ASSERT_TRUE(renderer.ReadPixels(pic.rgba, pic.size));
    ASSERT_EQ(pic.size, size);

    // Not blank: many distinct colours.
    int sky = pic.Count({0, 0}, size, glm::vec3(view.background), 0.02f);
    EXPECT_GT(sky, size.x * size.y / 20) << "sky colour missing";
    EXPECT_LT(sky, size.x * size.y * 3 / 4) << "mostly sky: nothing drawn";

    // The box's front face: red, lit but darker than its colour.
    glm::vec3 boxFront = pic.Mean(Project(view, {0.0f, 1.0f, -1.0f}, size), 2);
    EXPECT_GT(boxFront.r, 0.35f);
    EXPECT_LT(boxFront.g, 0.2f);
    EXPECT_LT(boxFront.b, 0.2f);
    // The ground away from the box: green.
    glm::vec3 ground1 = pic.Mean(Project(view, {3.0f, 0.05f, -3.0f}, size), 2);
    EXPECT_GT(ground1.g, ground1.r + 0.15f);
    EXPECT_GT(ground1.g, ground1.b + 0.15f);
    // The shadow behind the box (light travels +x, +z) is darker than lit ground nearby.
    glm::vec3 shadowed = pic.Mean(Project(view, {0.9f, 0.05f, 1.6f}, size), 1);
    glm::vec3 lit = pic.Mean(Project(view, {-1.5f, 0.05f, 1.6f}, size), 1);
    EXPECT_LT(shadowed.g, lit.g - 0.08f) << "no shadow behind the box";
    // The transparent quad: half blue over the sky/ground behind it.
    glm::vec3 glass = pic.Mean(Project(view, {-2.2f, 1.2f, -2.0f}, size), 2);
    EXPECT_GT(glass.b, glass.r + 0.2f);
    EXPECT_LT(glass.r, 0.35f);
    EXPECT_GT(glass.g, 0.15f) << "quad not blended with what is behind it";
    // The particle ring: yellow.
    glm::vec3 spark = pic.Mean(Project(view, {2.3f, 2.5f, 0.0f}, size), 1);
    EXPECT_GT(spark.r, 0.7f);
    EXPECT_GT(spark.g, 0.6f);
    EXPECT_LT(spark.b, 0.45f);
    // The fill bar: orange on its left half, nothing on its right half.
    EXPECT_GT(pic.Count({30, size.y - 45}, {90, 20}, {1.0f, 0.5f, 0.0f}, 0.05f), 90 * 20 * 9 / 10);
    EXPECT_EQ(pic.Count({150, size.y - 45}, {90, 20}, {1.0f, 0.5f, 0.0f}, 0.2f), 0);
    // The title: white glyph pixels with black outline pixels around them, centred at the top.
    glm::ivec2 textFrom{static_cast<int>((size.x - font.MeasureLine("CLEARWAY", 40.0f)) * 0.5f), 60 - 32};
    glm::ivec2 textExtent{static_cast<int>(font.MeasureLine("CLEARWAY", 40.0f)), 34};
    EXPECT_GT(pic.Count(textFrom, textExtent, {1.0f, 1.0f, 1.0f}, 0.1f), 300);
    EXPECT_GT(pic.Count(textFrom, textExtent, {0.0f, 0.0f, 0.0f}, 0.1f), 100);
    EXPECT_EQ(pic.Count({0, 0}, {textFrom.x - 4, 40}, {1.0f, 1.0f, 1.0f}, 0.1f), 0);
}

INSTANTIATE_TEST_SUITE_P(Contexts, RenderTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Gles3" : "Gl33"; });

TEST(RenderErrors, BrokenShaderReportsItsNameStageAndLog) {
    if (!HasDisplay()) {
        GTEST_SKIP() << "no DISPLAY is set: shader compilation needs a GL context";
    }
    SdlPlatform platform;
    PlatformSettings settings;
    settings.width = 64;
    settings.height = 64;
    settings.hidden = true;
    std::string error;
    ASSERT_TRUE(platform.Open(settings, error)) << error;
    GlShader shader;
    EXPECT_FALSE(shader.Build("Broken", "void main() { gl_Position = vec4(0.0); }",
                              "out vec4 c; void main() { c = undefinedThing; }", false, error));
    EXPECT_NE(error.find("'Broken'"), std::string::npos) << error;
    EXPECT_NE(error.find("fragment"), std::string::npos) << error;
    EXPECT_NE(error.find("undefinedThing"), std::string::npos) << error;

    GlFont font;
    EXPECT_FALSE(font.Load("/no/such/Font.ttf", 32.0f, error));
    EXPECT_NE(error.find("/no/such/Font.ttf"), std::string::npos) << error;
}

} // namespace
