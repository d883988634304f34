/*
 * Plays haptic presets through the static Haptics functions and reads back what reached the device
 * side. The fixture adds a HapticsSystem to the world, and its recording backend keeps each pulse
 * with its time instead of driving hardware. The tests cover the order and strength of the
 * presets, the on/off switch, an unknown preset, and the event trace written alongside.
 */
#include "engine/haptics/Haptics.h"
#include "engine/haptics/HapticsSystem.h"
#include "engine/haptics/RecordingHapticsBackend.h"
#include "engine/trace/Trace.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class HapticsSystemTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        haptics = &world->AddSubsystem<HapticsSystem>();
        // The cast gives null for any other backend, and the fatal check then keeps the test body
        // from running with a null pointer.
        backend = dynamic_cast<RecordingHapticsBackend*>(&haptics->Backend());
        ASSERT_NE(backend, nullptr) << "the recording backend is the default";
    }
    HapticsSystem* haptics = nullptr;
    RecordingHapticsBackend* backend = nullptr;
};

TEST_F(HapticsSystemTest, PresetsAreRecordedInOrderWithTheirPulses) {
    Haptics::Impact(HapticImpact::Light);
    StepSeconds(0.5);
    Haptics::Impact(HapticImpact::Heavy);
    Haptics::Impact(HapticImpact::Medium);
    EXPECT_EQ(backend->Impacts(),
              (std::vector<HapticImpact>{HapticImpact::Light, HapticImpact::Heavy, HapticImpact::Medium}));
    const auto& r = backend->Records();
    EXPECT_DOUBLE_EQ(r[0].time, 0.0);
    // Both presets after the step are played at 0.5 seconds of game time; the first was played at
    // 0.
    EXPECT_NEAR(r[1].time, 0.5, 1e-9);
    // Heavier presets drive the motors harder and longer.
    EXPECT_LT(r[0].pulse.lowFrequency, r[2].pulse.lowFrequency);
    // The records are in play order, Light, Heavy, Medium, so index 2 is the middle strength and
    // has to lie between the other two.
    EXPECT_LT(r[2].pulse.lowFrequency, r[1].pulse.lowFrequency);
    EXPECT_LT(r[0].pulse.seconds, r[1].pulse.seconds);
}

TEST_F(HapticsSystemTest, SwitchedOffPlaysNothingAndStopsTheDevice) {
    Haptics::SetEnabled(false);
    EXPECT_FALSE(Haptics::Enabled());
    EXPECT_EQ(backend->StopCount(), 1);
    Haptics::Impact(HapticImpact::Heavy);
    EXPECT_TRUE(backend->Records().empty());
    Haptics::SetEnabled(true);
    Haptics::Impact(HapticImpact::Light);
    // The Heavy impact asked for while switched off is dropped, not held back until haptics are on
    // again.
    EXPECT_EQ(backend->Impacts(), std::vector<HapticImpact>{HapticImpact::Light});
}

TEST_F(HapticsSystemTest, UnknownPresetIsRefusedWithAWarning) {
    // The cast makes a value outside the presets; it must be refused before it reaches the
    // backend.
    Haptics::Impact(static_cast<HapticImpact>(7));
    EXPECT_TRUE(backend->Records().empty());
    EXPECT_TRUE(logs.Contains("unknown impact preset 7", LogLevel::Warning));
}

TEST_F(HapticsSystemTest, ImpactsAreWrittenToTheEventTrace) {
    testing_support::TempDir dir;
    std::string error;
    ASSERT_TRUE(Trace::Open(dir.Path() + "/events.jsonl", error)) << error;
    Haptics::Impact(HapticImpact::Medium);
    Haptics::SetEnabled(false);
    Haptics::Impact(HapticImpact::Heavy);
    // Closed before the file is read, so that the text is complete on disk.
    Trace::Close();
    std::string text = dir.Read("events.jsonl");
    EXPECT_NE(text.find("\"impact\":\"Medium\""), std::string::npos) << text;
    EXPECT_EQ(text.find("Heavy"), std::string::npos) << "nothing is traced while haptics are off";
}

} // namespace
