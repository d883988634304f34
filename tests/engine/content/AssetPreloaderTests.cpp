/*
 * Steps a world frame by frame to show that AssetPreloader goes through its list in small batches,
 * counts a path that fails to load as done, and then stays quiet.
 */
#include "engine/content/AssetPreloader.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class AssetPreloaderTest : public testing_support::TestWorld {};

TEST_F(AssetPreloaderTest, LoadsItsListAFewPathsAFrameAndSkipsWhatDoesNotLoad) {
    world->CreateScene("Splash");
    auto* preloader = world->CreateObject("Preloader")->AddComponent<AssetPreloader>();
    preloader->_assets = {"audio/Button", "audio/no-such-sound", "prefabs/goal/Coin"};
    preloader->_perFrame = 2;
    std::string problem;
    EXPECT_FALSE(preloader->OnValidate(problem));
    EXPECT_NE(problem.find("_assets[1] 'audio/no-such-sound'"), std::string::npos) << problem;

    Step();
    // With two paths a frame, the first step takes Button and the missing sound, and the second is
    // left with Coin.
    EXPECT_EQ(preloader->Done(), 2u);
    EXPECT_FALSE(preloader->Finished());
    EXPECT_TRUE(logs.Contains("audio/no-such-sound")) << "a path that does not load is named";
    Step();
    EXPECT_TRUE(preloader->Finished());
    const size_t lines = logs.lines.size();
    Step(3);
    EXPECT_EQ(logs.lines.size(), lines) << "each path is gone through once";
}

} // namespace
