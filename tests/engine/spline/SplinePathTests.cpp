/*
 * Drives SplinePath through a simulated world: points are set on a component, then length,
 * position, rotation and closest distance are queried and compared with known geometry. Points are
 * local to the object and answers are in world space, so moving, turning or scaling the object or
 * its parent must show up in the next query. A distance first goes through an end mode (clamp,
 * wrap or bounce) and only then becomes a place on the path. The last tests load the component
 * from prefab text in a temporary folder, which pins the field names that content relies on.
 */
#include "engine/content/AssetDatabase.h"
#include "engine/content/FieldTraits.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/spline/SplinePath.h"
#include "engine/spline/SplineSampler.h"
#include "support/TestWorld.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Works per axis, so a failure shows which component is off. The failure is reported at these
// lines and not at the caller, which is why table-driven tests add a SCOPED_TRACE for each row.
void ExpectNear(const glm::vec3& got, const glm::vec3& want, float tol) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool IsFinite(const glm::quat& q) {
    return std::isfinite(q.x + q.y + q.z + q.w);
}

// Spaces the points evenly by angle from (radius, 0, 0) to (0, 0, radius). Needs at least two, as
// points - 1 is the divisor; seven give steps of 15 degrees.
std::vector<glm::vec3> QuarterCircle(float radius, int points) {
    std::vector<glm::vec3> pts;
    for (int i = 0; i < points; ++i) {
        float a = float(i) / float(points - 1) * std::numbers::pi_v<float> * 0.5f;
        pts.push_back({radius * std::cos(a), 0.0f, radius * std::sin(a)});
    }
    return pts;
}

class SplinePathTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        world->CreateScene("Paths");
        object = world->CreateObject("Road");
        path = object->AddComponent<SplinePath>();
    }
    GameObject* object = nullptr;
    SplinePath* path = nullptr;
};

TEST_F(SplinePathTest, StraightTwoPointPathIsTheSegmentBetweenThem) {
    path->SetPoints({{0, 0, 0}, {3, 4, 0}});
    EXPECT_NEAR(path->Length(), 5.0f, 1e-4f);
    ExpectNear(path->GetPointAtDistance(2.5f, PathEndMode::Stop), {1.5f, 2.0f, 0.0f}, 1e-4f);
    ExpectNear(path->GetPointAtDistance(5.0f, PathEndMode::Stop), {3, 4, 0}, 1e-5f);
}

TEST_F(SplinePathTest, RotationLooksAlongTheTangentWithWorldUp) {
    path->SetPoints({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
    for (float d : {0.0f, 3.0f, 10.0f}) {
        glm::quat q = path->GetRotationAtDistance(d, PathEndMode::Stop);
        ExpectNear(q * glm::vec3(0, 0, 1), {1, 0, 0}, 1e-4f);
        ExpectNear(q * glm::vec3(0, 1, 0), {0, 1, 0}, 1e-4f);
    }
    // On a climbing, turning path the forward follows the tangent and up stays as level as it can.
    path->SetPoints({{0, 0, 0}, {0, 5, 10}});
    glm::quat q = path->GetRotationAtDistance(3.0f, PathEndMode::Stop);
    ExpectNear(q * glm::vec3(0, 0, 1), glm::normalize(glm::vec3(0, 5, 10)), 1e-4f);
    // On a slope the up axis has to lean back, so it no longer equals (0, 1, 0). A right axis
    // without a vertical part is what shows that the path does not roll.
    EXPECT_NEAR((q * glm::vec3(1, 0, 0)).y, 0.0f, 1e-5f) << "no roll";
}

TEST_F(SplinePathTest, EndModesMapDistancesOntoThePath) {
    path->SetPoints({{0, 0, 0}, {10, 0, 0}});
    // The path starts at 0 and runs 10 along x, so the expected x is the mapped distance. Stop
    // clamps; Loop keeps the remainder by 10, so -3 gives 7 and 20 gives 0; Reverse repeats every
    // 20 and comes back in the second half, so 13 gives 20 - 13 = 7. NaN counts as the start.
    // Whole turns drop out of large distances: 10013 leaves 13, hence 7.
    struct Case {
        PathEndMode mode;
        float distance;
        float expectedX;
    } cases[] = {
        {PathEndMode::Stop, -3, 0},        {PathEndMode::Stop, 13, 10},   {PathEndMode::Stop, 4, 4},
        {PathEndMode::Loop, 13, 3},        {PathEndMode::Loop, -3, 7},    {PathEndMode::Loop, 20, 0},
        {PathEndMode::Reverse, 13, 7},     {PathEndMode::Reverse, 23, 3}, {PathEndMode::Reverse, -3, 3},
        {PathEndMode::Reverse, 20, 0},     {PathEndMode::Stop, NaN, 0},   {PathEndMode::Loop, NaN, 0},
        {PathEndMode::Stop, INFINITY, 10}, {PathEndMode::Loop, 10003, 3}, {PathEndMode::Reverse, 10013, 7},
        {PathEndMode::Loop, -10003, 7},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " distance " << c.distance);
        glm::vec3 p = path->GetPointAtDistance(c.distance, c.mode);
        EXPECT_NEAR(p.x, c.expectedX, 1e-3f);
        EXPECT_TRUE(IsFinite(path->GetRotationAtDistance(c.distance, c.mode)));
    }
}

TEST_F(SplinePathTest, ClosedPathJoinsItsEnds) {
    std::vector<glm::vec3> square = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    path->SetPoints(square);
    float open = path->Length();
    path->SetClosed(true);
    float closed = path->Length();
    EXPECT_GT(closed, open + 9.0f) << "the closing side adds about 10";
    ExpectNear(path->GetPointAtDistance(closed, PathEndMode::Stop), square[0], 1e-4f);
    ExpectNear(path->GetPointAtDistance(closed + 0.01f, PathEndMode::Loop),
               path->GetPointAtDistance(0.01f, PathEndMode::Loop), 1e-4f);
    // Rotation runs on smoothly through the join.
    glm::quat before = path->GetRotationAtDistance(closed - 0.01f, PathEndMode::Loop);
    glm::quat after = path->GetRotationAtDistance(0.01f, PathEndMode::Loop);
    // The absolute value is needed because q and -q are the same rotation. A dot product of 0.999
    // allows a turn of about 5 degrees across the join.
    EXPECT_GT(std::abs(glm::dot(before, after)), 0.999f);
}

TEST_F(SplinePathTest, ClosestDistanceOnAQuarterCircle) {
    path->SetPoints(QuarterCircle(10, 7));
    const float length = path->Length();
    EXPECT_NEAR(length, 10 * std::numbers::pi_v<float> / 2, 0.05f);
    // By symmetry the point on the 45° ray lies half way along. From inside the bend two sample
    // chords tie there, so the answer may sit a little way along either of them.
    const float a = std::numbers::pi_v<float> / 4;
    // The height of 3 is at right angles to the plane of the path, so it adds equally to the
    // squared distance of every candidate and must not shift the answer.
    EXPECT_NEAR(path->GetClosestDistanceAlongPath({15 * std::cos(a), 3.0f, 15 * std::sin(a)}), length / 2,
                1e-3f);
    EXPECT_NEAR(path->GetClosestDistanceAlongPath({8 * std::cos(a), 3.0f, 8 * std::sin(a)}), length / 2,
                0.05f);
    // The arc begins at (10, 0, 0), which is nearest from here, so the answer stops at 0 instead
    // of going negative.
    EXPECT_NEAR(path->GetClosestDistanceAlongPath({20, 0, -5}), 0.0f, 1e-4f) << "beyond the start";
    EXPECT_NEAR(path->GetClosestDistanceAlongPath({-5, 0, 20}), length, 1e-4f) << "beyond the end";
}

TEST_F(SplinePathTest, ClosestDistanceFindsWhatAnExhaustiveWalkFinds) {
    // A tangled path whose pieces pass close to each other, so a coarse pass alone would pick
    // the wrong stretch.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-10.0f, 10.0f);
    std::vector<glm::vec3> tangle;
    for (int i = 0; i < 30; ++i) {
        tangle.push_back({coord(rng), coord(rng) * 0.1f, coord(rng)});
    }
    for (const auto& points : {QuarterCircle(10, 7), tangle}) {
        path->SetPoints(points);
        const float length = path->Length();
        for (int i = 0; i < 40; ++i) {
            glm::vec3 q(coord(rng) * 1.2f, coord(rng) * 0.2f, coord(rng) * 1.2f);
            float found = path->GetClosestDistanceAlongPath(q);
            // The gaps are compared and not the distances along the path, because two stretches
            // can be equally near and either answer is then right.
            float foundGap = glm::length(path->GetPointAtDistance(found, PathEndMode::Stop) - q);
            float bestGap = INFINITY;
            // The walk can itself miss the true minimum by up to 0.025 along the path, so it only
            // gives an upper bound: the found gap may be smaller than it but not larger.
            for (float d = 0; d <= length; d += 0.05f) {
                bestGap = std::min(bestGap, glm::length(path->GetPointAtDistance(d, PathEndMode::Stop) - q));
            }
            EXPECT_LE(foundGap, bestGap + 1e-4f) << "query " << q.x << ", " << q.y << ", " << q.z;
        }
    }
}

TEST_F(SplinePathTest, MovingTheObjectOrItsParentMovesThePath) {
    path->SetPoints({{0, 0, 0}, {0, 0, 10}});
    ExpectNear(path->GetPointAtDistance(10, PathEndMode::Stop), {0, 0, 10}, 1e-4f);

    object->GetTransform().SetPosition({5, 0, 0});
    object->GetTransform().SetLocalEulerAngles({0, 90, 0}); // local +Z now runs along world +X
    // The path has to notice the move without relying on this flag, or it would go on answering
    // from the old pose.
    object->GetTransform().ClearChanged();                  // someone else consumed the change flag
    ExpectNear(path->GetPointAtDistance(10, PathEndMode::Stop), {15, 0, 0}, 1e-4f);
    ExpectNear(path->GetRotationAtDistance(4, PathEndMode::Stop) * glm::vec3(0, 0, 1), {1, 0, 0}, 1e-4f);
    EXPECT_NEAR(path->GetClosestDistanceAlongPath({12, 1, 0}), 7.0f, 1e-4f);

    // Rolled about the path's own direction: the path stays put and up still points at the sky.
    object->GetTransform().SetLocalEulerAngles({0, 90, 30});
    ExpectNear(path->GetPointAtDistance(10, PathEndMode::Stop), {15, 0, 0}, 1e-4f);
    ExpectNear(path->GetRotationAtDistance(4, PathEndMode::Stop) * glm::vec3(0, 1, 0), {0, 1, 0}, 1e-4f);
    object->GetTransform().SetLocalEulerAngles({0, 90, 0});

    GameObject* parent = world->CreateObject("Parent");
    object->GetTransform().SetParent(&parent->GetTransform(), true);
    // Once the parent moves and doubles, the object's (5, 0, 0) becomes (10, 2, 0) and the 10
    // units of path become 20. The object itself is not touched, so the change must be seen
    // through the parent.
    parent->GetTransform().SetPosition({0, 2, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    ExpectNear(path->GetPointAtDistance(0, PathEndMode::Stop), {10, 2, 0}, 1e-4f);
    EXPECT_NEAR(path->Length(), 20.0f, 1e-3f) << "distances are world units";
}

TEST_F(SplinePathTest, FewerThanTwoDistinctPointsFallBackWithoutNaN) {
    object->GetTransform().SetPosition({1, 2, 3});
    struct Case {
        const char* name;
        std::vector<glm::vec3> points;
        // Where queries land: the object's position (1, 2, 3) with no points, otherwise that plus
        // the one usable local point (1, 0, 0), which gives (2, 2, 3). The point with a NaN is
        // left out.
        glm::vec3 expected;
    } cases[] = {
        {"none", {}, {1, 2, 3}},
        {"one", {{1, 0, 0}}, {2, 2, 3}},
        {"two coincident", {{1, 0, 0}, {1, 0, 0}}, {2, 2, 3}},
        {"non-finite", {{1, 0, 0}, {NaN, 0, 0}}, {2, 2, 3}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        logs.lines.clear();
        path->SetPoints(c.points);
        for (PathEndMode mode : {PathEndMode::Loop, PathEndMode::Reverse, PathEndMode::Stop}) {
            for (float d : {0.0f, 5.0f, -5.0f, NaN}) {
                ExpectNear(path->GetPointAtDistance(d, mode), c.expected, 1e-5f);
                glm::quat q = path->GetRotationAtDistance(d, mode);
                EXPECT_EQ(q, glm::quat(1, 0, 0, 0));
            }
        }
        EXPECT_EQ(path->Length(), 0.0f);
        EXPECT_EQ(path->GetClosestDistanceAlongPath({9, 9, 9}), 0.0f);
        size_t warnings = 0;
        for (auto& line : logs.lines) {
            warnings += line.level == LogLevel::Warning;
        }
        // Each row makes 26 queries: 3 modes by 4 distances by 2 calls, plus length and closest
        // distance. One warning per row also means that new points bring a new warning.
        EXPECT_EQ(warnings, 1u) << "warned once, not per query";
    }
}

TEST_F(SplinePathTest, RepeatedPointsInsideAPathChangeNothing) {
    std::vector<glm::vec3> clean = {{0, 0, 0}, {5, 0, 2}, {10, 0, 0}, {15, 0, 3}};
    path->SetPoints(clean);
    float length = path->Length();
    glm::vec3 mid = path->GetPointAtDistance(length * 0.4f, PathEndMode::Stop);
    // Repeats sit at the start, in the middle and at the end: each would make a piece of length
    // zero, which has no direction and invites a division by zero.
    path->SetPoints(
        {{0, 0, 0}, {0, 0, 0}, {5, 0, 2}, {5, 0, 2}, {5, 0, 2}, {10, 0, 0}, {15, 0, 3}, {15, 0, 3}});
    EXPECT_NEAR(path->Length(), length, 1e-4f);
    ExpectNear(path->GetPointAtDistance(length * 0.4f, PathEndMode::Stop), mid, 1e-4f);
    for (float d = 0; d <= length; d += 0.25f) {
        ASSERT_TRUE(IsFinite(path->GetPointAtDistance(d, PathEndMode::Stop)));
        ASSERT_TRUE(IsFinite(path->GetRotationAtDistance(d, PathEndMode::Stop)));
    }
    // A scale of zero squeezes the whole path onto one point: still no NaN.
    object->GetTransform().SetLocalScale(glm::vec3(0.0f));
    EXPECT_EQ(path->Length(), 0.0f);
    EXPECT_TRUE(IsFinite(path->GetRotationAtDistance(1, PathEndMode::Loop)));
    EXPECT_TRUE(IsFinite(path->GetPointAtDistance(1, PathEndMode::Reverse)));
}

TEST_F(SplinePathTest, SettingPointsRaisesTheChangeEvent) {
    int raised = 0;
    Subscription sub = path->OnPathChanged.Subscribe([&](SplinePath* sender, const EventArgs&) {
        EXPECT_EQ(sender, path);
        EXPECT_NEAR(sender->Length(), 7.0f, 1e-4f) << "queries inside the handler see the new points";
        ++raised;
    });
    path->SetPoints({{0, 0, 0}, {7, 0, 0}});
    EXPECT_EQ(raised, 1);
    object->GetTransform().SetPosition({1, 0, 0});
    // A listener that keeps world positions therefore has to watch the transform itself.
    EXPECT_EQ(raised, 1) << "moving the object is not a change of the path";
}

TEST_F(SplinePathTest, SamplerSpacesPosesEvenlyIncludingBothEnds) {
    path->SetPoints({{0, 0, 0}, {10, 0, 0}});
    std::vector<SplineSample> samples = SampleSplineEvenly(*path, 5);
    ASSERT_EQ(samples.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(samples[i].distance, 2.5f * i, 1e-4f);
        ExpectNear(samples[i].position, {2.5f * i, 0, 0}, 1e-4f);
        ExpectNear(samples[i].rotation * glm::vec3(0, 0, 1), {1, 0, 0}, 1e-4f);
    }
    // With one sample there are no gaps, so a spacing of length / (count - 1) has no meaning and
    // this count needs its own case.
    EXPECT_EQ(SampleSplineEvenly(*path, 1).size(), 1u);
    EXPECT_TRUE(SampleSplineEvenly(*path, 0).empty());
}

TEST_F(SplinePathTest, StraightSegmentsAreExactBetweenThePoints) {
    // A 3-4-5 right angle, then 12 more straight ahead: every distance lands on a segment exactly.
    path->SetStraight(true);
    path->SetPoints({{0, 0, 0}, {3, 0, 4}, {3, 0, 16}});
    EXPECT_FLOAT_EQ(path->Length(), 17.0f);
    struct Case {
        float distance;
        glm::vec3 point;
        glm::vec3 facing;
    };
    // The facing (0.6, 0, 0.8) is (3, 0, 4) divided by 5. At 4.999 the point is that times 4.999,
    // giving (2.9994, 0, 3.9992); a tiny step later, at 5, the facing belongs to the next segment.
    const Case cases[] = {
        {0.0f, {0, 0, 0}, {0.6f, 0, 0.8f}},
        {2.5f, {1.5f, 0, 2}, {0.6f, 0, 0.8f}},
        {4.999f, {2.9994f, 0, 3.9992f}, {0.6f, 0, 0.8f}}, // still facing the first segment
        {5.0f, {3, 0, 4}, {0, 0, 1}},                     // the corner turns at once
        {11.0f, {3, 0, 10}, {0, 0, 1}},
        {17.0f, {3, 0, 16}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        glm::vec3 p;
        glm::quat q;
        path->GetPoseAtDistance(c.distance, PathEndMode::Stop, p, q);
        ExpectNear(p, c.point, 1e-4f);
        ExpectNear(q * glm::vec3(0, 0, 1), c.facing, 1e-4f);
        ExpectNear(q * glm::vec3(0, 1, 0), {0, 1, 0}, 1e-4f);
    }
    // The closest point of a point off a corner is the corner, not a rounded curve near it.
    ExpectNear(path->GetClosestPointOnPath({10, 0, 2}), {3, 0, 4}, 1e-4f);

    // Closed: the way back from the last point to the first counts too (12 + 5 + 16 more).
    path->SetClosed(true);
    EXPECT_FLOAT_EQ(path->Length(), 17.0f + std::sqrt(9.0f + 256.0f));
    ExpectNear(path->GetPointAtDistance(path->Length(), PathEndMode::Stop), {0, 0, 0}, 1e-4f);

    // Back to a curve: the same points now bend smoothly, so the path is longer than its chords.
    path->SetStraight(false);
    path->SetClosed(false);
    EXPECT_GT(path->Length(), 17.0f);
}

/// Loads the path from content, as a level does.
class SplinePathContentTest : public testing_support::TestWorld {
protected:
    std::string AssetsDir() const override { return dir.Path(); }
    // A member of this class, so AssetsDir works from SetUp onwards but not from the base
    // constructor, where dir does not exist yet.
    testing_support::TempDir dir;
};

TEST_F(SplinePathContentTest, FieldsAndEndModeNamesLoadFromContent) {
    dir.Write("prefabs/Road.prefab.json", R"({"name": "Road", "transform": {"position": [0, 0, 1]},
        "components": [{"type": "SplinePath", "_points": [[0, 0, 0], [6, 0, 0], [6, 0, 8]],
                        "_closed": true, "_samplesPerSegment": 32}]})");
    world->CreateScene("T");
    std::string error;
    GameObject* prefab = world->Assets().LoadPrefab("prefabs/Road", error);
    ASSERT_NE(prefab, nullptr) << error;
    GameObject* road = world->Instantiate(*prefab);
    auto* loaded = road->GetComponent<SplinePath>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->Closed());
    EXPECT_EQ(loaded->SamplesPerSegment(), 32);
    EXPECT_GT(loaded->Length(), 24.0f * 0.95f) << "about the 6-8-10 triangle's perimeter";
    ExpectNear(loaded->GetPointAtDistance(0, PathEndMode::Stop), {0, 0, 1}, 1e-5f);

    const EnumInfo* modes = EnumRegistry::Find(typeid(PathEndMode));
    ASSERT_NE(modes, nullptr);
    // Ties the name to the value: reordering the enumerators would break this check.
    EXPECT_STREQ(modes->NameOf(1), "Reverse");
}

TEST_F(SplinePathContentTest, StraightModeLoadsFromContent) {
    dir.Write("prefabs/Lane.prefab.json", R"({"name": "Lane",
        "components": [{"type": "SplinePath", "_points": [[0, 0, 0], [0, 0, 10], [5, 0, 10]],
                        "_straight": true}]})");
    world->CreateScene("T");
    std::string error;
    GameObject* prefab = world->Assets().LoadPrefab("prefabs/Lane", error);
    ASSERT_NE(prefab, nullptr) << error;
    auto* loaded = world->Instantiate(*prefab)->GetComponent<SplinePath>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->Straight());
    // 10 + 5, which only holds if the straight flag took effect; a curve through the corner would
    // be longer. Distance 12 is then 2 past the corner, at (2, 0, 10).
    EXPECT_FLOAT_EQ(loaded->Length(), 15.0f);
    ExpectNear(loaded->GetPointAtDistance(12.0f, PathEndMode::Stop), {2, 0, 10}, 1e-5f);
}

} // namespace
