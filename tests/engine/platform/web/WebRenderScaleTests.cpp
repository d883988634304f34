#include "engine/platform/web/WebRenderScale.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Feeds `frames` frames of `ms` each; how many times the level changed.
int Feed(WebRenderScale& scale, int frames, double ms) {
    int changes = 0;
    for (int i = 0; i < frames; ++i) {
        changes += scale.AddFrame(ms) ? 1 : 0;
    }
    return changes;
}

TEST(WebRenderScaleTest, StartsAtTheCapOrTheDeviceAndNeverGoesBelowACssPixel) {
    struct Case {
        double ratio, fixed, scale;
    };
    for (Case c : {Case{2.6, 0.0, 2.0}, Case{1.5, 0.0, 1.5}, Case{1.0, 0.0, 1.0}, Case{0.75, 0.0, 0.75},
                   Case{2.6, 2.6, 2.6}, Case{2.6, 4.0, 2.6}, Case{2.6, 0.5, 1.0}, Case{1.0, 3.0, 1.0}}) {
        WebRenderScale scale(c.ratio, c.fixed);
        EXPECT_DOUBLE_EQ(scale.Scale(), c.scale) << "ratio " << c.ratio << ", fixed " << c.fixed;
        EXPECT_EQ(scale.MsaaSamples(), 4);
        EXPECT_EQ(scale.ShadowMapSize(), 2048);
    }
}

TEST(WebRenderScaleTest, SlowFramesStepDownToOneCssPixelAndFastOnesChangeNothing) {
    WebRenderScale fast(2.6);
    EXPECT_EQ(Feed(fast, 1000, 16.7), 0);
    EXPECT_EQ(fast.LevelIndex(), 0);

    WebRenderScale slow(2.6);
    // The first frames after a start or a change are not counted; then a window decides.
    EXPECT_EQ(Feed(slow, WebRenderScale::SETTLE + WebRenderScale::WINDOW - 1, 80.0), 0);
    EXPECT_EQ(Feed(slow, 1, 80.0), 1);
    EXPECT_DOUBLE_EQ(slow.Scale(), 1.5);
    EXPECT_EQ(slow.MsaaSamples(), 2);
    EXPECT_EQ(Feed(slow, 1000, 80.0), 2);
    EXPECT_DOUBLE_EQ(slow.Scale(), 1.0);
    EXPECT_EQ(slow.MsaaSamples(), 1);
    EXPECT_EQ(slow.ShadowMapSize(), 1024);
    EXPECT_EQ(Feed(slow, 1000, 80.0), 0) << "the last level is the floor";
}

TEST(WebRenderScaleTest, OneLongFrameIsNotASlowDeviceAndAFixedScaleNeverSteps) {
    WebRenderScale scale(2.6);
    Feed(scale, WebRenderScale::SETTLE, 16.0);
    for (int i = 0; i < 10 * WebRenderScale::WINDOW; ++i) {
        EXPECT_FALSE(scale.AddFrame(i % 5 == 0 ? 400.0 : 16.0)); // a level load every fifth frame
    }
    EXPECT_EQ(scale.LevelIndex(), 0);

    WebRenderScale fixed(2.6, 2.6);
    EXPECT_EQ(Feed(fixed, 1000, 200.0), 0);
    EXPECT_DOUBLE_EQ(fixed.Scale(), 2.6);
    EXPECT_EQ(fixed.MsaaSamples(), 4);
}

TEST(WebRenderScaleTest, OnAOneXScreenTheStepsThatChangeNothingArePassedOver) {
    WebRenderScale scale(1.0);
    EXPECT_EQ(Feed(scale, WebRenderScale::SETTLE + WebRenderScale::WINDOW, 80.0), 1);
    // 1.5× and 1× are the same pixels here: the step went straight to fewer samples.
    EXPECT_DOUBLE_EQ(scale.Scale(), 1.0);
    EXPECT_EQ(scale.MsaaSamples(), 2);
}

} // namespace
} // namespace engine
