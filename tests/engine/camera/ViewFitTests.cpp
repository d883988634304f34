/*
 * Runs FitPointsInView on sets of world points and checks the camera position it returns by
 * projecting the points through a real Camera. The first test goes from screen size to camera, to
 * fit settings, to placed camera, and then compares the projected points with pixel bounds worked
 * out by hand from the same settings. The second test feeds settings with no usable view and
 * expects false with the output position untouched. The screen size is static state shared with
 * the camera, so the fixture resets it after each test.
 */
#include "engine/camera/Camera.h"
#include "engine/camera/ViewFit.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "support/TestWorld.h"

#include <algorithm>
#include <vector>

namespace {

using engine::Screen;
using engine::ViewFitSettings;

class ViewFitTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        world->CreateScene("T");
    }
    void TearDown() override {
        TestWorld::TearDown();
        Screen::Reset();
    }
};

// Each fit is checked through a real camera placed where the fit says: every point projects inside
// the free rectangle less its margin, and the fit is tight (some point touches that inner edge).
TEST_F(ViewFitTest, PointsLandInsideTheFreeRectAndTouchItsEdge) {
    struct Case {
        const char* name;
        int width, height;
        glm::vec3 euler;
        glm::vec4 free;
        float margin;
        float nearDepth;
        std::vector<glm::vec3> points;
    };
    const std::vector<Case> cases = {
        {"portrait, along the span",
         540,
         960,
         {58, 0, 0},
         {0, 0.26f, 1, 0.64f},
         0.06f,
         0.0f,
         {{0, 0, 16}, {0, 0, 31.5f}, {0, 0, 39.5f}}},
        {"landscape, across the span",
         960,
         540,
         {58, 0, 0},
         {0, 0.26f, 1, 0.62f},
         0.06f,
         0.0f,
         {{-12, 0, 20}, {14, 2, 21}, {0, 3, 24}}},
        {"tall phone, turned, high and low",
         720,
         1600,
         {40, 63, 0},
         {0.1f, 0.3f, 0.8f, 0.6f},
         0.1f,
         0.0f,
         {{0, 3, 24}, {16, 0, 24}, {16, 0, 32}, {5, 8, 28}}},
        {"one point, kept at a distance", 1080, 1920, {30, 10, 0}, {0, 0, 1, 1}, 0.0f, 12.0f, {{3, 1, 4}}},
        {"points in a line along the view",
         540,
         960,
         {0, 0, 0},
         {0, 0, 1, 1},
         0.0f,
         4.0f,
         {{0, 0, 5}, {0, 0, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The size has to be set before Aspect() is read below, so that the fit and the projection
        // work from the same screen.
        Screen::SetSize(c.width, c.height);
        auto* camera = world->CreateObject(c.name)->AddComponent<engine::Camera>();
        camera->SetFieldOfView(55.0f);
        ViewFitSettings s;
        // The fit is told the same angle the camera was given. If the two differed, the projected
        // points would miss the bounds although the fit was right.
        s.verticalFieldOfView = 55.0f;
        s.aspect = camera->Aspect();
        s.freeRect = c.free;
        s.margin = c.margin;
        s.nearDepth = c.nearDepth;
        glm::quat rotation = engine::Transform::EulerToQuat(c.euler);
        glm::vec3 position{0.0f};
        ASSERT_TRUE(engine::FitPointsInView(c.points.data(), c.points.size(), rotation, s, position));
        camera->GetTransform().SetPositionAndRotation(position, rotation);
        // The margin is a fraction of the free rectangle, not of the screen. In the first case y0
        // is (0.26 + 0.64 * 0.06) * 960, about 286.5, and y1 is (0.26 + 0.64 * 0.94) * 960, about
        // 827.1.
        const float x0 = (c.free.x + c.free.z * c.margin) * c.width;
        const float x1 = (c.free.x + c.free.z * (1 - c.margin)) * c.width;
        const float y0 = (c.free.y + c.free.w * c.margin) * c.height;
        const float y1 = (c.free.y + c.free.w * (1 - c.margin)) * c.height;
        // Ends as the smallest gap between any point and any of the four inner edges; near zero
        // means the fit is tight.
        float slack = 1e9f;
        for (const glm::vec3& p : c.points) {
            glm::vec3 screen = camera->WorldToScreenPoint(p);
            EXPECT_GE(screen.z, c.nearDepth - 1e-3f);
            EXPECT_GE(screen.x, x0 - 0.5f);
            EXPECT_LE(screen.x, x1 + 0.5f);
            EXPECT_GE(screen.y, y0 - 0.5f);
            EXPECT_LE(screen.y, y1 + 0.5f);
            slack = std::min({slack, screen.x - x0, x1 - screen.x, screen.y - y0, y1 - screen.y});
        }
        // With no minimum depth the frame alone limits how close the camera comes, so some point
        // must touch an edge. With one, the points may sit well inside the frame, and the nearest
        // point's depth is what must be tight.
        if (c.nearDepth == 0.0f) {
            EXPECT_LT(slack, 0.5f) << "a looser fit than needed";
        } else {
            float nearest = 1e9f;
            for (const glm::vec3& p : c.points) {
                nearest = std::min(nearest, camera->WorldToScreenPoint(p).z);
            }
            EXPECT_NEAR(nearest, c.nearDepth, 1e-3f) << "as close as the distance allows";
        }
    }
}

TEST_F(ViewFitTest, RefusesSettingsThatLeaveNoView) {
    const glm::vec3 point{1, 2, 3};
    const glm::quat rotation{1, 0, 0, 0};
    ViewFitSettings good;
    // An arbitrary value that a refused call must not overwrite, checked once after all the
    // refusals.
    glm::vec3 position{7, 7, 7};
    EXPECT_FALSE(engine::FitPointsInView(&point, 0, rotation, good, position)) << "no points";
    ViewFitSettings noArea = good;
    noArea.freeRect = {0, 0.5f, 1, 0};
    ViewFitSettings wideMargin = good;
    // Half taken from each side leaves 1 - 2 * 0.5 = 0 of the rectangle.
    wideMargin.margin = 0.5f;
    ViewFitSettings flatFov = good;
    flatFov.verticalFieldOfView = 180.0f;
    ViewFitSettings nanAspect = good;
    // Comparisons with NaN are false, so a plain "aspect <= 0" check would let it through.
    nanAspect.aspect = NAN;
    for (const ViewFitSettings& bad : {noArea, wideMargin, flatFov, nanAspect}) {
        EXPECT_FALSE(engine::FitPointsInView(&point, 1, rotation, bad, position));
    }
    EXPECT_EQ(position, glm::vec3(7, 7, 7)) << "left alone";
}

} // namespace
