/*
 * Feeds hand-made browser events to a WebInputTranslator and checks the state it shows frame by
 * frame. Push queues events as they arrive, BeginFrame moves the queue on by one frame, and State
 * is read after that, so the tests keep to this order. A press and its release that arrive
 * together must show in separate frames, which is why events can stay queued past a BeginFrame.
 * The last test needs no translator and checks the mapping from DOM key codes to usage numbers on
 * its own.
 */
#include "engine/platform/web/WebInputTranslator.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

using Kind = WebInputEvent::Kind;

// A 100×200 CSS canvas drawn at 2.5 device pixels per CSS pixel.
const glm::ivec2 CSS{100, 200};
const glm::ivec2 DRAWABLE{250, 500};

// The second field of the event depends on the kind: a finger id here, a button bit in Mouse, a
// key usage in Key.
WebInputEvent Touch(Kind kind, int id, float x = 10.0f, float y = 20.0f) {
    return {kind, id, glm::vec2(x, y)};
}

WebInputEvent Mouse(Kind kind, float x = 10.0f, float y = 20.0f) {
    return {kind, BUTTON_LEFT, glm::vec2(x, y)};
}

WebInputEvent Key(Kind kind, int usage) {
    return {kind, usage, glm::vec2(0.0f)};
}

/// What a frame shows of the first finger: none, or its phase.
struct FingerSeen {
    int count;
    PlatformTouchPhase phase;
};

// Runs one frame and samples it. Without a finger the touch array is not read, and the Began
// returned then is only a filler to be ignored.
FingerSeen Frame(WebInputTranslator& t) {
    t.BeginFrame(CSS, DRAWABLE);
    const PlatformInputState& s = t.State();
    return {s.touchCount, s.touchCount > 0 ? s.touches[0].phase : PlatformTouchPhase::Began};
}

} // namespace

TEST(WebInputTranslatorTest, PositionsBecomeDrawablePixelsWithYUp) {
    WebInputTranslator t;
    t.Push(Touch(Kind::TouchDown, 3, 10.0f, 20.0f));
    t.Push(Mouse(Kind::MouseMove, 100.0f, 0.0f));
    t.BeginFrame(CSS, DRAWABLE);
    // Both axes scale by 2.5 and y is then flipped: the touch at (10, 20) gives x = 25 and y = 500
    // - 50 = 450. The mouse at the top right corner, (100, 0), gives (250, 500).
    EXPECT_EQ(t.State().touches[0].position, glm::vec2(25.0f, 450.0f));
    EXPECT_EQ(t.State().touches[0].fingerId, 3);
    EXPECT_EQ(t.State().pointerPosition, glm::vec2(250.0f, 500.0f));
}

// Each row: the events that arrive before each frame, and what each frame must show of the finger.
TEST(WebInputTranslatorTest, FingerPhasesFrameByFrame) {
    struct Case {
        const char* name;
        std::vector<std::vector<WebInputEvent>> arrivals;
        std::vector<FingerSeen> seen;
    };
    // In the case of two quick taps all four events arrive before frame 0, and the empty lists
    // after it only give the queue time to drain, one phase per frame.
    const Case cases[] = {
        {"a tap inside one frame is a press, then a release",
         {{Touch(Kind::TouchDown, 1), Touch(Kind::TouchUp, 1)}, {}, {}},
         {{1, PlatformTouchPhase::Began}, {1, PlatformTouchPhase::Ended}, {0, PlatformTouchPhase::Began}}},
        {"a held finger stays, moves, then ends",
         {{Touch(Kind::TouchDown, 1)},
          {},
          {Touch(Kind::TouchMove, 1, 30.0f, 40.0f)},
          {Touch(Kind::TouchUp, 1)}},
         {{1, PlatformTouchPhase::Began},
          {1, PlatformTouchPhase::Stationary},
          {1, PlatformTouchPhase::Moved},
          {1, PlatformTouchPhase::Ended}}},
        {"a second finger is ignored, and its lifting ends nothing",
         {{Touch(Kind::TouchDown, 1)},
          {Touch(Kind::TouchDown, 2), Touch(Kind::TouchUp, 2)},
          {Touch(Kind::TouchUp, 1)}},
         {{1, PlatformTouchPhase::Began},
          {1, PlatformTouchPhase::Stationary},
          {1, PlatformTouchPhase::Ended}}},
        {"two quick taps in one frame arrive in three frames, one after the other",
         {{Touch(Kind::TouchDown, 1), Touch(Kind::TouchUp, 1), Touch(Kind::TouchDown, 2),
           Touch(Kind::TouchUp, 2)},
          {},
          {},
          {}},
         {{1, PlatformTouchPhase::Began},
          {1, PlatformTouchPhase::Ended},
          {1, PlatformTouchPhase::Began},
          {1, PlatformTouchPhase::Ended}}},
        {"losing focus cancels the finger",
         {{Touch(Kind::TouchDown, 1)}, {{Kind::Blur, 0, glm::vec2(0.0f)}}, {Touch(Kind::TouchUp, 1)}},
         {{1, PlatformTouchPhase::Began}, {1, PlatformTouchPhase::Canceled}, {0, PlatformTouchPhase::Began}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new translator for each case keeps a finger or queued event from leaking into the next
        // one.
        WebInputTranslator t;
        for (size_t frame = 0; frame < c.seen.size(); ++frame) {
            if (frame < c.arrivals.size()) {
                for (const WebInputEvent& e : c.arrivals[frame]) {
                    t.Push(e);
                }
            }
            FingerSeen seen = Frame(t);
            EXPECT_EQ(seen.count, c.seen[frame].count) << "frame " << frame;
            // Rows that expect no finger carry a filler phase, so phases are compared only when
            // both sides have one.
            if (seen.count > 0 && c.seen[frame].count > 0) {
                EXPECT_EQ(static_cast<int>(seen.phase), static_cast<int>(c.seen[frame].phase))
                    << "frame " << frame;
            }
        }
    }
}

TEST(WebInputTranslatorTest, QuickClickAndKeyPressAreSeenDownThenUp) {
    WebInputTranslator t;
    t.Push(Mouse(Kind::MouseDown));
    t.Push(Mouse(Kind::MouseUp));
    t.Push(Key(Kind::KeyDown, 44));
    t.Push(Key(Kind::KeyUp, 44));
    t.BeginFrame(CSS, DRAWABLE);
    EXPECT_EQ(t.State().buttonsDown, BUTTON_LEFT);
    EXPECT_EQ(t.State().buttonsPressed, BUTTON_LEFT);
    // The click's release holds back the key events queued behind it.
    EXPECT_FALSE(t.State().KeyDown(44));
    // The second frame takes the button's release and the key's press together. The key's release
    // must wait for the third, or the press would never be seen.
    t.BeginFrame(CSS, DRAWABLE);
    EXPECT_EQ(t.State().buttonsDown, 0);
    EXPECT_EQ(t.State().buttonsReleased, BUTTON_LEFT);
    EXPECT_TRUE(t.State().KeyPressed(44));
    t.BeginFrame(CSS, DRAWABLE);
    EXPECT_FALSE(t.State().KeyDown(44));
    EXPECT_TRUE(t.State().keysReleased.test(44));
    EXPECT_EQ(t.Pending(), 0u);
}

TEST(WebInputTranslatorTest, DomKeyCodesMapToUsageIds) {
    // Usage 0 means that the code has no mapping. Digit0 follows Digit9, so Digit1 is 30 and
    // Digit0 is 39. The near misses check that the whole code is matched, including its case and
    // length.
    const std::pair<const char*, int> cases[] = {
        {"KeyA", 4},        {"KeyZ", 29},  {"Digit1", 30},  {"Digit0", 39}, {"F1", 58},
        {"F12", 69},        {"Space", 44}, {"Enter", 40},   {"Escape", 41}, {"ArrowUp", 82},
        {"ShiftLeft", 225}, {"F13", 0},    {"Keya", 0},     {"KeyAB", 0},   {"F", 0},
        {"F1x", 0},         {"", 0},       {"MetaLeft", 0},
    };
    for (auto [code, usage] : cases) {
        EXPECT_EQ(KeyUsageOfDomCode(code), usage) << code;
    }
}
