#include "levels/ReplayActions.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace levels;

namespace {

engine::InputSnapshot Frame(float x, float y, uint32_t buttons) {
    engine::InputSnapshot s;
    s.pointer = {x, y};
    s.buttons = buttons;
    return s;
}

/// A solution as the level tool sees one: the start tap (frames 2-3), a press (10-12), a drag
/// (20-23), the level complete at frame 30 and the complete panel's tap after it (34-35).
engine::ReplayData Solution() {
    engine::ReplayData r;
    r.version = 1;
    for (int i = 0; i < 40; ++i) {
        r.frames.push_back(Frame(540, 1100, 0));
    }
    for (int i : {2, 3}) {
        r.frames[i].buttons = 1;
    }
    for (int i = 10; i <= 12; ++i) {
        r.frames[i] = Frame(170, 288, 1);
    }
    for (int i = 20; i <= 23; ++i) {
        r.frames[i] = Frame(900.0f + 30.0f * static_cast<float>(i - 20), 300, 1);
    }
    for (int i : {34, 35}) {
        r.frames[i] = Frame(540, 600, 1);
    }
    return r;
}

std::vector<size_t> HeldFrames(const engine::ReplayData& r) {
    std::vector<size_t> held;
    for (size_t i = 0; i < r.frames.size(); ++i) {
        if (r.frames[i].buttons != 0 || r.frames[i].buttonsPressed != 0) {
            held.push_back(i);
        }
    }
    return held;
}

TEST(ReplayActionsTest, TheActionsAreTheHeldBlocksBetweenTheStartAndTheCompletion) {
    // The level starts on the frame the start tap goes down (2): its own actions come after it,
    // and the tap on the complete panel (34) is not one of them.
    SolutionActions found = FindActions(Solution(), 2, 30);
    EXPECT_EQ(found.playable, 4u);
    ASSERT_EQ(found.actions.size(), 2u);
    EXPECT_EQ(found.actions[0].first, 10u);
    EXPECT_EQ(found.actions[0].last, 12u);
    EXPECT_FALSE(found.actions[0].drag);
    EXPECT_EQ(found.actions[1].first, 20u);
    EXPECT_EQ(found.actions[1].last, 23u);
    EXPECT_TRUE(found.actions[1].drag);
    EXPECT_EQ(found.actions[1].Describe(Solution()), "drag from (900, 300) to (990, 300)");
}

TEST(ReplayActionsTest, AVariantMovesAnActionWithItsPointerAndKeepsActionsApart) {
    const engine::ReplayData base = Solution();
    SolutionActions found = FindActions(base, 2, 30);

    // The press moved later: the drag comes first now, and the pointer is where the press goes
    // down on the frame before it, so that it lands where it was recorded.
    engine::ReplayData later = ComposeVariant(base, found, {{0, 30}, {1, 20}}, 50);
    ASSERT_EQ(later.frames.size(), 50u);
    EXPECT_EQ(later.frames[2].buttons, 1u) << "the prelude is kept";
    EXPECT_EQ(HeldFrames(later), (std::vector<size_t>{2, 3, 20, 21, 22, 23, 30, 31, 32}));
    EXPECT_EQ(later.frames[29].pointer, glm::vec2(170, 288));
    EXPECT_EQ(later.frames[31].pointer, glm::vec2(170, 288));
    EXPECT_EQ(later.frames[40].pointer, glm::vec2(170, 288)) << "the pointer rests where it was let go";

    // Placed on top of each other, the second is pushed back until three idle frames (the first's
    // release among them) and its own lead-in frame lie between them: two presses never merge.
    engine::ReplayData stacked = ComposeVariant(base, found, {{0, 10}, {1, 11}}, 50);
    std::vector<size_t> held = HeldFrames(stacked);
    ASSERT_EQ(held.size(), 2u + 3u + 4u);
    EXPECT_EQ(held[4], 12u);
    EXPECT_EQ(held[5], 17u);

    // Put at the first moment, an action still leaves the start tap let go first, at half the rate
    // too: there the two would otherwise merge into one hold that starts the level only when it ends.
    engine::ReplayData atOnce = ComposeVariant(base, found, {{0, found.playable}}, 40);
    for (const engine::ReplayData& r : {atOnce, AtFrameRate(atOnce, 30)}) {
        const std::vector<size_t> held = HeldFrames(r);
        auto gap = std::adjacent_find(held.begin(), held.end(), [](size_t a, size_t b) { return b > a + 1; });
        ASSERT_NE(gap, held.end()) << "the tap and the press are one hold";
    }

    // No actions: the level is left to itself after the start tap.
    EXPECT_EQ(HeldFrames(ComposeVariant(base, found, {}, 45)), (std::vector<size_t>{2, 3}));
}

TEST(ReplayActionsTest, AtHalfTheFrameRateEveryPressStillPressesOnce) {
    engine::ReplayData r;
    r.version = 1;
    for (int i = 0; i < 20; ++i) {
        r.frames.push_back(Frame(100, 100, 0));
    }
    r.frames[2].buttons = 1;   // a one-frame tap that ends inside a 30 fps frame
    for (int i : {8, 9, 10}) { // a press that is held across a frame boundary
        r.frames[i].buttons = 1;
    }
    r.frames[14].buttons = 1; // and one more, three idle frames later
    engine::ReplayData half = AtFrameRate(r, 30);
    EXPECT_DOUBLE_EQ(half.frameTime, 2.0 / 60.0);
    ASSERT_EQ(half.frames.size(), 10u);
    // Frame 1 holds frames 2-3: the tap went down and up inside it.
    EXPECT_EQ(half.frames[1].buttons, 0u);
    EXPECT_EQ(half.frames[1].buttonsPressed, 1u);
    EXPECT_EQ(half.frames[1].buttonsReleased, 1u);
    // Frames 8-10 are held: the hold lasts to the end of 30 fps frame 5 (where frame 10 held it),
    // so that a drag reaches its end, and is let go at frame 6.
    EXPECT_EQ(half.frames[4].buttons, 1u);
    EXPECT_EQ(half.frames[5].buttons, 1u);
    EXPECT_EQ(half.frames[5].buttonsPressed, 0u);
    EXPECT_EQ(half.frames[6].buttons, 0u);
    // The last press (frame 14) is a press of its own at frame 7.
    EXPECT_EQ(half.frames[7].buttonsPressed, 1u);
}

} // namespace
