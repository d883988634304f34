/*
 * Drives the input system with scripted snapshots and checks what game code reads through Input,
 * then checks that input can be recorded to a file and replayed exactly. A test sets the state of
 * the scripted source and steps the world; the step takes one sample, from which held states,
 * edges, axes and touch deltas follow. The record test attaches a recorder, saves it and plays the
 * file through the same system as a new source. The last group reads replay text directly, without
 * a world, and covers carried-over fields, both format versions and error messages.
 */
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ReplayInputSource.h"
#include "support/InputTestWorld.h"

#include <fstream>
#include <vector>

namespace {

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;

// Adds nothing; it only gives these tests their own suite name.
class InputSystemTest : public testing_support::InputTestWorld {};

TEST_F(InputSystemTest, KeyHeldDownAndUpFollowTheFrames) {
    struct Frame {
        bool held, down, up;
    };
    const bool script_[] = {true, true, false, false, true};
    // Down holds only in the frame where the key goes from up to held, and up only where it goes
    // back. The last frame shows that a second press gives a new down.
    const Frame expected[] = {{true, true, false},
                              {true, false, false},
                              {false, false, true},
                              {false, false, false},
                              {true, true, false}};
    for (int i = 0; i < 5; ++i) {
        script->SetKey(KeyCode::Space, script_[i]);
        Step();
        SCOPED_TRACE(i);
        EXPECT_EQ(Input::GetKey(KeyCode::Space), expected[i].held);
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), expected[i].down);
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), expected[i].up);
        EXPECT_FALSE(Input::GetKey(KeyCode::Return));
    }
}

TEST_F(InputSystemTest, MouseButtonsEdges) {
    script->SetButton(1, true);
    script->SetPointer({10, 20});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    script->SetPointer({15, 18});
    Step();
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    // The change since the previous frame: 15 - 10 and 18 - 20.
    EXPECT_EQ(Input::MouseDelta(), glm::vec2(5, -2));
    script->SetButton(1, false);
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(99)); // out of range reads as released
}

TEST_F(InputSystemTest, PressesAndReleasesBetweenTwoFramesAreNotLost) {
    // Each frame as a source reports it (held now, went down, came up since the last sample) and
    // what button 0 and Space then read as. The same bits drive the button and the key.
    struct Frame {
        bool held, pressed, released;
        bool readHeld, readDown, readUp;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    };
    // In the first case a tap reads as held, down and up in one frame, although the source never
    // samples it as held, and the next frame must not report a second release. In the second case
    // the press is both reported and visible as a change of the held state, but gives one down. In
    // the last case the source reports no edges, so they come from comparing held states.
    const Case cases[] = {
        {"a tap inside one frame is a press and a release",
         {{false, true, true, false, true, true}, {false, false, false, false, false, false}}},
        {"a press the source also reports counts once",
         {{true, true, false, true, true, false},
          {true, false, false, true, false, false},
          {false, false, true, false, false, true}}},
        {"a release and a new press inside one held frame",
         {{true, false, false, true, true, false},
          {true, true, true, true, true, true},
          {true, false, false, true, false, false}}},
        {"a source that only knows the held state",
         {{true, false, false, true, true, false}, {false, false, false, false, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Frame& f : c.frames) {
            engine::InputSnapshot s;
            s.buttons = f.held ? 1u : 0u;
            s.buttonsPressed = f.pressed ? 1u : 0u;
            s.buttonsReleased = f.released ? 1u : 0u;
            s.SetKey(KeyCode::Space, f.held);
            s.keysPressed.set(static_cast<size_t>(KeyCode::Space), f.pressed);
            s.keysReleased.set(static_cast<size_t>(KeyCode::Space), f.released);
            // One queued snapshot for each step below, so frame i of the table is what step i
            // samples.
            script->Queue(s);
        }
        for (size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i);
            const Frame& f = c.frames[i];
            Step();
            EXPECT_EQ(Input::GetMouseButton(0), f.readHeld);
            EXPECT_EQ(Input::GetMouseButtonDown(0), f.readDown);
            EXPECT_EQ(Input::GetMouseButtonUp(0), f.readUp);
            EXPECT_EQ(Input::GetKey(KeyCode::Space), f.readHeld);
            EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), f.readDown);
            EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), f.readUp);
            // The reported bits are for button 0 only and must not spill into its neighbour.
            EXPECT_FALSE(Input::GetMouseButtonDown(1));
        }
        // The third case ends with the button held. Without this empty frame the next case would
        // start from that and its first frame would not read as a press.
        script->State() = engine::InputSnapshot{};
        Step();
    }
}

TEST_F(InputSystemTest, AxisRampsAtSensitivityAndReturnsToExactlyZero) {
    const double dt = 1.0 / 60.0;
    script->SetKey(KeyCode::D, true);
    Step(10, dt);
    // 10 frames at 1/60 second and 3 units per second make 0.5.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 10 * dt * 3.0, 1e-5);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    Step(60, dt);
    // Another 60 frames would add 3 more at that rate, so this shows the limit at 1.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    script->SetKey(KeyCode::D, false);
    Step(5, dt);
    float falling = Input::GetAxis("Horizontal");
    EXPECT_GT(falling, 0.0f);
    // Only a range is checked: after 5 frames the axis must have left 1 without having reached 0.
    EXPECT_LT(falling, 1.0f);
    Step(30, dt);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f); // exactly, not a tiny remainder

    // Snap: the opposite direction starts from 0, not from the current value.
    script->SetKey(KeyCode::UpArrow, true);
    Step(60, dt);
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
    script->SetKey(KeyCode::UpArrow, false);
    script->SetKey(KeyCode::S, true);
    Step(1, dt);
    // From 0 one frame gives -0.05; without the snap it would be 1 - 0.05 = 0.95.
    EXPECT_NEAR(Input::GetAxis("Vertical"), -dt * 3.0, 1e-5);
    // Both directions held cancel out.
    script->SetKey(KeyCode::W, true);
    // The comma runs the step first, so the axis is read from the new frame. S is still held from
    // above.
    EXPECT_EQ((Step(1, dt), Input::GetAxisRaw("Vertical")), 0.0f);
}

TEST_F(InputSystemTest, UnknownAxisReadsZeroAndIsReportedOnce) {
    EXPECT_EQ(Input::GetAxis("Horizonal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Horizonal"), 0.0f);
    int errors = 0;
    for (auto& line : logs.lines) {
        // The comparison counts as 0 or 1, so this adds up the log lines that mention the
        // misspelled name. Game code may read an axis in each frame, and one mistake must not fill
        // the log.
        errors += line.message.find("Horizonal") != std::string::npos;
    }
    EXPECT_EQ(errors, 1);
}

TEST_F(InputSystemTest, TouchesCarryPhaseAndDeltaPerFinger) {
    // A reference into the scripted state, so assigning to it sets what the next step samples.
    auto& touches = script->State().touches;
    touches = {{0, {100, 100}, TouchPhase::Began}};
    Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0, 0));
    touches = {{0, {130, 90}, TouchPhase::Moved}, {7, {500, 500}, TouchPhase::Began}};
    Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    // (130 - 100, 90 - 100). The source gives positions only; the delta is measured from the
    // finger's own position in the previous frame.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30, -10));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 7);
    // A finger that has just come down has no previous position, so its delta is zero and not a
    // jump from the origin or from another finger.
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, glm::vec2(0, 0));
    touches = {{0, {130, 90}, TouchPhase::Ended}, {7, {510, 500}, TouchPhase::Canceled}};
    Step();
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0, 0));
    // Finger 7 moved from 500 to 510 in the frame that cancelled it, and that last movement is
    // still reported.
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, glm::vec2(10, 0));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    touches.clear();
    Step();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::GetTouch(3).fingerId, 0); // out of range: a default touch
}

TEST_F(InputSystemTest, RecordSaveAndReplayGiveTheSameSnapshots) {
    engine::InputRecorder recorder;
    // The system holds a plain pointer to this local recorder, so it has to be detached before the
    // test returns.
    input->SetRecorder(&recorder);
    std::vector<engine::InputSnapshot> seen;
    std::vector<double> frameTimes;
    std::vector<glm::ivec2> screens;
    // Varied frames, with idle stretches that the file compresses, taps between two frames, a
    // window that runs at 30 frames a second for a while and is resized.
    for (int i = 0; i < 120; ++i) {
        // The steps of 1 and 0.125 are exact in binary, so the positions can be compared for
        // equality after going through text. From frame 60 on the pointer rests, which gives the
        // file something to compress.
        script->SetPointer(i < 60 ? glm::vec2(10.5f + i, 200.0f - 0.125f * i) : glm::vec2(70.25f, 150.0f));
        script->SetButton(0, i >= 20 && i < 40);
        script->SetKey(KeyCode::Space, i % 30 < 3);
        script->SetKey(KeyCode::F12, i > 100);
        // Button 0 was let go at frame 40, so these taps are visible only as press and release
        // bits.
        if (i == 45 || i == 46) {
            script->Tap(0);
        }
        if (i == 47) {
            // Sets the edges without the held state: a tap of Return that no sample sees as held.
            script->State().keysPressed.set(static_cast<size_t>(KeyCode::Return));
            script->State().keysReleased.set(static_cast<size_t>(KeyCode::Return));
        }
        // The state carries over from frame to frame, so the finger would otherwise stay down, and
        // be added again, after frame 54.
        script->State().touches.clear();
        if (i >= 50 && i < 55) {
            script->State().touches.push_back(
                {3, {1.0f * i, 2.0f}, i == 50 ? TouchPhase::Began : TouchPhase::Moved});
        }
        if (i == 80) {
            engine::Screen::SetSize(540, 960);
        }
        const double dt = i >= 70 && i < 90 ? 1.0 / 30.0 : 1.0 / 60.0;
        Step(1, dt);
        // Taken after the step: the snapshot as the system used it, which the replay has to
        // reproduce.
        seen.push_back(input->Snapshot());
        frameTimes.push_back(dt);
        screens.push_back({engine::Screen::Width(), engine::Screen::Height()});
    }
    // Also ends the recording here, so the replayed frames below are not added to it.
    input->SetRecorder(nullptr);
    ASSERT_EQ(recorder.FrameCount(), 120u);

    testing_support::TempDir dir;
    const std::string path = dir.Path() + "/run.replay.json";
    std::string error;
    ASSERT_TRUE(recorder.Save(path, error)) << error;
    const std::string text = dir.Read("run.replay.json");
    // These are plain text searches, spaces included, so a change in how the writer lays out the
    // file shows up here even if the data is the same.
    EXPECT_NE(text.find("\"repeat\""), std::string::npos);
    EXPECT_NE(text.find("\"Space\""), std::string::npos);

    EXPECT_NE(text.find("\"pressed\":1"), std::string::npos);
    EXPECT_NE(text.find("\"screen\": [1080, 1920]"), std::string::npos);

    engine::ReplayInputSource replay;
    ASSERT_TRUE(replay.Load(path, error)) << error;
    EXPECT_EQ(replay.FrameCount(), 120u);
    EXPECT_TRUE(replay.HasScreenSize());
    // Played through a fresh input system, the frames come out identical, with their frame times
    // and screen sizes.
    auto* replaySource = new engine::ReplayInputSource(replay);
    input->SetSource(std::unique_ptr<engine::InputSource>(replaySource));
    for (int i = 0; i < 120; ++i) {
        // Asked before the step, because the step uses up the frame and these would then describe
        // the following one. The fatal checks stop at the first frame that differs.
        ASSERT_EQ(replaySource->NextFrameTime(), frameTimes[i]) << "frame " << i;
        ASSERT_EQ(replaySource->NextScreenSize(), screens[i]) << "frame " << i;
        Step();
        ASSERT_EQ(input->Snapshot(), seen[i]) << "frame " << i;
    }
    // Makes sure the taps really were in the recording; without them the comparison above would
    // prove nothing about edges.
    EXPECT_TRUE(seen[45].buttonsPressed == 1 && seen[45].buttonsReleased == 1 && seen[47].keysPressed.any());
    EXPECT_TRUE(replaySource->Finished());
    // One step past the end. F12 was held in the last recorded frame, so a replay that kept
    // repeating that frame would leave the key down.
    Step();
    EXPECT_EQ(input->Snapshot().buttons, 0u);
    EXPECT_FALSE(input->Snapshot().keys.any());
}

TEST(ReplayFormatTest, OmittedFieldsCarryOverAndRepeatExpands) {
    engine::ReplayInputSource replay;
    std::string error;
    // A repeat of 2 means two more copies of the frame before it, so four entries give 1 + 2 + 1 +
    // 1 = 5 frames.
    ASSERT_TRUE(replay.LoadText(R"({"version": 1, "frames": [
        {"pointer": [5, 6], "buttons": 1, "keys": ["A", "LeftShift"]},
        {"repeat": 2},
        {"buttons": 0, "touches": [{"id": 2, "pos": [1, 2], "phase": "stationary"}]},
        {"keys": []}
    ]})",
                                "inline", error))
        << error;
    const auto& f = replay.Data().frames;
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[1], f[0]);
    EXPECT_EQ(f[2], f[0]);
    EXPECT_EQ(f[3].pointer, glm::vec2(5, 6));
    EXPECT_EQ(f[3].buttons, 0u);
    // The fourth frame names no keys and keeps the earlier ones. The last frame has an empty list,
    // which is not the same as leaving it out: it releases them.
    EXPECT_TRUE(f[3].KeyHeld(KeyCode::LeftShift));
    ASSERT_EQ(f[4].touches.size(), 1u);
    // The touch carries over too, since the last frame names only keys.
    EXPECT_EQ(f[4].touches[0].phase, TouchPhase::Stationary);
    EXPECT_FALSE(f[4].keys.any());
}

TEST(ReplayFormatTest, VersionTwoCarriesFrameTimesAndScreenSizesAndKeepsPressesToTheirFrame) {
    engine::ReplayInputSource replay;
    std::string error;
    // Frame time and screen at the top are the starting values; a frame that names its own changes
    // them from there on.
    ASSERT_TRUE(replay.LoadText(R"({"version": 2, "frameTime": 0.02, "screen": [540, 960], "frames": [
        {"pointer": [5, 6]},
        {"pressed": 1, "released": 1, "keysPressed": ["A"], "keysReleased": ["A"], "frameTime": 0.05},
        {"repeat": 2},
        {"screen": [960, 540], "buttons": 1, "pressed": 1}
    ]})",
                                "inline", error))
        << error;
    const engine::ReplayData& data = replay.Data();
    ASSERT_EQ(data.frames.size(), 5u);
    const double times[] = {0.02, 0.05, 0.05, 0.05, 0.05};
    const glm::ivec2 sizes[] = {{540, 960}, {540, 960}, {540, 960}, {540, 960}, {960, 540}};
    // Held state carries over but edges do not: the two repeats of frame 1 have no press, or one
    // tap would count three times. Frame 4 reports its own.
    const uint32_t pressed[] = {0, 1, 0, 0, 1};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        EXPECT_EQ(data.FrameTimeAt(i), times[i]);
        EXPECT_EQ(data.ScreenAt(i), sizes[i]);
        EXPECT_EQ(data.frames[i].buttonsPressed, pressed[i]) << "a press belongs to its own frame";
        EXPECT_EQ(data.frames[i].buttonsReleased, i == 1 ? 1u : 0u);
        EXPECT_EQ(data.frames[i].keysPressed.any(), i == 1);
        EXPECT_EQ(data.frames[i].pointer, glm::vec2(5, 6));
    }
    EXPECT_EQ(data.FrameTimeAt(99), 0.05) << "after the end: the last frame's";
    EXPECT_EQ(data.ScreenAt(99), glm::ivec2(960, 540));
    // Written out and read back, it is the same data.
    engine::ReplayInputSource again;
    // Compares the data and not the text, so the writer is free to choose another but equivalent
    // form.
    ASSERT_TRUE(again.LoadText(engine::WriteReplay(data), "again", error)) << error;
    EXPECT_EQ(again.Data().frames, data.frames);
    EXPECT_EQ(again.Data().frameTimes, data.frameTimes);
    EXPECT_EQ(again.Data().screens, data.screens);

    // A version 1 file has neither: every frame at its frame time, on the headless screen.
    engine::ReplayInputSource old;
    // The repeat comes first here, with no frame before it, and stands for three frames of the
    // default empty state.
    ASSERT_TRUE(old.LoadText(R"({"version": 1, "frameTime": 0.03, "frames": [{"repeat": 3}]})", "v1", error));
    EXPECT_FALSE(old.HasScreenSize());
    EXPECT_EQ(old.NextFrameTime(), 0.03);
    EXPECT_EQ(old.NextScreenSize(),
              glm::ivec2(engine::Screen::DEFAULT_WIDTH, engine::Screen::DEFAULT_HEIGHT));
}

TEST(ReplayFormatTest, BadFilesGiveLocatedErrors) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"{\"version\": 1, \"frames\": [", "bad.json:1:"},
        {"[1, 2]", "must be an object"},
        {R"({"frames": []})", "missing integer \"version\""},
        {R"({"version": 3, "screen": [1, 1], "frames": []})", "unsupported replay version 3"},
        {R"({"version": 0, "frames": []})", "unsupported replay version 0"},
        {R"({"version": 2, "frames": []})", "missing \"screen\""},
        {R"({"version": 2, "screen": [0, 960], "frames": []})", "/screen: expected [width, height]"},
        {R"({"version": 2, "screen": [540.5, 960], "frames": []})", "/screen"},
        {R"({"version": 2, "screen": [540, 960], "frames": [{"frameTime": -1}]})", "/frames/0/frameTime"},
        {R"({"version": 2, "screen": [540, 960], "frames": [{"screen": [1]}]})", "/frames/0/screen"},
        {R"({"version": 2, "screen": [540, 960], "frames": [{"pressed": -1}]})", "/frames/0/pressed"},
        {R"({"version": 2, "screen": [540, 960], "frames": [{"keysReleased": ["Nope"]}]})",
         "/frames/0/keysReleased/0: unknown key \"Nope\""},
        {R"({"version": 1, "screen": [540, 960], "frames": []})", "unknown field \"screen\""},
        {R"({"version": 1, "frames": [{"pressed": 1}]})", "unknown frame field \"pressed\""},
        {R"({"version": 1, "frameTime": 0, "frames": []})", "/frameTime"},
        {R"({"version": 1})", "missing list \"frames\""},
        {"{\"version\": 1, \"frames\": [\n{},\n{\"keys\": [\"Spce\"]}]}", "bad.json:3:"},
        {R"({"version": 1, "frames": [{"keys": ["Spce"]}]})", "/frames/0/keys/0: unknown key \"Spce\""},
        {R"({"version": 1, "frames": [{"pointer": [1]}]})", "/frames/0/pointer"},
        {R"({"version": 1, "frames": [{"buttons": -1}]})", "/frames/0/buttons"},
        {R"({"version": 1, "frames": [{"touches": [{"id": 0, "pos": [1, 1], "phase": "down"}]}]})",
         "/frames/0/touches/0/phase"},
        {R"({"version": 1, "frames": [{"touches": [{"id": 0, "pos": [1, 1]}]}]})",
         "needs \"id\", \"pos\" and"},
        {R"({"version": 1, "frames": [{"repeat": 0}]})", "/frames/0/repeat"},
        {R"({"version": 1, "frames": [{"mouse": [0, 0]}]})", "unknown frame field \"mouse\""},
        {R"({"version": 1, "frames": [], "extra": 1})", "unknown field \"extra\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new source for each case, so nothing from an earlier text can affect the result.
        engine::ReplayInputSource replay;
        std::string error;
        EXPECT_FALSE(replay.LoadText(c.text, "bad.json", error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Searching backwards from position 0 matches only at the start, so the message must begin
        // with the name given to LoadText.
        EXPECT_EQ(error.rfind("bad.json", 0), 0u) << error;
    }
    engine::ReplayInputSource missing;
    std::string error;
    EXPECT_FALSE(missing.Load("/nonexistent/x.replay.json", error));
    // A file that cannot be opened has no place inside it to report, so the message has to carry
    // the path.
    EXPECT_NE(error.find("/nonexistent/x.replay.json"), std::string::npos);
}

} // namespace
