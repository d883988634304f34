// The real renderer under a display (Xvfb in ./scripts/test): a small scene drawn for a few frames
// and the picture checked region by region.

#include "engine/camera/Camera.h"
#include "engine/input/Screen.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlPresentation.h"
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
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"
#include "support/TestWorld.h"

#include <cstdlib>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <ostream>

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

/// A quad that fills an orthographic view (the whole texture over it, facing the camera).
void UploadFullViewQuad(GlMesh& quad) {
    const GlVertex corners[] = {{{-1, -1, 1}, {0, 0, -1}, {0, 0}, glm::vec4(1)},
                                {{1, -1, 1}, {0, 0, -1}, {1, 0}, glm::vec4(1)},
                                {{1, 1, 1}, {0, 0, -1}, {1, 1}, glm::vec4(1)},
                                {{-1, 1, 1}, {0, 0, -1}, {0, 1}, glm::vec4(1)}};
    const uint32_t indices[] = {0, 2, 1, 0, 3, 2};
    quad.Upload(corners, indices);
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

/// The GL context a render test runs in.
enum class GlContext { Gl33, Gles3 };

void PrintTo(GlContext context, std::ostream* os) {
    *os << (context == GlContext::Gles3 ? "OpenGL ES 3.0" : "OpenGL 3.3 core");
}

class RenderTest : public testing_support::TestWorld, public ::testing::WithParamInterface<GlContext> {
protected:
    void SetUp() override {
        if (!HasDisplay()) {
            GTEST_SKIP()
                << "no DISPLAY is set: the render tests need an X server (./scripts/test starts Xvfb)";
        }
        TestWorld::SetUp();
        world->CreateScene("Render");
        presentation = &world->AddSubsystem<SdlPresentation>(*world);
        PresentationSettings settings;
        settings.platform.width = 270;
        settings.platform.height = 480;
        settings.platform.hidden = true;
        settings.platform.vsync = false;
        settings.platform.gles = GetParam() == GlContext::Gles3;
        settings.shadowMapSize = 1024;
        settings.audio = false;
        std::string error;
        ASSERT_TRUE(presentation->Open(settings, error)) << error;
    }
    void TearDown() override {
        TestWorld::TearDown();
        Screen::Reset();
    }

    /// An object with a mesh and one material.
    GameObject* AddMesh(const char* name, Mesh mesh, Material& material, glm::vec3 position, int layer = 0) {
        GameObject* o = world->CreateObject(name);
        o->SetLayer(layer);
        o->GetTransform().SetPosition(position);
        o->AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
        o->AddComponent<MeshRenderer>()->SetMaterials({Ref<Material>(&material)});
        return o;
    }

    /// A UI element under `parent` anchored at one point of its rectangle.
    template <class T>
    T* AddElement(GameObject* parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
        GameObject* o = world->CreateObject("Element");
        o->GetTransform().SetParent(&parent->GetTransform(), false);
        T* graphic = o->AddComponent<T>();
        auto* rect = o->GetComponent<RectTransform>();
        rect->SetAnchorMin(anchor);
        rect->SetAnchorMax(anchor);
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        return graphic;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            presentation->PumpEvents();
            Step(1);
        }
    }

    SdlPresentation* presentation = nullptr;
};

TEST_P(RenderTest, SmallSceneHasItsColoursWhereExpected) {
    constexpr int DASHBOARD_LAYER = 8;
    Material groundMat, boxMat, glassMat, dashMat;
    groundMat.SetColor("_BaseColor", {0.35f, 0.75f, 0.35f, 1.0f});
    boxMat.SetColor("_AlbedoColor", {0.9f, 0.15f, 0.1f, 1.0f});
    boxMat.SetColor("_EmissionColor", {0.1f, 0.0f, 0.0f, 1.0f});
    glassMat.SetShader("UnlitTransparent");
    glassMat.SetColor("_BaseColor", {0.1f, 0.2f, 1.0f, 1.0f});
    glassMat.SetFloat("_Intensity", 0.5f);
    dashMat.SetColor("_BaseColor", {1.0f, 1.0f, 0.0f, 1.0f});
    dashMat.SetColor("_EmissionColor", {1.0f, 1.0f, 0.0f, 1.0f});
    AddMesh("Ground", Mesh::Plane({40.0f, 40.0f}), groundMat, {0.0f, 0.0f, 0.0f})
        ->GetComponent<MeshRenderer>()
        ->SetCastShadows(false);
    AddMesh("Box", Mesh::Box({2.0f, 2.0f, 2.0f}), boxMat, {0.0f, 1.0f, 0.0f});
    // A mat inside the box's shadow that does not receive shadows (until the end of the test).
    auto* matRenderer = AddMesh("Mat", Mesh::Plane({0.3f, 0.3f}), groundMat, {1.55f, 0.02f, 1.5f})
                            ->GetComponent<MeshRenderer>();
    matRenderer->SetCastShadows(false);
    matRenderer->SetReceiveShadows(false);
    AddMesh("Glass", Mesh::Quad({1.6f, 1.6f}), glassMat, {-2.2f, 1.2f, -2.0f});
    // Seen only by the dashboard camera, far below the road.
    AddMesh("Gauge", Mesh::Box({6.0f, 6.0f, 0.5f}), dashMat, {0.0f, -100.0f, 5.0f}, DASHBOARD_LAYER);

    GameObject* sun = world->CreateObject("Sun");
    sun->GetTransform().LookAt(glm::vec3(0.4f, -1.0f, 0.6f));
    sun->AddComponent<Light>()->SetIntensity(0.8f);
    world->CreateObject("Environment")
        ->AddComponent<SceneLighting>()
        ->SetAmbientColor({0.35f, 0.35f, 0.35f, 1.0f});

    GameObject* eye = world->CreateObject("Main Camera");
    eye->SetTag("MainCamera");
    eye->GetTransform().SetPosition({0.0f, 4.0f, -8.0f});
    eye->GetTransform().LookAt({0.0f, 0.5f, 0.0f});
    Camera* camera = eye->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetClearColor({0.45f, 0.70f, 0.95f, 1.0f});
    camera->SetCullingMask(LayerMask{~(1u << DASHBOARD_LAYER)});
    GameObject* dashEye = world->CreateObject("Dashboard Camera");
    dashEye->GetTransform().SetPosition({0.0f, -100.0f, 0.0f});
    Camera* dash = dashEye->AddComponent<Camera>();
    dash->SetDepth(1.0f);
    dash->SetViewport({0.0f, 0.0f, 1.0f, 0.25f});
    dash->SetClearFlags(CameraClearFlags::SolidColor);
    dash->SetClearColor({0.1f, 0.1f, 0.12f, 1.0f});
    dash->SetCullingMask(LayerMask{1u << DASHBOARD_LAYER});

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

    GameObject* sign = world->CreateObject("Sign");
    sign->GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
    auto* signText = sign->AddComponent<WorldText>();
    signText->SetText("GO");
    signText->SetSize(0.9f);

    GameObject* canvasObject = world->CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* title = AddElement<Text>(canvasObject, {0.5f, 1.0f}, {0.0f, -160.0f}, {1000.0f, 200.0f});
    title->SetText("CLEARWAY");
    title->SetFontSize(160);
    title->SetAlignment(TextAnchor::MiddleCenter);
    auto* outline = title->GetGameObject().AddComponent<Outline>();
    outline->SetEffectColor({0.0f, 0.0f, 0.0f, 1.0f});
    outline->SetEffectDistance({6.0f, -6.0f});
    auto* bar = AddElement<Image>(canvasObject, {0.0f, 0.0f}, {540.0f, 600.0f}, {920.0f, 120.0f});
    bar->SetColor({1.0f, 0.5f, 0.0f, 1.0f});
    bar->SetType(ImageType::Filled);
    bar->SetFillMethod(FillMethod::Horizontal);
    bar->SetFillAmount(0.5f);

    Frames(3);
    ASSERT_GT(ps->ParticleCount(), 0u);
    const RenderStats& stats = presentation->Stats();
    // Shadows: the box (the ground casts none, the gauge is outside the main camera's layers).
    // Main view: ground, box, mat, quad, particles, sign. Dashboard: gauge. UI: the title with
    // its outline, the bar.
    EXPECT_EQ(stats.shadowDrawCalls, 1);
    EXPECT_EQ(stats.drawCalls, 1 + 6 + 1 + 2);

    std::string shot =
        (std::filesystem::temp_directory_path() /
         (GetParam() == GlContext::Gles3 ? "clearway-render-gles.png" : "clearway-render-gl.png"))
            .string();
    std::string error;
    ASSERT_TRUE(presentation->SaveScreenshot(shot, error)) << error;
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    if (const char* keep = std::getenv("CLEARWAY_RENDER_TEST_SHOT");
        keep && *keep && GetParam() == GlContext::Gl33) {
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
    }

    Picture pic;
    glm::ivec2 size(270, 480);
    CameraView view = MakeView({0.0f, 4.0f, -8.0f}, {0.0f, 0.5f, 0.0f}, float(size.x) / float(size.y));
    {
        std::vector<uint8_t> rgba;
        glm::ivec2 got;
        ASSERT_TRUE(presentation->ReadPixels(rgba, got));
        ASSERT_EQ(got, size);
        pic.rgba = std::move(rgba);
        pic.size = got;
    }

    int sky = pic.Count({0, 0}, size, {0.45f, 0.70f, 0.95f}, 0.02f);
    EXPECT_GT(sky, size.x * size.y / 20) << "sky colour missing";
    EXPECT_LT(sky, size.x * size.y * 3 / 4) << "mostly sky: nothing drawn";

    // The box's front face: red, lit but darker than its colour.
    glm::vec3 boxFront = pic.Mean(Project(view, {0.0f, 1.0f, -1.0f}, size), 2);
    EXPECT_GT(boxFront.r, 0.35f);
    EXPECT_LT(boxFront.g, 0.2f);
    EXPECT_LT(boxFront.b, 0.2f);
    // The ground away from the box: green.
    glm::vec3 ground1 = pic.Mean(Project(view, {3.0f, 0.0f, -3.0f}, size), 2);
    EXPECT_GT(ground1.g, ground1.r + 0.15f);
    EXPECT_GT(ground1.g, ground1.b + 0.15f);
    // Behind the box (the light travels +x, +z) lies its shadow; the mat there receives none.
    glm::vec3 lit = pic.Mean(Project(view, {-1.5f, 0.0f, 1.6f}, size), 1);
    glm::vec3 mat = pic.Mean(Project(view, {1.55f, 0.02f, 1.5f}, size), 1);
    EXPECT_NEAR(mat.g, lit.g, 0.03f) << "a renderer that receives no shadows was darkened";
    // The transparent quad: half blue over what is behind it.
    glm::vec3 glass = pic.Mean(Project(view, {-2.2f, 1.2f, -2.0f}, size), 2);
    EXPECT_GT(glass.b, glass.r + 0.2f);
    EXPECT_LT(glass.r, 0.35f);
    EXPECT_GT(glass.g, 0.15f) << "quad not blended with what is behind it";
    // The particle cluster: yellow.
    glm::vec3 spark = pic.Mean(Project(view, {2.3f, 2.5f, 0.0f}, size), 1);
    EXPECT_GT(spark.r, 0.7f);
    EXPECT_GT(spark.g, 0.6f);
    EXPECT_LT(spark.b, 0.45f);
    // The sign's letters: white pixels around its point.
    glm::ivec2 signAt = Project(view, {0.0f, 3.0f, 0.0f}, size);
    EXPECT_GT(pic.Count(signAt - glm::ivec2(25, 15), {50, 30}, {1.0f, 1.0f, 1.0f}, 0.1f), 40)
        << "no world text";
    // The dashboard camera: its clear colour and the gauge in the lower quarter only.
    EXPECT_GT(pic.Count({0, 360}, {270, 120}, {1.0f, 1.0f, 0.0f}, 0.1f), 2000) << "no gauge in the dashboard";
    EXPECT_GT(pic.Count({0, 460}, {270, 20}, {0.1f, 0.1f, 0.12f}, 0.03f), 500) << "dashboard not cleared";
    EXPECT_EQ(pic.Count({0, 0}, {270, 355}, {1.0f, 1.0f, 0.0f}, 0.1f), 0)
        << "gauge leaked into the main view";
    // The bar (reference 80..1000 × 540..660 → pixels 20..250 × 135..165 from the bottom), half filled.
    EXPECT_GT(pic.Count({25, 480 - 160}, {100, 20}, {1.0f, 0.5f, 0.0f}, 0.05f), 100 * 20 * 9 / 10);
    EXPECT_EQ(pic.Count({145, 480 - 160}, {100, 20}, {1.0f, 0.5f, 0.0f}, 0.2f), 0);
    // The title: white glyphs with black outline pixels, centred 40 px below the top.
    EXPECT_GT(pic.Count({30, 20}, {210, 40}, {1.0f, 1.0f, 1.0f}, 0.1f), 300);
    EXPECT_GT(pic.Count({30, 20}, {210, 40}, {0.0f, 0.0f, 0.0f}, 0.1f), 100);
    EXPECT_EQ(pic.Count({0, 0}, {20, 70}, {1.0f, 1.0f, 1.0f}, 0.1f), 0);

    // Receiving again, the mat darkens with the ground under the box's shadow.
    matRenderer->SetReceiveShadows(true);
    Frames(1);
    ASSERT_TRUE(presentation->ReadPixels(pic.rgba, pic.size));
    glm::vec3 shadowed = pic.Mean(Project(view, {1.55f, 0.02f, 1.5f}, size), 1);
    EXPECT_LT(shadowed.g, lit.g - 0.08f) << "no shadow behind the box";
}

// Boxes of two sizes in two colours are one mesh drawn as instances: one draw in the view and one
// in the shadow pass, each box keeping its own size and colour. Cones of two heights cannot be
// stretched from one another (their sides' normals would turn) and stay two meshes. A box that
// changes after it was shared gets its own copy and leaves its twin alone.
TEST_P(RenderTest, CopiesOfAMeshAreOneDrawAndKeepTheirSizesAndColours) {
    Material groundMat, red, blue, coneMat;
    groundMat.SetColor("_BaseColor", {0.35f, 0.75f, 0.35f, 1.0f});
    red.SetColor("_BaseColor", {0.9f, 0.1f, 0.1f, 1.0f});
    blue.SetColor("_BaseColor", {0.1f, 0.1f, 0.9f, 1.0f});
    coneMat.SetColor("_BaseColor", {0.95f, 0.85f, 0.1f, 1.0f});
    AddMesh("Ground", Mesh::Plane({40.0f, 40.0f}), groundMat, {0.0f, 0.0f, 0.0f})
        ->GetComponent<MeshRenderer>()
        ->SetCastShadows(false);
    struct BoxCase {
        float x;
        float height;
        Material* material;
    };
    const BoxCase boxes[] = {
        {-2.4f, 2.0f, &red}, {-0.8f, 0.8f, &blue}, {0.8f, 2.0f, &blue}, {2.4f, 0.8f, &red}};
    // The first box's mesh is held here too, to be changed in place later.
    auto firstMesh = std::make_shared<Mesh>(Mesh::Box({0.8f, boxes[0].height, 0.8f}));
    for (const BoxCase& b : boxes) {
        GameObject* box =
            AddMesh("Box", Mesh::Box({0.8f, b.height, 0.8f}), *b.material, {b.x, b.height * 0.5f, 0.0f});
        if (&b == &boxes[0]) {
            box->GetComponent<MeshFilter>()->SetMesh(firstMesh);
        }
    }

    GameObject* sun = world->CreateObject("Sun");
    sun->GetTransform().LookAt(glm::vec3(0.4f, -1.0f, 0.6f));
    sun->AddComponent<Light>();
    GameObject* eye = world->CreateObject("Main Camera");
    eye->SetTag("MainCamera");
    eye->GetTransform().SetPosition({0.0f, 3.0f, -12.0f});
    eye->GetTransform().LookAt({0.0f, 1.0f, 0.0f});
    Camera* camera = eye->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetClearColor({0.45f, 0.70f, 0.95f, 1.0f});

    Frames(2);
    const RenderStats& stats = presentation->Stats();
    EXPECT_EQ(stats.shadowDrawCalls, 1) << "the four boxes cast in one draw";
    EXPECT_EQ(stats.drawCalls, 1 + 2) << "the ground, then the four boxes in one draw";
    EXPECT_EQ(stats.instances, 4 + 1 + 4);

    Picture pic;
    ASSERT_TRUE(presentation->ReadPixels(pic.rgba, pic.size));
    const glm::ivec2 size = pic.size;
    const CameraView view = GlSceneRenderer::ViewOf(*camera);
    for (const BoxCase& b : boxes) {
        const bool isRed = b.material == &red;
        glm::vec3 face = pic.Mean(Project(view, {b.x, 0.4f, -0.4f}, size), 1);
        EXPECT_GT(isRed ? face.r : face.b, 2.0f * (isRed ? face.b : face.r)) << "box at x " << b.x;
        // Above the short boxes, where the tall ones still are.
        glm::vec3 high = pic.Mean(Project(view, {b.x, 1.7f, -0.4f}, size), 1);
        const bool boxThere =
            isRed ? high.r > 2.0f * high.b : high.b > 2.0f * high.r && high.b > high.g + 0.2f;
        EXPECT_EQ(boxThere, b.height > 1.7f) << "box at x " << b.x << " is not its own height";
    }

    // Two cones of other heights: two meshes.
    AddMesh("LowCone", Mesh::Cone(0.6f, 0.8f), coneMat, {-1.5f, 0.4f, -3.0f});
    AddMesh("TallCone", Mesh::Cone(0.6f, 2.0f), coneMat, {1.5f, 1.0f, -3.0f});
    Frames(1);
    EXPECT_EQ(stats.drawCalls, 1 + 2 + 2 + 2);
    ASSERT_TRUE(presentation->ReadPixels(pic.rgba, pic.size));
    glm::vec3 tip = pic.Mean(Project(view, {1.5f, 1.2f, -3.0f}, size), 1);
    EXPECT_GT(tip.g, tip.b + 0.3f) << "the tall cone's top is missing";
    glm::vec3 overLow = pic.Mean(Project(view, {-1.5f, 1.2f, -3.0f}, size), 1);
    EXPECT_LT(overLow.g, overLow.b + 0.1f) << "the low cone is drawn as tall as the other";

    // The first box widens in place: the others, drawn from the same unit box, keep their width.
    std::vector<glm::vec3> wider = firstMesh->Vertices();
    for (glm::vec3& v : wider) {
        v.x *= 2.0f;
    }
    firstMesh->SetVertices(wider);
    Frames(1);
    ASSERT_TRUE(presentation->ReadPixels(pic.rgba, pic.size));
    glm::vec3 widened = pic.Mean(Project(view, {-3.0f, 1.0f, -0.4f}, size), 1);
    EXPECT_GT(widened.r, 2.0f * widened.b) << "the changed box did not widen";
    glm::vec3 beside = pic.Mean(Project(view, {3.0f, 0.4f, -0.4f}, size), 1);
    EXPECT_LT(beside.r, 2.0f * beside.b) << "its twin widened with it";
}

INSTANTIATE_TEST_SUITE_P(Contexts, RenderTest, ::testing::Values(GlContext::Gl33, GlContext::Gles3),
                         [](const auto& info) { return info.param == GlContext::Gles3 ? "Gles3" : "Gl33"; });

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

namespace {

TEST(GlFontTest, WrapsAtSpacesKeepsNewlinesAndHasPunctuation) {
    if (!HasDisplay()) {
        GTEST_SKIP() << "no DISPLAY is set: the glyph atlas needs a GL context";
    }
    SdlPlatform platform;
    PlatformSettings settings;
    settings.width = 64;
    settings.height = 64;
    settings.hidden = true;
    std::string error;
    ASSERT_TRUE(platform.Open(settings, error)) << error;
    GlFont font;
    ASSERT_TRUE(font.Load(GlFont::DEFAULT_PATH, 32.0f, error)) << error;
    EXPECT_TRUE(font.HasGlyph(0x2014)) << "em dash";
    EXPECT_TRUE(font.HasGlyph(0xE9)) << "é";
    EXPECT_FALSE(font.HasGlyph(0x4E2D));

    std::vector<std::string_view> lines;
    const float size = 20.0f;
    float word = font.MeasureLine("bridge", size);
    font.WrapLines("lower the bridge now\nok", size, font.MeasureLine("lower the bridge", size) + 1.0f,
                   lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "lower the bridge");
    EXPECT_EQ(lines[1], "now");
    EXPECT_EQ(lines[2], "ok");
    // A word wider than the line stays whole rather than being cut.
    font.WrapLines("bridge", size, word * 0.5f, lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "bridge");
    // Unknown characters take the width of '?', and a broken UTF-8 sequence does not run past the end.
    EXPECT_FLOAT_EQ(font.MeasureLine("\xE4\xB8\xAD", size), font.MeasureLine("?", size));
    EXPECT_FLOAT_EQ(font.MeasureLine("\xE2\x80", size), font.MeasureLine("?", size));
}

} // namespace

namespace {

/// The UI shader's cut-outs, one 64×64 quad each: fills, "_Progress" and "_DissolveAmount".
TEST(UiShaderTest, FillProgressAndDissolveShowTheExpectedShare) {
    if (!HasDisplay()) {
        GTEST_SKIP() << "no DISPLAY is set: the UI shader needs a GL context";
    }
    SdlPlatform platform;
    PlatformSettings settings;
    settings.width = 64;
    settings.height = 64;
    settings.hidden = true;
    std::string error;
    ASSERT_TRUE(platform.Open(settings, error)) << error;
    GlRenderer renderer;
    ASSERT_TRUE(renderer.Init(false, 1, 64, error)) << error;
    const glm::ivec2 size(64, 64);

    struct Case {
        const char* name;
        UiQuad quad;
        float share;           ///< expected share of the quad drawn
        glm::ivec2 drawnPixel; ///< a pixel (from the top-left) that must be drawn, or -1
        glm::ivec2 emptyPixel; ///< a pixel that must stay empty, or -1
    };
    auto quad = [](float fill, int method, int origin, bool clockwise, float progress, float dissolve) {
        UiQuad q;
        q.min = {0.0f, 0.0f};
        q.max = {64.0f, 64.0f};
        q.fillAmount = fill;
        q.fillMethod = method;
        q.fillOrigin = origin;
        q.fillClockwise = clockwise;
        q.progress = progress;
        q.dissolve = dissolve;
        return q;
    };
    auto turned = [](UiQuad q) {
        q.min = {0.0f, 28.0f};
        q.max = {64.0f, 36.0f};
        q.rotation = 1.5707963f;
        q.pivot = {32.0f, 32.0f};
        return q;
    };
    const Case cases[] = {
        {"whole", quad(1, 0, 0, true, 1, 0), 1.0f, {32, 32}, {-1, -1}},
        {"horizontal from the right", quad(0.25f, 1, 1, true, 1, 0), 0.25f, {60, 32}, {10, 32}},
        {"vertical from the bottom", quad(0.5f, 2, 0, true, 1, 0), 0.5f, {32, 50}, {32, 10}},
        {"radial quarter clockwise from the top", quad(0.25f, 3, 2, true, 1, 0), 0.25f, {48, 16}, {16, 16}},
        {"radial quarter anticlockwise from the top",
         quad(0.25f, 3, 2, false, 1, 0),
         0.25f,
         {16, 16},
         {48, 16}},
        {"progress 0 shows nothing", quad(1, 0, 0, true, 0, 0), 0.0f, {-1, -1}, {32, 32}},
        {"progress half builds from the bottom", quad(1, 0, 0, true, 0.5f, 0), 0.5f, {32, 60}, {32, 4}},
        {"dissolve 1 shows nothing", quad(1, 0, 0, true, 1, 1), 0.0f, {-1, -1}, {32, 32}},
        {"dissolve half", quad(1, 0, 0, true, 1, 0.5f), 0.5f, {-1, -1}, {-1, -1}},
        // A flat bar turned a quarter about the middle stands upright (a turned knob).
        {"turned a quarter", turned(quad(1, 0, 0, true, 1, 0)), 0.125f, {32, 4}, {4, 32}},
    };
    for (const Case& c : cases) {
        renderer.BeginFrame(size, 0.0f);
        renderer.BeginUi();
        renderer.UiImage(c.quad);
        renderer.EndUi();
        renderer.EndFrame(size);
        Picture pic;
        ASSERT_TRUE(renderer.ReadPixels(pic.rgba, pic.size));
        int drawn = pic.Count({0, 0}, size, {1.0f, 1.0f, 1.0f}, 0.5f);
        // Dissolve draws a warm rim, not white: count everything that is not the black clear colour.
        int notBlack = size.x * size.y - pic.Count({0, 0}, size, {0.0f, 0.0f, 0.0f}, 0.05f);
        int measured = c.quad.dissolve > 0.0f ? notBlack : drawn;
        EXPECT_NEAR(measured / float(size.x * size.y), c.share, 0.12f) << c.name;
        if (c.drawnPixel.x >= 0) {
            EXPECT_GT(pic.At(c.drawnPixel).r, 0.5f) << c.name;
        }
        if (c.emptyPixel.x >= 0) {
            EXPECT_LT(pic.At(c.emptyPixel).r, 0.05f) << c.name;
        }
    }
    // Plain neighbours share a draw call; a filled one gets its own.
    renderer.BeginFrame(size, 0.0f);
    renderer.BeginUi();
    renderer.UiImage(quad(1, 0, 0, true, 1, 0));
    renderer.UiImage(quad(1, 0, 0, true, 1, 0));
    renderer.UiImage(quad(0.5f, 1, 0, true, 1, 0));
    renderer.EndUi();
    EXPECT_EQ(renderer.Stats().drawCalls, 2);
}

} // namespace

namespace {

TEST(ScrollShaderTest, TextureMovesBySpeedTimesTimeAndFadesByBaseAlpha) {
    if (!HasDisplay()) {
        GTEST_SKIP() << "no DISPLAY is set: the shader needs a GL context";
    }
    SdlPlatform platform;
    PlatformSettings settings;
    settings.width = 64;
    settings.height = 64;
    settings.hidden = true;
    std::string error;
    ASSERT_TRUE(platform.Open(settings, error)) << error;
    GlRenderer renderer;
    ASSERT_TRUE(renderer.Init(false, 1, 64, error)) << error;
    GlLighting noFog;
    noFog.shadows = false;
    renderer.SetLighting(noFog);

    // Two texels: black on the left, white on the right, sampled without blending between them.
    const uint8_t texels[] = {0, 0, 0, 255, 255, 255, 255, 255};
    GlTexture texture;
    ASSERT_TRUE(texture.Create(2, 1, GlTexture::Format::Rgba8, texels, false, error)) << error;
    GlMesh quad;
    UploadFullViewQuad(quad);
    DrawItem item;
    item.mesh = &quad;
    item.material.kind = GlShaderKind::Scroll;
    item.material.transparent = true;
    item.material.albedo = &texture;
    item.material.speed = {0.5f, 0.0f};
    CameraView view;
    view.projection = glm::orthoLH_NO(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
    view.background = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    const glm::ivec2 size(64, 64);
    auto draw = [&](float time, float baseAlpha, glm::vec3& left, glm::vec3& right) {
        item.material.baseAlpha = baseAlpha;
        renderer.BeginFrame(size, time);
        renderer.RenderView(view, std::span<const DrawItem>(&item, 1));
        renderer.EndFrame(size);
        Picture pic;
        ASSERT_TRUE(renderer.ReadPixels(pic.rgba, pic.size));
        left = pic.Mean({16, 32}, 3);
        right = pic.Mean({48, 32}, 3);
    };
    glm::vec3 left, right;
    draw(0.0f, 1.0f, left, right);
    EXPECT_LT(left.r, 0.05f);
    EXPECT_GT(right.r, 0.95f);
    // One second at half a texture per second: the halves swap.
    draw(1.0f, 1.0f, left, right);
    EXPECT_GT(left.r, 0.95f);
    EXPECT_LT(right.r, 0.05f);
    // Half the base alpha over the black background.
    draw(1.0f, 0.5f, left, right);
    EXPECT_NEAR(left.r, 0.5f, 0.03f);
}

} // namespace

namespace {

// The fog layer in both contexts: thin where the view looks straight down through it, nearly
// opaque where it grazes it, and gone with no intensity.
TEST(VerticalFogShaderTest, ThickensWhereTheViewGrazesTheLayerInGl33AndGles3) {
    if (!HasDisplay()) {
        GTEST_SKIP() << "no DISPLAY is set: the shader needs a GL context";
    }
    for (bool gles : {false, true}) {
        SCOPED_TRACE(gles ? "GLES 3.0" : "GL 3.3");
        SdlPlatform platform;
        PlatformSettings settings;
        settings.width = 64;
        settings.height = 64;
        settings.hidden = true;
        settings.gles = gles;
        std::string error;
        ASSERT_TRUE(platform.Open(settings, error)) << error;
        GlRenderer renderer;
        ASSERT_TRUE(renderer.Init(gles, 1, 64, error)) << error;
        GlLighting noFog;
        noFog.shadows = false;
        renderer.SetLighting(noFog);
        GlMesh quad;
        UploadFullViewQuad(quad);
        DrawItem item;
        item.mesh = &quad;
        item.material.kind = GlShaderKind::VerticalFog;
        item.material.transparent = true;
        item.material.tint = glm::vec4(1.0f);
        item.material.fogHeight = 1.0f;
        CameraView view;
        view.projection = glm::orthoLH_NO(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
        view.background = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        const glm::ivec2 size(64, 64);
        // The eye position only feeds the fog's view ray: above the layer looks straight down
        // through it (the layer's "down" is world y), level with it grazes it.
        auto brightness = [&](glm::vec3 eye, float intensity) {
            item.material.intensity = intensity;
            view.position = eye;
            renderer.BeginFrame(size, 0.0f);
            renderer.RenderView(view, std::span<const DrawItem>(&item, 1));
            renderer.EndFrame(size);
            Picture pic;
            EXPECT_TRUE(renderer.ReadPixels(pic.rgba, pic.size));
            return pic.Mean({32, 32}, 6).r;
        };
        float down = brightness({0, 20, 1}, 0.3f);
        float grazing = brightness({0, 0, -20}, 0.3f);
        EXPECT_GT(down, 0.1f);
        EXPECT_LT(down, 0.45f);
        EXPECT_GT(grazing, 0.85f);
        EXPECT_LT(brightness({0, 0, -20}, 0.0f), 0.02f);
    }
}

} // namespace
