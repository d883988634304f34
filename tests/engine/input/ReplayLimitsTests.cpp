// Replays are files anyone can hand the game: sizes they declare are capped before anything is
// allocated, and numbers that would not fit are refused where they stand.

#include "engine/input/ReplayFormat.h"

#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

std::string Replay(const std::string& frames) {
    return "{\"version\": 1, \"frames\": [" + frames + "]}";
}

TEST(ReplayLimitsTest, DeclaredSizesAndOutOfRangeNumbersAreRefusedWithTheirPlace) {
    // Eleven touches with distinct ids, each valid by itself, so that only their number can be
    // refused.
    std::string touches;
    for (int i = 0; i < 11; ++i) {
        touches += std::string(i ? "," : "") + "{\"id\": " + std::to_string(i) +
                   ", \"pos\": [1, 2], \"phase\": \"began\"}";
    }
    struct Case {
        std::string text;
        const char* error;
    };
    // Values sit just past a limit where possible: 216001 is one frame too many, and 200000 + 1 +
    // 16000 reaches the same total through repeats that are each allowed, so the blame falls on
    // the third frame. 4294967296 is 2^32, the first value beyond 32 bits, and
    // 18446744073709551615 is 2^64 - 1.
    const Case cases[] = {
        {Replay("{\"repeat\": 216001}"),
         "/frames/0/repeat: expected a whole number of frames from 1 to 216000"},
        {Replay("{\"repeat\": 200000}, {}, {\"repeat\": 16000}"),
         "/frames/2/repeat: the replay is longer than the limit of 216000 frames"},
        {Replay("{\"repeat\": 18446744073709551615}"), "/frames/0/repeat: expected a whole number"},
        {Replay("{\"touches\": [" + touches + "]}"),
         "/frames/0/touches: 11 touches in one frame; at most 10"},
        {Replay("{\"touches\": [{\"id\": 4294967296, \"pos\": [1, 2], \"phase\": \"began\"}]}"),
         "/frames/0/touches/0/id: expected an integer finger id (32 bits)"},
        {Replay("{\"pointer\": [1e300, 0]}"),
         "/frames/0/pointer: expected [x, y] with two numbers of at most 1e9"},
        {Replay("{\"buttons\": 18446744073709551615}"), "/frames/0/buttons: expected a button bit mask"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 120));
        ReplayData data;
        std::string error;
        EXPECT_FALSE(ParseReplay(c.text, "t.replay.json", data, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // rfind from position 0 can match only at the start, so this checks the prefix with file
        // name and line.
        EXPECT_EQ(error.rfind("t.replay.json:1:", 0), 0u) << error;
    }
}

TEST(ReplayLimitsTest, AReplayAtTheLimitIsRead) {
    ReplayData data;
    std::string error;
    // 200000 + 15999 + 1 makes exactly 216000 frames, the largest total accepted.
    ASSERT_TRUE(ParseReplay(Replay("{\"repeat\": 200000}, {\"buttons\": 1, \"repeat\": 15999}, {}"), "t",
                            data, error))
        << error;
    EXPECT_EQ(data.frames.size(), ReplayData::MAX_FRAMES);
    // The last frame is empty in the text, so its button comes from the frame before: what a frame
    // leaves out carries over.
    EXPECT_EQ(data.frames.back().buttons, 1u);
}

} // namespace
