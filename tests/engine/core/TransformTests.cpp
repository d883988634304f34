/*
 * Pins down the conventions of Transform: rotation order and handedness, what parenting preserves,
 * and which way LookAt turns. Each test builds small hierarchies in a fresh scene and compares
 * positions and directions within a tolerance. Rotations are mostly compared through the size of
 * their dot product, because a quaternion and its negative are the same rotation. The exception is
 * the cross-platform test, which demands exact bits.
 */
#include "engine/core/World.h"
#include "support/TestWorld.h"

#include <glm/gtc/epsilon.hpp>

using namespace engine;

namespace {

// Compares each component by itself, so the tolerance is per axis and not a distance.
bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}

class TransformTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        world->CreateScene("T");
    }
};

TEST_F(TransformTest, EulerAnglesApplyZThenXThenYAndReadBackInRange) {
    // Yaw 90 turns forward (+Z) to +X; pitch 90 turns it down to -Y (left-handed, +Y up).
    EXPECT_TRUE(Near(Transform::EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0}));
    EXPECT_TRUE(Near(Transform::EulerToQuat({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0}));
    glm::quat q = Transform::EulerToQuat({30, 40, 50});
    // A quaternion product applies its rightmost factor first, so this turns about Z, then X, then
    // Y.
    glm::quat composed = Transform::EulerToQuat({0, 40, 0}) * Transform::EulerToQuat({30, 0, 0}) *
                         Transform::EulerToQuat({0, 0, 50});
    EXPECT_NEAR(std::abs(glm::dot(q, composed)), 1.0f, 1e-5f);
    for (glm::vec3 e :
         {glm::vec3(30, 40, 50), glm::vec3(-10, -20, -30), glm::vec3(0, 359.5f, 0), glm::vec3(80, 200, 10)}) {
        // The angles themselves may come back different, for example -10 as 350, so the test
        // checks their range and then the rotation they make.
        glm::vec3 back = Transform::QuatToEuler(Transform::EulerToQuat(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        EXPECT_NEAR(std::abs(glm::dot(Transform::EulerToQuat(back), Transform::EulerToQuat(e))), 1.0f, 1e-5f);
    }
}

// The same angles must give the same bits on the desktop and in the browser, whose C libraries'
// float sines differ by an ulp for some angles: level 4's sun, [38, -55, 0], turned a last bit
// apart and the two builds' state hashes disagreed. These are the correctly rounded values.
TEST_F(TransformTest, EulerAnglesGiveTheSameBitsOnEveryPlatform) {
    GameObject* sun = world->CreateObject("Sun");
    sun->GetTransform().SetLocalEulerAngles({38, -55, 0});
    glm::quat q = sun->GetTransform().LocalRotation();
    // Hexadecimal literals state the float exactly, and EXPECT_EQ allows no tolerance. The value
    // is about 0.8387, which is cos(19°) * cos(27.5°), from half of each angle.
    EXPECT_EQ(q.w, 0x1.ad6828p-1f);
    EXPECT_EQ(q.x, 0x1.27b698p-2f);
    EXPECT_EQ(q.y, -0x1.bf11f4p-2f);
    EXPECT_EQ(q.z, 0x1.33e08ep-3f);
}

TEST_F(TransformTest, ParentingKeepsWorldOrLocalPlacementAsAsked) {
    GameObject* parent = world->CreateObject("p");
    parent->GetTransform().SetPosition({10, 0, 0});
    parent->GetTransform().SetEulerAngles({0, 90, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    GameObject* a = world->CreateObject("a");
    a->GetTransform().SetPosition({1, 2, 3});
    // Passing true keeps the world placement. The parent's scale is 2, so the child's local scale
    // has to become 0.5 for its world scale to stay 1.
    a->GetTransform().SetParent(&parent->GetTransform(), true);
    EXPECT_TRUE(Near(a->GetTransform().Position(), {1, 2, 3}));
    EXPECT_TRUE(Near(a->GetTransform().LossyScale(), {1, 1, 1}));

    GameObject* b = world->CreateObject("b");
    b->GetTransform().SetLocalPosition({0, 0, 1});
    // Passing false keeps the local values, so the object moves in the world: (0, 0, 1) is scaled
    // to (0, 0, 2), turned to (2, 0, 0) and shifted by 10 to (12, 0, 0).
    b->GetTransform().SetParent(&parent->GetTransform(), false);
    EXPECT_TRUE(Near(b->GetTransform().LocalPosition(), {0, 0, 1}));
    EXPECT_TRUE(Near(b->GetTransform().Position(), {12, 0, 0})) << "rotated to +X and scaled by 2";
    EXPECT_TRUE(Near(b->GetTransform().Forward(), {1, 0, 0}));

    glm::vec3 local{0.5f, 1, -1};
    EXPECT_TRUE(Near(
        parent->GetTransform().InverseTransformPoint(parent->GetTransform().TransformPoint(local)), local));
    EXPECT_EQ(&b->GetTransform().Root(), &parent->GetTransform());
    EXPECT_EQ(parent->GetTransform().ChildCount(), 2u);
    // The object b was attached second, so being child 0 afterwards shows that it moved ahead of
    // a.
    b->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(parent->GetTransform().GetChild(0), &b->GetTransform());
    EXPECT_EQ(parent->GetTransform().Find("a"), &a->GetTransform());

    // Detaching with true must undo the parent's offset, turn and scale to leave the object where
    // it was.
    a->GetTransform().SetParent(nullptr, true);
    EXPECT_TRUE(Near(a->GetTransform().Position(), {1, 2, 3}));
    EXPECT_EQ(parent->GetTransform().ChildCount(), 1u);
}

TEST_F(TransformTest, ParentingUnderOwnDescendantIsRefused) {
    GameObject* a = world->CreateObject("a");
    GameObject* b = world->CreateObject("b");
    b->GetTransform().SetParent(&a->GetTransform());
    // This would close a loop, and a walk up the parents would never end. The call leaves a
    // without a parent and logs an error.
    a->GetTransform().SetParent(&b->GetTransform());
    EXPECT_EQ(a->GetTransform().Parent(), nullptr);
    EXPECT_TRUE(logs.Contains("cannot become a child of its own descendant", LogLevel::Error));
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTarget) {
    GameObject* a = world->CreateObject("a");
    a->GetTransform().SetPosition({1, 0, 1});
    // The target lies 6 units along -Z, a half turn from the initial forward. Turning about X
    // would also face it but leave the object upside down, which is why Up is checked too.
    a->GetTransform().LookAt({1, 0, -5});
    EXPECT_TRUE(Near(a->GetTransform().Forward(), {0, 0, -1}));
    EXPECT_TRUE(Near(a->GetTransform().Up(), {0, 1, 0}));
}

} // namespace
