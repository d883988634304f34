/*
 * Tests how cameras map between screen and world, and how virtual cameras drive the main one. The
 * first half calls a Camera directly and checks its projection, rays, minimum aspect and ordering,
 * with no frame step needed. The second half sets up VirtualCamera objects and steps the world,
 * because the CameraRig subsystem passes the winning pose to the main camera only during a step.
 * The screen size is static state that the fixture resets around each test; the pixel values used
 * here assume the default of 1080 × 1920.
 */
#include "engine/camera/Camera.h"
#include "engine/camera/CameraRig.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/math/Plane.h"
#include "support/TestWorld.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace {

using engine::Camera;
using engine::Screen;
using engine::VirtualCamera;

class CameraTest : public testing_support::TestWorld {
protected:
    // The world must exist before a scene and the rig can be added to it. The screen is reset in
    // case an earlier test changed its size.
    void SetUp() override {
        TestWorld::SetUp();
        Screen::Reset();
        world->CreateScene("T");
        world->AddSubsystem<engine::CameraRig>();
    }
    void TearDown() override {
        TestWorld::TearDown();
        Screen::Reset();
    }
    // The MainCamera tag is what Camera::Main looks for first; cameras without it serve as
    // fallbacks.
    Camera* MakeCamera(const char* name, bool tagMain = false) {
        auto* go = world->CreateObject(name);
        if (tagMain) {
            go->SetTag("MainCamera");
        }
        return go->AddComponent<Camera>();
    }
};

// Compares each component by itself, so the tolerance is per axis and not a distance.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraTest, ScreenWorldScreenRoundTripPerspectiveAndOrthographic) {
    Camera* cam = MakeCamera("Cam");
    cam->GetTransform().SetPosition({3, 5, -7});
    cam->GetTransform().SetEulerAngles({20, 35, 5});
    // An off-centre part of the screen: 648 × 960 pixels with its corner at (108, 384). The three
    // points tested below lie inside it, and a mapping that ignored the viewport would miss them.
    cam->SetViewport({0.1f, 0.2f, 0.6f, 0.5f});
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam->SetOrthographic(ortho);
        for (glm::vec3 screen : {glm::vec3(540, 960, 10), glm::vec3(200, 500, 3), glm::vec3(700, 1300, 55)}) {
            // This local hides the fixture's `world` for the rest of the loop body.
            glm::vec3 world = cam->ScreenToWorldPoint(screen);
            // z is the distance along the camera's forward axis.
            EXPECT_NEAR(glm::dot(world - cam->GetTransform().Position(), cam->GetTransform().Forward()),
                        screen.z, 1e-3f);
            ExpectNear(cam->WorldToScreenPoint(world), screen, 2e-3f);
            // The projection matrix agrees with the analytic mapping.
            glm::vec4 clip = cam->ProjectionMatrix() * cam->ViewMatrix() * glm::vec4(world, 1.0f);
            // PixelRect holds x, y, width and height. Dividing by clip.w gives -1 to 1 across the
            // viewport, so 0 lands in its middle, at x = 108 + 324 = 432.
            glm::vec4 px = cam->PixelRect();
            EXPECT_NEAR(px.x + (clip.x / clip.w + 1) * 0.5f * px.z, screen.x, 0.05f);
            EXPECT_NEAR(px.y + (clip.y / clip.w + 1) * 0.5f * px.w, screen.y, 0.05f);
        }
    }
}

TEST_F(CameraTest, CentreOfScreenLooksAlongForwardAndTopEdgeMatchesFieldOfView) {
    Camera* cam = MakeCamera("Cam");
    glm::vec3 centre = cam->ScreenToWorldPoint({540, 960, 10});
    ExpectNear(centre, {0, 0, 10}, 1e-4f);
    // Top edge at distance d is d * tan(fov / 2) up; y grows upwards on screen.
    glm::vec3 top = cam->ScreenToWorldPoint({540, 1920, 10});
    // Half of the default 60 degree vertical field of view: 10 × tan(30°) is about 5.77.
    EXPECT_NEAR(top.y, 10 * std::tan(glm::radians(30.0f)), 1e-4f);
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(4);
    EXPECT_NEAR(cam->ScreenToWorldPoint({540, 1920, 10}).y, 4.0f, 1e-4f);
    // The orthographic size is half the visible height, so half the width follows from the
    // screen's shape: 4 × 1080 / 1920 = 2.25.
    EXPECT_NEAR(cam->ScreenToWorldPoint({1080, 960, 10}).x, 4.0f * 1080 / 1920, 1e-4f);
}

// A dashboard camera authored for one screen shape keeps its width on taller, narrower screens and
// is unchanged on wider ones; clicks map through the same grown view.
TEST_F(CameraTest, OrthographicMinimumAspectKeepsTheWidthOnNarrowScreens) {
    // `minAspect` is width over height of the viewport, not of the whole screen, and 0 turns the
    // rule off.
    struct Case {
        int width, height;
        float minAspect;
        float halfHeight; // expected, world units
    };
    // The viewport is the lower 30% of the screen; size 2 is half its height.
    const Case cases[] = {
        {540, 960, 1.875f, 2.0f},   // the authored shape: 540 × 288
        {1080, 1920, 1.875f, 2.0f}, // the same shape, denser
        {1200, 1000, 1.875f, 2.0f}, // wider: more to the sides, no change
        {1071, 2379, 1.875f, 2.0f * 1.875f / (1071.0f / (0.3f * 2379.0f))}, // a tall phone
        {1071, 2379, 0.0f, 2.0f},                                           // off
    };
    Camera* cam = MakeCamera("Dashboard");
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(2.0f);
    cam->SetViewport({0.0f, 0.0f, 1.0f, 0.3f});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " min aspect " << c.minAspect);
        // Set before the camera is queried, since the viewport's pixels and aspect derive from the
        // screen size.
        Screen::SetSize(c.width, c.height);
        cam->SetOrthographicMinAspect(c.minAspect);
        EXPECT_NEAR(cam->EffectiveOrthographicSize(), c.halfHeight, 1e-4f);
        glm::vec4 px = cam->PixelRect();
        glm::vec3 right = cam->ScreenToWorldPoint({px.x + px.z, px.y + px.w * 0.5f, 5.0f});
        // On the tall phone this is about 2.5 × 1.5 = 3.75, the authored half width of 2 × 1.875.
        EXPECT_NEAR(right.x, c.halfHeight * cam->Aspect(), 1e-3f);
        // With the rule off, the phone shows a half width of only about 3, so the lower bound does
        // not apply.
        if (c.minAspect > 0.0f) {
            EXPECT_GE(right.x, 2.0f * c.minAspect - 1e-3f) << "at least the authored half width shows";
        }
        // The grown view must be used in both directions, or a click would land beside what is
        // drawn. The tolerance is in pixels for x and y.
        ExpectNear(cam->WorldToScreenPoint(right), {px.x + px.z, px.y + px.w * 0.5f, 5.0f}, 0.05f);
    }
}

TEST_F(CameraTest, ScreenPointToRayHitsGroundPlaneWhereThePointProjects) {
    Camera* cam = MakeCamera("Cam");
    cam->GetTransform().SetPosition({0, 10, -10});
    cam->GetTransform().SetEulerAngles({45, 0, 0});
    engine::Plane ground({0, 1, 0}, {0, 0, 0});
    for (bool ortho : {false, true}) {
        cam->SetOrthographic(ortho);
        for (glm::vec3 target : {glm::vec3(0, 0, 0), glm::vec3(2, 0, 3), glm::vec3(-1.5f, 0, -2)}) {
            glm::vec3 screen = cam->WorldToScreenPoint(target);
            // The projected depth is dropped: the ray gets only the pixel, and the ground plane
            // has to supply the distance.
            engine::Ray ray = cam->ScreenPointToRay(glm::vec2(screen));
            float enter = -1;
            ASSERT_TRUE(ground.Raycast(ray, enter));
            ExpectNear(ray.GetPoint(enter), target, 1e-3f);
        }
    }
}

TEST(PlaneTest, RaycastParallelBehindAndFront) {
    // The arguments are a normal and a point on the plane. The normal has length 2, so distances
    // would come out wrong if it were not normalised.
    engine::Plane p({0, 2, 0}, {0, 1, 0}); // normal normalised, y = 1
    float enter = 99;
    EXPECT_TRUE(p.Raycast(engine::Ray({0, 5, 0}, {0, -1, 0}), enter));
    EXPECT_FLOAT_EQ(enter, 4.0f);
    EXPECT_FALSE(p.Raycast(engine::Ray({0, 5, 0}, {1, 0, 0}), enter));
    // A parallel ray has no distance to report, so `enter` is overwritten with 0 instead of
    // keeping the 99 or an earlier result.
    EXPECT_EQ(enter, 0.0f);
    EXPECT_FALSE(p.Raycast(engine::Ray({0, 5, 0}, {0, 1, 0}), enter));
    // With the plane behind the origin the call returns false but still gives the signed distance,
    // so callers must check the result and not only `enter`.
    EXPECT_FLOAT_EQ(enter, -4.0f);
    // A zero direction does not poison the ray with NaN.
    engine::Ray bad({0, 0, 0}, {0, 0, 0});
    // The fallback direction is +Z.
    EXPECT_EQ(bad.direction, glm::vec3(0, 0, 1));
}

TEST_F(CameraTest, BadSettingsStayFinite) {
    Camera* cam = MakeCamera("Cam");
    const float nan = std::nanf("");
    struct Case {
        float fov, size, nearClip, farClip;
        glm::vec4 viewport;
    };
    // The sets are all zeros, all NaN, negative sizes with the far plane before the near one and a
    // viewport off the screen, and an oversized angle with a tiny size, negative planes and a
    // viewport of no height.
    for (const Case& c : {Case{0, 0, 0, 0, {0, 0, 0, 0}}, Case{nan, nan, nan, nan, {nan, nan, nan, nan}},
                          Case{-30, -2, 5, 1, {2, 2, 1, 1}}, Case{400, 1e-9f, -1, -2, {0, 0, 1, 0}}}) {
        cam->SetFieldOfView(c.fov);
        cam->SetOrthographicSize(c.size);
        cam->SetClipPlanes(c.nearClip, c.farClip);
        cam->SetViewport(c.viewport);
        for (bool ortho : {false, true}) {
            cam->SetOrthographic(ortho);
            // Only finiteness is checked, because these settings have no meaningful exact answer.
            // One NaN or infinity here would spread through anything computed from it.
            glm::vec3 w = cam->ScreenToWorldPoint({100, 100, 5});
            glm::vec3 s = cam->WorldToScreenPoint({1, 2, 3});
            engine::Ray r = cam->ScreenPointToRay({100, 100});
            glm::mat4 m = cam->ProjectionMatrix() * cam->ViewMatrix();
            for (float v : {w.x, w.y, w.z, s.x, s.y, s.z, r.origin.x, r.direction.z, m[0][0], m[1][1],
                            m[2][2], m[3][2]}) {
                EXPECT_TRUE(std::isfinite(v));
            }
        }
    }
}

TEST_F(CameraTest, MainPrefersTaggedCameraAndAllCamerasSortByDepth) {
    Camera* a = MakeCamera("A");
    Camera* b = MakeCamera("B", true);
    Camera* c = MakeCamera("C");
    a->SetDepth(5);
    b->SetDepth(-1);
    c->SetDepth(0);
    EXPECT_EQ(Camera::Main(), b);
    // Ascending by depth: -1, 0, 5, which differs from the order of creation.
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{b, c, a}));
    b->SetEnabled(false);
    // `a` wins although `c` has the lower depth, so the fallback does not follow the depth order.
    EXPECT_EQ(Camera::Main(), a); // first enabled
    // Destroyed at once, so `a` dangles from here on and is not used again. The lists below must
    // already be without it.
    world->DestroyImmediate(&a->GetGameObject());
    EXPECT_EQ(Camera::Main(), c);
    // The disabled `b` still exists but is left out.
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{c}));
}

TEST_F(CameraTest, MainCameraTakesPoseOfHighestPriorityVirtualCamera) {
    Camera* cam = MakeCamera("Main", true);
    auto* low = world->CreateObject("Low")->AddComponent<VirtualCamera>();
    auto* high = world->CreateObject("High")->AddComponent<VirtualCamera>();
    low->SetPriority(5);
    high->SetPriority(20);
    low->GetTransform().SetPosition({1, 1, 1});
    high->GetTransform().SetPosition({4, 5, 6});
    high->GetTransform().SetEulerAngles({10, 20, 0});
    Step();
    ExpectNear(cam->GetTransform().Position(), {4, 5, 6}, 1e-5f);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(cam->GetTransform().Rotation(), high->GetTransform().Rotation())), 1.0f,
                1e-6f);
    high->SetEnabled(false);
    Step();
    // One step is enough because neither virtual camera was given a blend time, so the switch is a
    // cut.
    ExpectNear(cam->GetTransform().Position(), {1, 1, 1}, 1e-5f);
}

TEST_F(CameraTest, SwitchBlendsOverTheNewCameraBlendTimeAndAnInterruptedBlendStartsFromWhereItWas) {
    Camera* cam = MakeCamera("Main", true);
    auto* chase = world->CreateObject("Chase")->AddComponent<VirtualCamera>();
    auto* framing = world->CreateObject("Framing")->AddComponent<VirtualCamera>();
    chase->SetPriority(10);
    framing->SetPriority(0);
    chase->GetTransform().SetPosition({0, 0, 0});
    framing->GetTransform().SetPosition({0, 30, 0});
    framing->GetTransform().SetEulerAngles({60, 0, 0});
    // The blend time belongs to the camera being switched to: 0.5 s going to the framing camera, 1
    // s going back to the chase camera.
    framing->SetBlendTime(0.5f);
    chase->SetBlendTime(1.0f);
    Step();
    ExpectNear(cam->GetTransform().Position(), {0, 0, 0}, 1e-5f); // the first live camera is a cut
    framing->SetPriority(20);
    // A step is 1/60 s, so 15 of them are 0.25 s.
    for (int i = 0; i < 15; ++i) { // half of 0.5 s
        Step();
    }
    auto* rig = world->GetSubsystem<engine::CameraRig>();
    EXPECT_TRUE(rig->IsBlending());
    // Smoothstep at one half is one half, so 30 × 0.5 = 15. The margin covers a blend that is a
    // frame off.
    EXPECT_NEAR(cam->GetTransform().Position().y, 15.0f, 0.6f) << "halfway, and eased (smoothstep)";
    // The two poses differ only in pitch, so the total rotation angle can be read as the pitch,
    // half of 60 degrees here.
    float pitch = glm::degrees(glm::angle(cam->GetTransform().Rotation()));
    EXPECT_NEAR(pitch, 30.0f, 2.0f);
    // Back to the chase camera before the blend ends: continuous, no jump to either end.
    glm::vec3 before = cam->GetTransform().Position();
    framing->SetPriority(0);
    Step();
    // The new blend starts from the pose the camera had reached, and the easing makes its first
    // step tiny. Starting from the framing camera's own pose would jump to about 30 instead.
    EXPECT_NEAR(cam->GetTransform().Position().y, before.y, 0.5f);
    // With the step above this makes 62, just over the 60 steps that the chase camera's 1 s needs.
    for (int i = 0; i < 61; ++i) {
        Step();
    }
    EXPECT_FALSE(rig->IsBlending());
    ExpectNear(cam->GetTransform().Position(), {0, 0, 0}, 1e-4f);
    // A camera without a blend time cuts.
    framing->SetBlendTime(0.0f);
    framing->SetPriority(20);
    Step();
    ExpectNear(cam->GetTransform().Position(), {0, 30, 0}, 1e-4f);
}

TEST_F(CameraTest, DampedFollowConvergesAndClearedTargetLeavesCameraInPlace) {
    Camera* cam = MakeCamera("Main", true);
    auto* target = world->CreateObject("Car");
    auto* vcam = world->CreateObject("Vcam")->AddComponent<VirtualCamera>();
    vcam->SetFollow(&target->GetTransform());
    vcam->SetFollowOffset({0, 5, -8});
    vcam->SetDamping({0.5f, 0.5f, 0.5f});
    target->GetTransform().SetPosition({10, 0, 20});
    Step();
    // Target plus offset: (10, 0, 20) + (0, 5, -8).
    glm::vec3 goal(10, 5, 12);
    float firstGap = glm::length(cam->GetTransform().Position() - goal);
    EXPECT_GT(firstGap, 1.0f); // damped: not there after one frame
    StepSeconds(0.5);
    // After the damping time about 1% of the original gap is left.
    EXPECT_LT(glm::length(cam->GetTransform().Position() - goal), 0.02f * glm::length(goal));
    StepSeconds(2.0);
    ExpectNear(cam->GetTransform().Position(), goal, 1e-3f);

    // Rigid follow tracks exactly.
    vcam->SetDamping({0, 0, 0});
    target->GetTransform().SetPosition({-3, 1, 2});
    Step();
    ExpectNear(cam->GetTransform().Position(), {-3, 6, -6}, 1e-5f);

    // Looking at the target from the followed position.
    vcam->SetLookAt(&target->GetTransform());
    Step();
    // The expected direction is target minus camera: (-3, 1, 2) - (-3, 6, -6) = (0, -5, 8).
    EXPECT_NEAR(glm::dot(cam->GetTransform().Forward(), glm::normalize(glm::vec3(0, -5, 8))), 1.0f, 1e-5f);

    vcam->SetFollow(nullptr);
    vcam->SetLookAt(nullptr);
    // Moved far away so that any following left over would show at once.
    target->GetTransform().SetPosition({100, 100, 100});
    Step(10);
    ExpectNear(cam->GetTransform().Position(), {-3, 6, -6}, 1e-5f);
    // A destroyed target behaves the same.
    vcam->SetFollow(&target->GetTransform());
    // No step runs between setting the target and destroying it, so the rig first meets the target
    // when it is already gone.
    world->DestroyImmediate(target);
    Step(3);
    ExpectNear(cam->GetTransform().Position(), {-3, 6, -6}, 1e-5f);
}

TEST_F(CameraTest, HeadingFollowStaysBehindATurningTargetAndKeepsItsLastHeadingWhenPointingUp) {
    Camera* cam = MakeCamera("Main", true);
    auto* target = world->CreateObject("Car");
    auto* vcam = world->CreateObject("Vcam")->AddComponent<VirtualCamera>();
    vcam->SetFollow(&target->GetTransform());
    vcam->SetFollowOffset({0, 5, -8});
    vcam->SetFollowSpace(VirtualCamera::FollowSpace::TargetHeading);
    target->GetTransform().SetPosition({10, 0, 20});

    // The cases form a sequence and their order matters: the one pointing straight up expects the
    // heading left by the case before it.
    struct Case {
        glm::vec3 euler;
        glm::vec3 expected;
    };
    // Heading +Z keeps the offset as given; +X puts the camera at -X; pitch and roll change nothing;
    // straight up keeps the heading before it (+X).
    for (Case c :
         {Case{{0, 0, 0}, {10, 5, 12}}, Case{{0, 90, 0}, {2, 5, 20}}, Case{{-30, 90, 20}, {2, 5, 20}},
          Case{{-90, 0, 0}, {2, 5, 20}}, Case{{0, 180, 0}, {10, 5, 28}}}) {
        // With a yaw of 90 degrees the offset (0, 5, -8) turns into (-8, 5, 0), so the camera
        // belongs at (2, 5, 20). At 180 degrees it turns into (0, 5, 8), giving (10, 5, 28).
        target->GetTransform().SetEulerAngles(c.euler);
        Step();
        ExpectNear(cam->GetTransform().Position(), c.expected, 1e-4f);
    }
}

TEST_F(CameraTest, NoiseGainZeroIsStillAndLargerGainShakesMore) {
    Camera* cam = MakeCamera("Main", true);
    auto* vcam = world->CreateObject("Vcam")->AddComponent<VirtualCamera>();
    vcam->GetTransform().SetPosition({1, 2, 3});
    const glm::quat rest = vcam->GetTransform().Rotation();

    // Returns the largest shift and the largest turn from rest over 120 steps, or 2 s. The peak is
    // used because the shake may be near zero in any single frame.
    auto maxOffset = [&](float gain) {
        vcam->SetAmplitudeGain(gain);
        float maxPos = 0, maxAngle = 0;
        for (int i = 0; i < 120; ++i) {
            Step();
            maxPos = std::max(maxPos, glm::length(cam->GetTransform().Position() - glm::vec3(1, 2, 3)));
            // Undoing the rest rotation leaves only what the shake added.
            maxAngle = std::max(maxAngle, glm::angle(glm::inverse(rest) * cam->GetTransform().Rotation()));
        }
        return std::pair{maxPos, maxAngle};
    };
    auto [p0, a0] = maxOffset(0.0f);
    // Exact zeros: at gain 0 the pose must pass through untouched, not merely with a very small
    // shake.
    EXPECT_EQ(p0, 0.0f);
    EXPECT_EQ(a0, 0.0f);
    EXPECT_EQ(cam->GetTransform().Position(), glm::vec3(1, 2, 3));
    auto [p1, a1] = maxOffset(1.0f);
    auto [p3, a3] = maxOffset(3.0f);
    EXPECT_GT(p1, 0.0f);
    EXPECT_GT(a1, 0.0f);
    // The two runs cover different stretches of time, so only the order of the peaks is checked,
    // not a ratio of 3.
    EXPECT_GT(p3, p1);
    EXPECT_GT(a3, a1);
    // The shake never moves the virtual camera itself.
    EXPECT_EQ(vcam->GetTransform().Position(), glm::vec3(1, 2, 3));
}

} // namespace
