/*
 * Tests how much timing freedom a level's recorded solutions leave, by playing altered copies of
 * each and classifying how every run ends. RunSweep plays the solutions as recorded to learn where
 * the level starts and completes, then makes a Case per vehicle and frame rate, for which PlanCase
 * fills one shared list of Variants. PlayAll runs them in parallel; runs that neither win nor fail
 * get probes from PlanProbes, which decide between waiting and stuck. Judge then turns the runs
 * into windows, failures and warnings for FormatSweep and WriteSweepChart.
 */
#include "Sweep.h"

#include "GameRun.h"
#include "Picture.h"
#include "ReplayActions.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fmt/core.h>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace levels {

namespace {

// Placements, run lengths and reported times are all counted in frames of this rate, also for a
// case played at another one. Compose converts the finished input as its last step, so planning
// code must not scale frames itself.
constexpr double BASE_FPS = 60.0;

/// Every frame a 60th of a second long and on one screen size: a written solution, a headless
/// recording, or a window's with --fixed-step (which stores its steady times and size per frame).
bool SteadyFrames(const engine::ReplayData& data) {
    // The lower bound of 1 makes a replay without frames still have its frame time tested once.
    // The tolerance below is needed because 1/60 has no exact binary form.
    for (size_t i = 0; i < std::max<size_t>(data.frames.size(), 1); ++i) {
        if (std::abs(data.FrameTimeAt(i) - 1.0 / BASE_FPS) > 1e-9 || data.ScreenAt(i) != data.ScreenAt(0)) {
            return false;
        }
    }
    return true;
}
/// A window narrower than this is not fair on a phone, where a tap lands a frame or two late.
constexpr double FAIR_WINDOW_S = 0.5;
/// How far after its release an action is done a second time (a quick double tap).
constexpr size_t TWICE_GAP_FRAMES = 15;

// PlanCase makes every kind but Probe. Probes are added by PlanProbes after the planned runs have
// been played, and Judge leaves them out of a case's counts.
enum class Kind { Base, Shift, Pair, LeftOut, Twice, NoInput, AtOnce, Probe };

// One run of the game and, once played, its result. `parent` is an index into the same list the
// variant is in, so that list may grow at its end but must not be reordered or regrouped while
// probes still have to find their parents.
struct Variant {
    size_t caseIndex = 0;
    Kind kind = Kind::Base;
    int action = -1; ///< the action shifted, left out or doubled; for a probe, -1 for all of them
    long frame = 0;  ///< a shift's new first frame; a pair's shift in frames
    std::vector<Placement> placements;
    size_t total = 0;
    int parent = -1; ///< a probe's variant
    RunOutcome outcome;
    double seconds = 0.0; ///< the run's wall time
    size_t probeFrom = 0; ///< a probe's first frame
    bool moved = false;   ///< the probe set the vehicle going again
};

/// A case as it is being swept.
struct Case {
    CaseReport report;
    // Not owned: it points at the data inside an element of RunSweep's solution list, which
    // therefore must not grow or be destroyed while the cases are in use.
    const engine::ReplayData* replay = nullptr;
    SolutionActions actions;
    size_t completeFrame = 0; ///< replay frame index the base completed at
    size_t lastEnd = 0;       ///< the last action's last frame in the base
    std::vector<std::pair<std::string, std::string>> prefs;
};

/// A solution of a level for one vehicle, played as recorded.
struct Solution {
    const SweepLevel* level = nullptr;
    std::string vehicle;
    bool isDefault = true;
    const ReplayExpectation* replay = nullptr;
    engine::ReplayData data;
    std::string error;
    RunOutcome outcome;
    // Counted as the trace counts, one higher than the replay frame index; RunSweep subtracts 1
    // before it passes the value to FindActions. It is -1 while no start is known.
    long startTraceFrame = -1;
    bool sweep = true; ///< swept, not only played for its timing
};

const char* ClassName(RunClass c) {
    switch (c) {
    case RunClass::Complete:
        return "complete";
    case RunClass::Fail:
        return "fail";
    case RunClass::Guard:
        return "guard";
    case RunClass::Waiting:
        return "waiting";
    case RunClass::Stuck:
        return "stuck";
    case RunClass::Error:
        return "error";
    }
    return "?";
}

long LevelStartFrame(const std::vector<TraceEntry>& events) {
    const TraceEntry* start = FirstEvent(events, "OnLevelStart");
    return start ? start->frame : -1;
}

std::vector<Placement> AsRecorded(const SolutionActions& actions) {
    std::vector<Placement> p;
    // Placement i belongs to action i. PlanCase relies on this when it changes or erases the
    // element at an action's index, so the list has to stay complete and in action order.
    for (size_t i = 0; i < actions.actions.size(); ++i) {
        p.push_back({i, actions.actions[i].first});
    }
    return p;
}

/// Frames a variant runs for: as long as its base needed after its last action, plus the slack.
size_t TotalFrames(const Case& c, const std::vector<Placement>& placements, size_t slack) {
    // Starts at the first playable frame, which is what a variant without any action is measured
    // from. Example with playable 60, a base whose last action ended at 400 and which completed at
    // 600: an action of 10 frames moved to 491 gives an end of 501, the drive adds 200, and the
    // run lasts 701 frames plus the slack.
    size_t lastEnd = c.actions.playable;
    for (const Placement& p : placements) {
        lastEnd = std::max(lastEnd, p.first + c.actions.actions[p.action].Length());
    }
    // The frames are unsigned, so an action held up to or past the completion has to give 0 here
    // instead of wrapping to a huge run length.
    const size_t drive = c.completeFrame > c.lastEnd ? c.completeFrame - c.lastEnd : 0;
    // A variant whose actions all come early still runs as long as the base did, so moving an
    // action forward does not cut the run short.
    return std::max(c.completeFrame, lastEnd + drive) + slack;
}

engine::ReplayData Compose(const Case& c, const Variant& v) {
    // The result follows from the case and the variant alone. Judge and RunSweep call this a
    // second time to write the replays of stuck runs, and so store the same input that was played.
    engine::ReplayData at60 = ComposeVariant(*c.replay, c.actions, v.placements, v.total);
    return c.report.fps == 60 ? at60 : AtFrameRate(at60, c.report.fps);
}

std::string Label(const Case& c, const Variant& v) {
    // Times are told from the first playable frame, not from the start of the replay: with
    // playable 60, frame 150 reads as 1.50 s. The casts come before the subtraction so that it is
    // done on signed values.
    auto at = [&](size_t frame) {
        return (static_cast<double>(frame) - static_cast<double>(c.actions.playable)) / BASE_FPS;
    };
    switch (v.kind) {
    case Kind::Base:
        return "as recorded";
    case Kind::Shift:
        return fmt::format("action {} at {:.2f} s", v.action + 1, at(static_cast<size_t>(v.frame)));
    case Kind::Pair:
        // A pair is an action and its direct successor. `action` counts from 0 and the labels from
        // 1, which is why the two numbers are + 1 and + 2.
        return fmt::format("actions {} and {} shifted {:+.2f} s", v.action + 1, v.action + 2,
                           static_cast<double>(v.frame) / BASE_FPS);
    case Kind::LeftOut:
        return fmt::format("without action {}", v.action + 1);
    case Kind::Twice:
        return fmt::format("action {} twice", v.action + 1);
    case Kind::NoInput:
        return "no input after the start tap";
    case Kind::AtOnce:
        return "the first action at once";
    case Kind::Probe:
        return "probe";
    }
    return "?";
}

std::string FileSafe(std::string s) {
    // "action 2 at 1.50 s" becomes "action-2-at-1.50-s". The cast to unsigned char is required:
    // std::isalnum is undefined for the negative values a plain char can hold in UTF-8 text.
    for (char& ch : s) {
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-' && ch != '.') {
            ch = '-';
        }
    }
    return s;
}

/// Where the replay of a stuck run (or of its probe, `suffix` "-probe") is written.
std::string StuckReplayPath(const SweepSettings& settings, const Case& c, const Variant& v,
                            const char* suffix) {
    return fmt::format("{}/{}-{}-{}fps-{}{}.replay.json", settings.outDir, c.report.level->manifest->scene,
                       c.report.vehicle, c.report.fps, FileSafe(Label(c, v)), suffix);
}

/// Whether the vehicle was set going again after `traceFrame`: it drove on, or a machine took it.
bool VehicleMovedAfter(const std::vector<TraceEntry>& events, long traceFrame) {
    for (const TraceEntry& e : events) {
        // The comparison is strict because trace frames run one ahead of replay indices. For a
        // probe that begins at index 900, the trace calls its first frame 901, which is the
        // earliest one that passes.
        if (e.frame > traceFrame && e.kind == "event" &&
            (e.name == "OnStartFollowing" || e.name == "OnCranePickedUp")) {
            return true;
        }
    }
    return false;
}

/// A run of the sweep: the trace is all it reads, so the game writes no figures.
GameRunResult RunQuiet(const SweepSettings& settings, int buildIndex, const std::string& replayFile,
                       std::vector<std::pair<std::string, std::string>> prefs) {
    return RunGame({settings.app, settings.assets, replayFile, buildIndex, std::move(prefs), false});
}

RunOutcome Play(const SweepSettings& settings, int buildIndex, const std::string& replayFile,
                const std::vector<std::pair<std::string, std::string>>& prefs, double& seconds,
                long movedAfter, bool& moved) {
    // The run's time is stored before the error test, so a run that could not be played still
    // counts in the sweep's timing. On that path `moved` keeps the value the caller gave it.
    GameRunResult run = RunQuiet(settings, buildIndex, replayFile, prefs);
    seconds = run.wallSeconds;
    if (!run.error.empty()) {
        RunOutcome o;
        o.error = run.error;
        return o;
    }
    RunOutcome o = FirstOutcome(run.evidence.events);
    // A negative `movedAfter` switches the movement test off, which is how all variants except
    // probes are played. The vehicle naturally starts driving during an ordinary run, so the event
    // says nothing there.
    moved = movedAfter >= 0 && VehicleMovedAfter(run.evidence.events, movedAfter);
    // FirstOutcome reports Error when the level never started. The exit code helps to explain just
    // that case; a run that reached a verdict keeps it whatever the game exited with.
    if (o.kind == RunClass::Error && run.evidence.exitCode != 0) {
        o.error += fmt::format(" (the game exited with {})", run.evidence.exitCode);
    }
    return o;
}

/// Plays the variants on the settings' jobs, each from a replay file of its own in `folder`.
void PlayAll(std::vector<Variant>& variants, size_t from, const std::vector<Case>& cases,
             const SweepSettings& settings, const std::string& folder) {
    // Plays the list from index `from` to its end, so a later round of probes does not replay what
    // came before. Each job writes to its own element alone and the list must not grow meanwhile,
    // since that would invalidate the reference held here.
    Parallel(variants.size() - from, settings.jobs, [&](size_t k) {
        Variant& v = variants[from + k];
        const Case& c = cases[v.caseIndex];
        // Named by the index in the whole list, so that jobs running at the same time do not share
        // a file.
        std::string file = fmt::format("{}/{}.replay.json", folder, from + k);
        {
            // The inner block closes the stream, which flushes the replay to disk before the game
            // is started on it.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << engine::WriteReplay(Compose(c, v));
        }
        // A probe's own moves start at its first frame (in the frames of the case's rate).
        const long probeFrame = v.kind == Kind::Probe
                                    ? static_cast<long>(v.probeFrom / static_cast<size_t>(60 / c.report.fps))
                                    : -1;
        // At 30 fps a probe that begins at frame 900 is watched from frame 450, because two frames
        // of the plan become one; at 60 fps it stays 900. The other kinds pass -1.
        v.outcome = Play(settings, c.report.level->buildIndex, file, c.prefs, v.seconds, probeFrame, v.moved);
        std::error_code ec;
        fs::remove(file, ec);
    });
}

void AddVariant(std::vector<Variant>& out, const std::vector<Case>& cases, size_t caseIndex, Kind kind,
                int action, long frame, std::vector<Placement> placements, size_t slack) {
    Variant v;
    v.caseIndex = caseIndex;
    v.kind = kind;
    v.action = action;
    v.frame = frame;
    // Has to come before the placements are moved into the variant in the next statement: after
    // that the parameter no longer holds the list to measure.
    v.total = TotalFrames(cases[caseIndex], placements, slack);
    v.placements = std::move(placements);
    out.push_back(std::move(v));
}

/// Two actions on one control: both presses, or both drags, that go down at the same place.
bool SameControl(const Action& a, const Action& b) {
    // A press and a drag at one spot count as two controls. The distance is in the pointer units
    // of the replay and compares where the actions went down, so where a drag ended plays no part.
    return a.drag == b.drag && glm::distance(a.at, b.at) < 40.0f;
}

/// Every variant of a case (the probes come later, for the runs that neither win nor fail).
void PlanCase(std::vector<Variant>& out, const std::vector<Case>& cases, size_t ci, size_t stepFrames,
              const SweepSettings& settings, size_t slack) {
    const Case& c = cases[ci];
    const auto& acts = c.actions.actions;
    const std::vector<Placement> recorded = AsRecorded(c.actions);
    // Signed copies of the frame numbers, since the loops below step downwards and may pass below
    // zero before their condition ends them.
    const long playable = static_cast<long>(c.actions.playable);
    const long last = static_cast<long>(c.completeFrame);
    AddVariant(out, cases, ci, Kind::Base, -1, 0, recorded, slack);
    for (size_t a = 0; a < acts.size(); ++a) {
        // Over the whole level, on a grid through the recorded moment, and at the first moment. An
        // action of the same control bounds it: moved past it, the two only trade places (the
        // third press of one button is then its second), which the other's shift already plays.
        long lo = playable, hi = last;
        // Two frames more than the gap ComposeVariant enforces, so an action at either bound is
        // not pushed away from its neighbour on the same control. If the earlier one ends at 200,
        // the bound is 205 and 201 to 204 stay idle. If the later one begins at 300 and this
        // action is 10 frames long, it may start at 285 at the latest, ends at 294 and leaves 295
        // to 299 idle.
        const long gap = static_cast<long>(MIN_GAP_FRAMES) + 2;
        for (size_t b = 0; b < acts.size(); ++b) {
            if (b == a || !SameControl(acts[a], acts[b])) {
                continue;
            }
            // Relies on the actions being in time order: a lower index means an earlier action,
            // which limits how far this one can move forward, and a higher index limits how far it
            // can move back.
            if (b < a) {
                lo = std::max(lo, static_cast<long>(acts[b].last) + gap);
            } else {
                hi = std::min(hi,
                              static_cast<long>(acts[b].first) - static_cast<long>(acts[a].Length()) - gap);
            }
        }
        // The lower bound is put in by hand because the grid is anchored at the recorded moment
        // and may miss it. With a bound of 60, a recorded frame of 100 and steps of 15, the frames
        // are 60, 70, 85, 100, 115 and so on up to the upper bound.
        std::vector<long> frames{lo};
        const long origin = static_cast<long>(acts[a].first);
        for (long f = origin; f >= lo; f -= static_cast<long>(stepFrames)) {
            frames.push_back(f);
        }
        for (long f = origin + static_cast<long>(stepFrames); f <= hi; f += static_cast<long>(stepFrames)) {
            frames.push_back(f);
        }
        std::sort(frames.begin(), frames.end());
        // When the grid does land on the lower bound, that frame is in the list twice. Without
        // this step it would be played twice and counted twice among the runs and wins.
        frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
        for (long f : frames) {
            std::vector<Placement> p = recorded;
            p[a].first = static_cast<size_t>(f);
            AddVariant(out, cases, ci, Kind::Shift, static_cast<int>(a), f, std::move(p), slack);
        }
        std::vector<Placement> without = recorded;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(a));
        AddVariant(out, cases, ci, Kind::LeftOut, static_cast<int>(a), 0, std::move(without), slack);
        std::vector<Placement> twice = recorded;
        // An action that ended at 200 starts again at 216, leaving frames 201 to 215 idle, a
        // quarter of a second. If the next recorded action falls into that stretch, ComposeVariant
        // pushes whichever comes later back.
        twice.push_back({a, acts[a].last + 1 + TWICE_GAP_FRAMES});
        AddVariant(out, cases, ci, Kind::Twice, static_cast<int>(a), 0, std::move(twice), slack);
        // Tests whether a neighbouring pair depends on the time between its two actions or on the
        // moment both happen: they move together and keep their distance.
        if (settings.pairs && a + 1 < acts.size()) {
            // The shift is limited by the first action reaching the first playable frame and by
            // the second reaching the completion. With playable 60, completion at 600 and actions
            // at 100 and 160, it may run from -40 to 440; in steps of 15 that gives -30 to 435.
            const long lo = playable - static_cast<long>(acts[a].first);
            const long hi = last - static_cast<long>(acts[a + 1].first);
            for (long d = 0; d >= lo; d -= static_cast<long>(stepFrames)) {
                std::vector<Placement> p = recorded;
                p[a].first = static_cast<size_t>(static_cast<long>(p[a].first) + d);
                p[a + 1].first = static_cast<size_t>(static_cast<long>(p[a + 1].first) + d);
                AddVariant(out, cases, ci, Kind::Pair, static_cast<int>(a), d, std::move(p), slack);
            }
            // Begins one step above 0, because the downward loop has already added the unshifted
            // pair.
            for (long d = static_cast<long>(stepFrames); d <= hi; d += static_cast<long>(stepFrames)) {
                std::vector<Placement> p = recorded;
                p[a].first = static_cast<size_t>(static_cast<long>(p[a].first) + d);
                p[a + 1].first = static_cast<size_t>(static_cast<long>(p[a + 1].first) + d);
                AddVariant(out, cases, ci, Kind::Pair, static_cast<int>(a), d, std::move(p), slack);
            }
        }
    }
    // Empty placements leave the recorded prelude with its start tap and nothing after it.
    // TotalFrames then measures from the first playable frame.
    AddVariant(out, cases, ci, Kind::NoInput, -1, 0, {}, slack);
    // Without actions there is no first one to move, and the case's report keeps `firstAtOnce` as
    // it was constructed.
    if (!acts.empty()) {
        std::vector<Placement> p = recorded;
        p[0].first = c.actions.playable;
        AddVariant(out, cases, ci, Kind::AtOnce, 0, 0, std::move(p), slack);
    }
}

/// The probes of a run that neither won nor failed: after its end, the level's own actions once
/// more. A probe moves the level on when it ends it, or sets the vehicle going again (it drives on,
/// or a machine takes it): then a control still works and the run was waiting for the player. First the whole
/// solution in its recorded rhythm, and the same after every drag the run made played back, latest first (a
/// crane swung the wrong way is swung back first); then, where neither moved the level on, each action alone,
/// each drag reversed alone, and the solution twice over.
void PlanProbes(std::vector<Variant>& out, const std::vector<Case>& cases, size_t parent, size_t slack,
                bool singles) {
    const Variant p = out[parent]; // a copy: the probes are added to the same list
    const Case& c = cases[p.caseIndex];
    const auto& acts = c.actions.actions;
    if (acts.empty()) {
        return;
    }
    // Leaves one second of idle frames between the end of the parent's run and the first action of
    // the probe.
    const size_t at = p.total + static_cast<size_t>(BASE_FPS);
    // A probe repeats the parent's whole input and goes on from there, so the game comes to the
    // same state before the extra actions begin. `probeFrom` is the parent's length, so driving
    // during the repeated part is not taken for an effect of the probe.
    auto add = [&](std::vector<Placement> extra) {
        Variant v;
        v.caseIndex = p.caseIndex;
        v.kind = Kind::Probe;
        v.parent = static_cast<int>(parent);
        v.probeFrom = p.total;
        v.placements = p.placements;
        v.placements.insert(v.placements.end(), extra.begin(), extra.end());
        v.total = TotalFrames(c, v.placements, slack);
        out.push_back(std::move(v));
    };
    // The solution from `from` on, in its recorded rhythm.
    auto solution = [&](size_t from) {
        std::vector<Placement> all;
        for (size_t a = 0; a < acts.size(); ++a) {
            // Keeps the distances between the actions and moves the whole solution: actions
            // recorded at 100 and 160 are placed at 1000 and 1060 when `from` is 1000.
            all.push_back({a, from + (acts[a].first - acts[0].first), false});
        }
        return all;
    };
    if (!singles) {
        add(solution(at));
        // The drags this run made, latest first, each played backwards.
        std::vector<Placement> made = p.placements;
        // Sorted on a copy, as the probe itself keeps the parent's placements. Undoing has to run
        // from the latest drag to the earliest, since a later drag started from where the earlier
        // one had left the control.
        std::stable_sort(made.begin(), made.end(),
                         [](const Placement& x, const Placement& y) { return x.first > y.first; });
        std::vector<Placement> undo;
        size_t t = at;
        for (const Placement& q : made) {
            // Presses have no direction to play backwards and are passed over. Each undone drag is
            // followed by half a second of rest: a drag of 40 frames placed at 1000 puts the next
            // one at 1070.
            if (acts[q.action].drag) {
                undo.push_back({q.action, t, !q.reversed});
                t += acts[q.action].Length() + static_cast<size_t>(BASE_FPS / 2);
            }
        }
        // A run without drags gets no second probe, which would be the first one again with a
        // later start.
        if (!undo.empty()) {
            std::vector<Placement> redo = solution(t + static_cast<size_t>(BASE_FPS / 2));
            undo.insert(undo.end(), redo.begin(), redo.end());
            add(std::move(undo));
        }
        // The first round ends here with one or two probes. The larger set below is left for the
        // runs that these did not move on.
        return;
    }
    // Each action is tried in a probe of its own, so all of them meet the state the parent ended
    // in and none is affected by another.
    for (size_t a = 0; a < acts.size(); ++a) {
        add({{a, at, false}});
        if (acts[a].drag) {
            add({{a, at, true}});
        }
    }
    // The solution twice over, for a level left waiting one step further on (a bridge pressed up
    // early is pressed down again, then the one beyond it needs its own press).
    std::vector<Placement> twice = solution(at);
    // The second pass begins as long after the first as the solution took from its first action to
    // completion, plus a second: with the first pass at 1000, a first action at 100 and completion
    // at 600, it starts at 1560. The subtraction cannot wrap, because FindActions takes only
    // actions that begin before the completion.
    const size_t again = at + (c.completeFrame - acts[0].first) + static_cast<size_t>(BASE_FPS);
    std::vector<Placement> second = solution(again);
    twice.insert(twice.end(), second.begin(), second.end());
    add(std::move(twice));
}

std::string Seconds(double s) {
    return fmt::format("{:.2f}", s);
}

std::string WindowText(const std::optional<Window>& w) {
    if (!w) {
        return "no win at the recorded moment";
    }
    return fmt::format("{}–{} s ({} s)", Seconds(w->start), Seconds(w->end), Seconds(w->width));
}

std::string CaseName(const CaseReport& c) {
    return fmt::format("Level {} \"{}\" · {} · {} fps", c.level->number, c.level->manifest->title, c.vehicle,
                       c.fps);
}

/// Fills a case's report from its runs and writes the replays of its stuck runs.
void Judge(Case& c, const std::vector<Variant>& variants, const SweepSettings& settings,
           SweepResult& result) {
    // Expects the runs of this one case, with waiting and stuck already told apart. The action
    // reports are filled first, since the loop over the runs stores results by action index; the
    // windows come after all samples are in; the messages come last because they read both.
    CaseReport& r = c.report;
    const auto& acts = c.actions.actions;
    const SweepRules& rules = r.level->manifest->sweep;
    auto time = [&](size_t frame) {
        return (static_cast<double>(frame) - static_cast<double>(c.actions.playable)) / BASE_FPS;
    };
    for (size_t a = 0; a < acts.size(); ++a) {
        ActionReport ar;
        ar.number = static_cast<int>(a + 1);
        ar.what = acts[a].Describe(*c.replay);
        ar.recorded = time(acts[a].first);
        ar.optional =
            std::find(rules.optional.begin(), rules.optional.end(), ar.number) != rules.optional.end();
        // An empty `taught` list means that every action which is not optional is taught. With
        // three actions of which 3 is optional, that makes 1 and 2; a list naming 2 leaves just 2.
        ar.taught = !ar.optional &&
                    (rules.taught.empty() ||
                     std::find(rules.taught.begin(), rules.taught.end(), ar.number) != rules.taught.end());
        r.actions.push_back(std::move(ar));
    }
    // Indexed by the first action of a pair, so the last element stays empty.
    std::vector<std::vector<std::pair<double, bool>>> pairSamples(acts.size());
    for (const Variant& v : variants) {
        // A probe has done its work by settling its parent's verdict. Counting it would distort
        // the win rate, as probes exist just for runs that stalled.
        if (v.kind == Kind::Probe) {
            continue;
        }
        ++r.runs;
        ++r.counts[v.outcome.kind];
        if (v.outcome.Won()) {
            ++r.wins;
        }
        if (v.outcome.kind == RunClass::Fail) {
            ++r.failCauses[v.outcome.cause];
        }
        switch (v.kind) {
        case Kind::Base:
            r.base = v.outcome;
            break;
        case Kind::Shift:
            r.actions[v.action].samples.emplace_back(time(static_cast<size_t>(v.frame)), v.outcome);
            break;
        case Kind::Pair:
            pairSamples[v.action].emplace_back(static_cast<double>(v.frame) / BASE_FPS, v.outcome.Won());
            break;
        case Kind::LeftOut:
            r.actions[v.action].leftOut = v.outcome;
            break;
        case Kind::Twice:
            r.actions[v.action].twice = v.outcome;
            break;
        case Kind::NoInput:
            r.noInput = v.outcome;
            break;
        case Kind::AtOnce:
            r.firstAtOnce = v.outcome;
            break;
        case Kind::Probe:
            break;
        }
        if (v.outcome.kind == RunClass::Stuck || v.outcome.kind == RunClass::Guard) {
            std::error_code ec;
            fs::create_directories(settings.outDir, ec);
            // The variant is composed again and stored in the output folder, because the file it
            // was played from has been removed. The command repeats scene and preferences as well,
            // so that the same vehicle drives when it is run by hand.
            StuckRun s;
            s.variant = Label(c, v);
            s.kind = v.outcome.kind;
            s.replay = StuckReplayPath(settings, c, v, "");
            std::ofstream out(s.replay, std::ios::binary | std::ios::trunc);
            out << engine::WriteReplay(Compose(c, v));
            s.command = fmt::format("{} --headless --assets {} --scene {} --replay {}", settings.app,
                                    settings.assets, r.level->buildIndex, s.replay);
            for (const auto& [key, value] : c.prefs) {
                s.command += fmt::format(" --pref {}={}", key, value);
            }
            r.stuck.push_back(std::move(s));
        }
    }
    for (ActionReport& a : r.actions) {
        // WindowAround and the test of the first sample below both need the samples in time order.
        // The comparison looks at the time alone, as outcomes have no order.
        std::sort(a.samples.begin(), a.samples.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<std::pair<double, bool>> won;
        for (const auto& [t, o] : a.samples) {
            won.emplace_back(t, o.Won());
            a.wins += o.Won() ? 1 : 0;
        }
        a.window = WindowAround(won, a.recorded);
        // The first sample lies at 0 s unless an earlier action on the same control holds this one
        // back. With playable 60 and a bound of 205 it lies at 2.42 s, and such an action does not
        // count as winning at once.
        a.winsAtOnce = !a.samples.empty() && a.samples.front().first <= 0.0 && a.samples.front().second.Won();
    }
    // Written as a + 1 < size because size - 1 would wrap for a case without actions.
    for (size_t a = 0; a + 1 < acts.size() && settings.pairs; ++a) {
        auto& samples = pairSamples[a];
        std::sort(samples.begin(), samples.end());
        PairReport p;
        p.first = static_cast<int>(a + 1);
        // The samples are shifts rather than moments, so the recorded pair is at 0 and the window
        // tells how far both may move either way.
        p.window = WindowAround(samples, 0.0);
        p.runs = static_cast<int>(samples.size());
        for (const auto& s : samples) {
            p.wins += s.second ? 1 : 0;
        }
        r.pairs.push_back(p);
    }

    const std::string who = CaseName(r);
    // `freeWins` is for the report, while `notNeeded` is turned into failures of the sweep further
    // down.
    if (r.noInput.Won()) {
        r.freeWins.push_back("wins with no input after the start tap");
        r.notNeeded.push_back("no action is needed: the level wins with no input after the start tap");
    }
    for (const ActionReport& a : r.actions) {
        if (a.optional) {
            continue;
        }
        // The tests go from the strongest finding to the weakest and at most one applies to an
        // action: it can be left out; its timing never matters, which is accepted for a level
        // marked as an introduction; or it wins at the first moment although the manifest lists it
        // as timed.
        if (a.leftOut.Won()) {
            r.freeWins.push_back(fmt::format("wins without action {} ({})", a.number, a.what));
            r.notNeeded.push_back(
                fmt::format("action {} ({}) is not needed: the level wins without it", a.number, a.what));
        } else if (a.taught && !rules.introduction && !a.samples.empty() &&
                   a.wins == static_cast<int>(a.samples.size())) {
            r.notNeeded.push_back(fmt::format(
                "action {} ({}) wins at every moment tried: its timing is never wrong", a.number, a.what));
        } else if (a.winsAtOnce &&
                   std::find(rules.timed.begin(), rules.timed.end(), a.number) != rules.timed.end()) {
            r.freeWins.push_back(
                fmt::format("action {} ({}) wins at the first moment it can be done", a.number, a.what));
            r.notNeeded.push_back(fmt::format(
                "action {} ({}) wins at once: the timing the level teaches is not needed", a.number, a.what));
        }
    }
    for (const StuckRun& s : r.stuck) {
        result.failures.push_back(fmt::format("{}: {} ({}): see it again with\n    {}", who,
                                              s.kind == RunClass::Guard ? "the stuck guard failed the level"
                                                                        : "the vehicle is stuck",
                                              s.variant, s.command));
    }
    for (const std::string& n : r.notNeeded) {
        result.failures.push_back(fmt::format("{}: {}", who, n));
    }
    // A warning and not a failure: a vehicle that borrows the default's solution may lose with it,
    // and so may another frame rate, while shifted variants still win.
    if (!r.base.Won()) {
        result.warnings.push_back(fmt::format("{}: the solution {} does not win as recorded ({}){}", who,
                                              r.solution, r.base.Text(),
                                              r.defaultVehicle ? "" : ": ship a solution for this vehicle"));
    }
    // One case without a win is a warning here. RunSweep makes it a failure when no case of the
    // level has one.
    if (!r.AnyWin()) {
        result.warnings.push_back(fmt::format("{}: no variant wins", who));
    }
    for (const ActionReport& a : r.actions) {
        // A missing window means that the sample at the recorded moment did not win, so there is
        // no width to compare.
        if (!a.optional && a.window && a.window->width < FAIR_WINDOW_S) {
            result.warnings.push_back(fmt::format("{}: action {} ({}) has a window of {} s, under {} s", who,
                                                  a.number, a.what, Seconds(a.window->width),
                                                  Seconds(FAIR_WINDOW_S)));
        }
    }
}

} // namespace

std::string RunOutcome::Text() const {
    switch (kind) {
    case RunClass::Fail:
        return "fail " + cause;
    case RunClass::Error:
        return error.empty() ? "not played" : "error: " + error;
    default:
        return ClassName(kind);
    }
}

// The first verdict after the level's start decides, and what follows is not read: a fail at frame
// 300 stays a fail even if the trace has a completion at 900. Verdicts before the start are
// ignored.
RunOutcome FirstOutcome(const std::vector<TraceEntry>& events) {
    RunOutcome o;
    bool started = false;
    for (const TraceEntry& e : events) {
        if (e.kind != "event") {
            continue;
        }
        if (e.name == "OnLevelStart") {
            started = true;
        } else if (started && e.name == "OnLevelComplete") {
            o.kind = RunClass::Complete;
            o.frame = e.frame;
            return o;
        } else if (started && e.name == "OnLevelFail") {
            // The cause "Stuck" marks a level ended by the game's own stuck guard. It is kept
            // apart from ordinary fails because Judge reports it together with the stuck runs.
            o.kind = e.cause == "Stuck" ? RunClass::Guard : RunClass::Fail;
            o.cause = e.cause;
            o.by = e.by;
            o.frame = e.frame;
            return o;
        }
    }
    if (!started) {
        o.kind = RunClass::Error;
        o.error = "the level never started (no OnLevelStart: the start tap missed?)";
        return o;
    }
    // A provisional verdict. RunSweep changes it to Stuck when no probe moves the level on.
    o.kind = RunClass::Waiting;
    return o;
}

std::optional<Window> WindowAround(const std::vector<std::pair<double, bool>>& samples, double recorded) {
    if (samples.empty()) {
        return std::nullopt;
    }
    // The samples must be sorted by time. Example: 1.0 loses, 1.5 and 2.0 win, 2.5 loses, recorded
    // at 2.0. The nearest sample is 2.0, the wins reach back to 1.5, the edges fall at 1.25 and
    // 2.25, and the width is 1.0.
    size_t nearest = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        // The comparison is strict, so of two samples equally near the earlier one is taken.
        if (std::abs(samples[i].first - recorded) < std::abs(samples[nearest].first - recorded)) {
            nearest = i;
        }
    }
    if (!samples[nearest].second) {
        return std::nullopt;
    }
    // Grows over neighbouring wins and stops at the first loss on each side. Wins beyond a loss
    // belong to another window and add nothing to this one. A lone sample that wins gives a width
    // of 0.
    size_t lo = nearest, hi = nearest;
    while (lo > 0 && samples[lo - 1].second) {
        --lo;
    }
    while (hi + 1 < samples.size() && samples[hi + 1].second) {
        ++hi;
    }
    // An edge lies somewhere between the last winning sample and the first losing one: take the
    // middle. Where the wins run to the first or last moment tried, that moment is the edge.
    Window w;
    w.start = lo == 0 ? samples[lo].first : (samples[lo - 1].first + samples[lo].first) / 2.0;
    w.end = hi + 1 == samples.size() ? samples[hi].first : (samples[hi].first + samples[hi + 1].first) / 2.0;
    w.width = w.end - w.start;
    return w;
}

std::optional<double> CaseReport::NarrowestWindow() const {
    std::optional<double> narrowest;
    for (const ActionReport& a : actions) {
        if (a.optional) {
            continue;
        }
        // No window counts as a width of 0, so an action that fails at its recorded moment makes
        // the case as narrow as possible instead of dropping out. The result is empty just when
        // the case has no required action.
        double w = a.window ? a.window->width : 0.0;
        narrowest = narrowest ? std::min(*narrowest, w) : w;
    }
    return narrowest;
}

SweepResult RunSweep(const std::vector<SweepLevel>& levels, const SweepSettings& settings) {
    const auto started = std::chrono::steady_clock::now();
    SweepResult result;
    TempFolder folder;
    if (folder.Path().empty()) {
        result.brokenInput.push_back("cannot make a temporary folder for the variants");
        return result;
    }
    // A step of 0.25 s is 15 frames. One of 0.005 s rounds to 0 and is raised to 1, without which
    // the loops in PlanCase would not advance.
    const size_t stepFrames = std::max<size_t>(1, static_cast<size_t>(std::lround(settings.step * BASE_FPS)));
    const size_t slack = static_cast<size_t>(std::lround(settings.slackSeconds * BASE_FPS));

    // Each vehicle's solution as recorded: where the level starts and where it is complete.
    std::vector<Solution> solutions;
    for (const SweepLevel& level : levels) {
        const LevelManifest& m = *level.manifest;
        if (level.facts.vehicleClass.empty() || level.facts.vehicles.empty()) {
            result.brokenInput.push_back(fmt::format("{}: scene {} names no vehicle class (Managers' "
                                                     "Vehicles:VehicleManager._vehicleClassToUse), so "
                                                     "there is no vehicle to sweep it with",
                                                     m.path, m.scene));
            continue;
        }
        for (size_t i = 0; i < level.facts.vehicles.size(); ++i) {
            Solution s;
            // Points into the caller's list. The address also serves as the level's identity when
            // cases are matched to levels later.
            s.level = &level;
            s.vehicle = level.facts.vehicles[i];
            s.isDefault = i == 0;
            const bool wanted = level.only.empty() || std::find(level.only.begin(), level.only.end(),
                                                                s.vehicle) != level.only.end();
            // The default's run is the timing the others fall back on: it is played even when only
            // other vehicles are swept.
            s.sweep = wanted;
            if (!wanted && !s.isDefault) {
                continue;
            }
            // A vehicle without a solution of its own can get a replay that names no vehicle. That
            // is how the code further down tells a borrowed solution from its own.
            s.replay = m.SolutionFor(s.isDefault ? "" : s.vehicle);
            if (!s.replay) {
                result.brokenInput.push_back(fmt::format("{}: /replays: no solution to sweep", m.path));
                break;
            }
            std::string path = settings.replays + "/" + s.replay->file;
            std::string text = ReadFile(path);
            if (text.empty()) {
                // Problems are kept in the solution instead of being reported at once: the runs
                // below skip it, and the loop after them reports it in list order.
                s.error = fmt::format("{}: {}: the solution's replay cannot be read", m.path, path);
            } else if (!engine::ParseReplay(text, path, s.data, s.error)) {
                s.error = fmt::format("{}: {}", m.path, s.error);
            } else if (!SteadyFrames(s.data)) {
                s.error = fmt::format(
                    "{}: {}: the sweep shifts whole frames of 1/60 s on one screen; this replay has other "
                    "frame times or a resized window (record it with clearway --fixed-step --record, in a "
                    "window left at its size)",
                    m.path, path);
            }
            solutions.push_back(std::move(s));
        }
    }
    Parallel(solutions.size(), settings.jobs, [&](size_t i) {
        Solution& s = solutions[i];
        if (!s.error.empty()) {
            return;
        }
        // Plays the recorded file itself, not a composed copy. Each job fills its own element, so
        // no lock is needed.
        GameRunResult run = RunQuiet(settings, s.level->buildIndex, settings.replays + "/" + s.replay->file,
                                     VehiclePrefs(s.level->facts.vehicleClass, s.isDefault ? "" : s.vehicle));
        if (!run.error.empty()) {
            s.error = fmt::format("{}: {}", s.replay->file, run.error);
            return;
        }
        s.outcome = FirstOutcome(run.evidence.events);
        s.startTraceFrame = LevelStartFrame(run.evidence.events);
    });

    std::vector<Case> cases;
    const Solution* defaultSolution = nullptr;
    for (const Solution& s : solutions) {
        if (!s.error.empty()) {
            result.brokenInput.push_back(s.error);
            continue;
        }
        // A level's default vehicle comes first in the list, so this is set before the level's
        // other vehicles are looked at. If the default could not be played, it still points to an
        // earlier level, hence the comparison of levels below.
        if (s.isDefault) {
            defaultSolution = &s;
        }
        // A vehicle's own solution has to win, or there is nothing sound to shift. A borrowed one
        // may lose and is swept all the same, to see whether other timing lets that vehicle win.
        const bool own = !s.replay->vehicle.empty() || s.isDefault;
        if (!s.outcome.Won() && own) {
            result.brokenInput.push_back(fmt::format("{}: {} does not complete the level as recorded with "
                                                     "the {} ({}): the sweep needs a solution that "
                                                     "wins to shift",
                                                     s.level->manifest->path, s.replay->file, s.vehicle,
                                                     s.outcome.Text()));
            continue;
        }
        if (!defaultSolution || defaultSolution->level != s.level || !defaultSolution->outcome.Won()) {
            continue; // the default's solution is broken: reported above
        }
        // Where the level is complete: this vehicle's own run, or the default's when this one loses.
        const Solution& timing = s.outcome.Won() ? s : *defaultSolution;
        for (int fps : settings.rates) {
            // This solution was played because others needed its timing, and gets no case of its
            // own.
            if (!s.sweep) {
                break;
            }
            if (fps != 60 && settings.otherRatesDefaultOnly && !s.isDefault) {
                continue;
            }
            Case c;
            c.report.level = s.level;
            c.report.vehicle = s.vehicle;
            c.report.defaultVehicle = s.isDefault;
            c.report.fps = fps;
            c.report.solution = s.replay->file;
            c.replay = &s.data;
            // Trace frame 601 is replay index 600. The lower bound of 1 keeps a frame of 0 or -1
            // from wrapping when it is made unsigned.
            c.completeFrame = static_cast<size_t>(std::max(1L, timing.outcome.frame) - 1);
            c.actions = FindActions(s.data, static_cast<size_t>(std::max(1L, timing.startTraceFrame) - 1),
                                    c.completeFrame);
            c.lastEnd = c.actions.actions.empty() ? c.actions.playable : c.actions.actions.back().last;
            c.prefs = VehiclePrefs(s.level->facts.vehicleClass, s.isDefault ? "" : s.vehicle);
            cases.push_back(std::move(c));
        }
    }

    std::vector<Variant> variants;
    for (size_t ci = 0; ci < cases.size(); ++ci) {
        PlanCase(variants, cases, ci, stepFrames, settings, slack);
    }
    PlayAll(variants, 0, cases, settings, folder.Path());
    // Marks where the planned variants end. Probes go behind this point, so the indices below it
    // stay valid as parents and the loops over the planned runs do not probe a probe.
    const size_t planned = variants.size();
    // A run nothing the level's own controls do can move on is stuck.
    std::vector<bool> moved(planned, false);
    // Two rounds, so that the larger set is played just for runs the first left waiting. For three
    // actions with one drag the second round adds five probes: three single actions, one reversed
    // drag and the solution twice.
    for (bool singles : {false, true}) {
        const size_t from = variants.size();
        for (size_t i = 0; i < planned; ++i) {
            if (variants[i].outcome.kind == RunClass::Waiting && !moved[i]) {
                PlanProbes(variants, cases, i, slack, singles);
            }
        }
        PlayAll(variants, from, cases, settings, folder.Path());
        for (size_t i = from; i < variants.size(); ++i) {
            const RunOutcome& o = variants[i].outcome;
            // A fail counts as well as a win, since either shows that the level still reacts to
            // its controls. A probe that could not be played proves nothing and leaves its parent
            // as it was.
            if (o.kind == RunClass::Complete || o.kind == RunClass::Fail || o.kind == RunClass::Guard ||
                variants[i].moved) {
                moved[static_cast<size_t>(variants[i].parent)] = true;
            }
        }
    }
    // A waiting run of a case without actions ends up stuck too, because PlanProbes has nothing to
    // try for it.
    for (size_t i = 0; i < planned; ++i) {
        if (variants[i].outcome.kind == RunClass::Waiting && !moved[i]) {
            variants[i].outcome.kind = RunClass::Stuck;
        }
    }
    // Beside each stuck run's replay go its probes, so that what was tried can be watched.
    std::vector<int> written(planned, 0);
    for (size_t i = planned; i < variants.size(); ++i) {
        const Variant& probe = variants[i];
        const Variant& parent = variants[static_cast<size_t>(probe.parent)];
        // The number in the file name counts per parent and follows the order in which the probes
        // were tried. This loop needs the list whole, so it comes before the variants are moved
        // into their cases.
        if (parent.outcome.kind == RunClass::Stuck) {
            const Case& c = cases[probe.caseIndex];
            std::error_code ec;
            fs::create_directories(settings.outDir, ec);
            const std::string suffix = fmt::format("-probe{}", ++written[static_cast<size_t>(probe.parent)]);
            std::ofstream out(StuckReplayPath(settings, c, parent, suffix.c_str()),
                              std::ios::binary | std::ios::trunc);
            out << engine::WriteReplay(Compose(c, probe));
        }
    }
    // Counts the probes too, so it can be higher than the runs of the cases added up.
    result.runs = static_cast<int>(variants.size());
    for (const Variant& v : variants) {
        result.runSeconds += v.seconds;
        result.longestRunSeconds = std::max(result.longestRunSeconds, v.seconds);
    }

    std::vector<std::vector<Variant>> byCase(cases.size());
    for (Variant& v : variants) {
        if (v.outcome.kind == RunClass::Error) {
            result.failures.push_back(fmt::format("{}: {}: {}", CaseName(cases[v.caseIndex].report),
                                                  Label(cases[v.caseIndex], v), v.outcome.error));
        }
        // Moves the variant out, so its message is built first. The order within a case is kept,
        // and parent indices have no meaning from here on.
        byCase[v.caseIndex].push_back(std::move(v));
    }
    for (size_t ci = 0; ci < cases.size(); ++ci) {
        Judge(cases[ci], byCase[ci], settings, result);
    }
    for (const SweepLevel& level : levels) {
        bool any = false, swept = false;
        for (const Case& c : cases) {
            if (c.report.level == &level) {
                swept = true;
                any = any || c.report.AnyWin();
            }
        }
        // A level without any case has already been reported as broken input, so it is not called
        // unwinnable as well.
        if (swept && !any) {
            result.failures.push_back(fmt::format("Level {} \"{}\": no vehicle of its class can win it",
                                                  level.number, level.manifest->title));
        }
    }
    for (Case& c : cases) {
        // The reports still point to the caller's levels, and formatting reads titles through
        // them, so the levels have to outlive the result.
        result.cases.push_back(std::move(c.report));
    }
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

std::string FormatSweep(const SweepResult& result, const SweepSettings& settings, bool markdown) {
    std::string out;
    if (markdown) {
        out += "| level | title | vehicle | fps | runs | wins | windows of the actions (s after the start: "
               "from–to, "
               "width) | narrowest | stuck | guard | free wins |\n";
        out += "|---:|---|---|---:|---:|---:|---|---:|---:|---:|---|\n";
        for (const CaseReport& c : result.cases) {
            std::string windows;
            // A star after the number marks an optional action, which the column for the narrowest
            // window does not consider.
            for (const ActionReport& a : c.actions) {
                windows +=
                    fmt::format("{}{}{}: {}", windows.empty() ? "" : "; ", a.number, a.optional ? "*" : "",
                                a.window ? fmt::format("{}–{} ({})", Seconds(a.window->start),
                                                       Seconds(a.window->end), Seconds(a.window->width))
                                         : "none");
            }
            auto narrowest = c.NarrowestWindow();
            out += fmt::format("| {} | {} | {} | {} | {} | {:.0f} % | {} | {} | {} | {} | {} |\n",
                               c.level->number, c.level->manifest->title, c.vehicle, c.fps, c.runs,
                               c.runs ? 100.0 * c.wins / c.runs : 0.0, windows.empty() ? "-" : windows,
                               narrowest ? Seconds(*narrowest) : "-",
                               c.counts.count(RunClass::Stuck) ? c.counts.at(RunClass::Stuck) : 0,
                               c.counts.count(RunClass::Guard) ? c.counts.at(RunClass::Guard) : 0,
                               c.freeWins.empty() ? "none" : fmt::format("{}", c.freeWins.size()));
        }
        return out;
    }
    for (const CaseReport& c : result.cases) {
        // Looks the key up before reading it: an outcome that did not occur has no entry, and at()
        // would throw.
        auto count = [&](RunClass k) { return c.counts.count(k) ? c.counts.at(k) : 0; };
        std::string causes;
        for (const auto& [cause, n] : c.failCauses) {
            causes += fmt::format("{}{} {}", causes.empty() ? "" : ", ", cause, n);
        }
        out += fmt::format(
            "{}: {} runs, {:.0f} % win; as recorded: {}; fail {}{}; waiting {}; stuck {}; guard {}\n",
            CaseName(c), c.runs, c.runs ? 100.0 * c.wins / c.runs : 0.0, c.base.Text(), count(RunClass::Fail),
            causes.empty() ? "" : " (" + causes + ")", count(RunClass::Waiting), count(RunClass::Stuck),
            count(RunClass::Guard));
        for (const ActionReport& a : c.actions) {
            out += fmt::format("  action {}{} {} at {} s: window {}; left out: {}; twice: {}\n", a.number,
                               a.optional ? " (optional)" : "", a.what, Seconds(a.recorded),
                               WindowText(a.window), a.leftOut.Text(), a.twice.Text());
        }
        for (const PairReport& p : c.pairs) {
            out += fmt::format(
                "  actions {} and {} together: shifts {} win of {}{}\n", p.first, p.first + 1, p.wins, p.runs,
                p.window ? fmt::format(", from {:+.2f} to {:+.2f} s", p.window->start, p.window->end) : "");
        }
        out += fmt::format("  no input after the start tap: {}; the first action at once: {}\n",
                           c.noInput.Text(), c.firstAtOnce.Text());
        for (const std::string& f : c.freeWins) {
            out += "  free win: " + f + "\n";
        }
        for (const StuckRun& s : c.stuck) {
            out += fmt::format("  {}: {} → {}\n", s.kind == RunClass::Guard ? "guard" : "STUCK", s.variant,
                               s.replay);
        }
    }
    // The average is the summed time of single runs divided by their number. As runs overlap, that
    // sum can be far above the wall time printed in front of it.
    out +=
        fmt::format("\n{} runs in {:.0f} s ({} at a time, {:.2f} s a step); a run {:.3f} s on average, the "
                    "longest {:.3f} s\n",
                    result.runs, result.wallSeconds, settings.jobs, settings.step,
                    result.runs ? result.runSeconds / result.runs : 0.0, result.longestRunSeconds);
    return out;
}

bool WriteSweepChart(const SweepResult& result, const std::string& file, std::string& error) {
    std::vector<int> numbers;
    for (const CaseReport& c : result.cases) {
        if (std::find(numbers.begin(), numbers.end(), c.level->number) == numbers.end()) {
            numbers.push_back(c.level->number);
        }
    }
    std::sort(numbers.begin(), numbers.end());
    // Besides giving a useful error, this keeps the slot width below from dividing by zero.
    if (numbers.empty()) {
        error = "no level was swept";
        return false;
    }
    const int W = 1000, H = 480, left = 70, right = 20, top = 64, bottom = 50;
    const double maxS = 6.0;
    Picture pic(W, H, 250);
    const int plotW = W - left - right, plotH = H - top - bottom;
    // Turns seconds into a pixel row, with larger values higher up. The plot is 366 pixels high
    // and starts at 64, so 0 s is row 430, 3 s is row 247, and 6 s or more is clamped to row 64,
    // which is why the top line is labelled with a plus.
    auto y = [&](double s) { return top + plotH - static_cast<int>(std::min(s, maxS) / maxS * plotH); };
    const int slot = plotW / static_cast<int>(numbers.size());
    for (int s = 0; s <= static_cast<int>(maxS); ++s) {
        pic.FillRect(left, y(s), W - right, y(s) + 1, 215, 215, 215);
        pic.DrawText(left - 36, y(s) - 6,
                     (s == static_cast<int>(maxS) ? fmt::format("{}+ s", s) : fmt::format("{} s", s)), 2, 80,
                     80, 80);
    }
    pic.FillRect(left, y(FAIR_WINDOW_S), W - right, y(FAIR_WINDOW_S) + 2, 220, 60, 60);
    pic.DrawText(left + 4, 10,
                 "winning window of each action (default vehicle, 60 fps: dots) and the narrowest", 2, 30, 30,
                 30);
    pic.DrawText(left + 4, 32, "over every vehicle and frame rate (bar); red: 0.5 s", 2, 30, 30, 30);
    for (size_t i = 0; i < numbers.size(); ++i) {
        const int x0 = left + static_cast<int>(i) * slot;
        std::optional<double> narrowest;
        for (const CaseReport& c : result.cases) {
            if (c.level->number != numbers[i]) {
                continue;
            }
            // Bars take every vehicle and frame rate of the level, so one weak combination is
            // enough to shorten the bar, while the dots show the default vehicle at 60 fps.
            if (auto n = c.NarrowestWindow()) {
                narrowest = narrowest ? std::min(*narrowest, *n) : *n;
            }
        }
        if (narrowest) {
            pic.FillRect(x0 + slot / 4, y(*narrowest), x0 + slot * 3 / 4, y(0), 150, 200, 150);
        }
        for (const CaseReport& c : result.cases) {
            if (c.level->number != numbers[i] || !c.defaultVehicle || c.fps != 60) {
                continue;
            }
            for (const ActionReport& a : c.actions) {
                const double w = a.window ? a.window->width : 0.0;
                // Dots are 5 pixels apart, beginning 8 left of the middle of the slot: action 1 at
                // -8, action 2 at -3, action 3 at +2. Equal windows thus remain visible side by
                // side. An action without a window is drawn on the zero line.
                const int cx = x0 + slot / 2 + (a.number - 1) * 5 - 8;
                pic.FillRect(cx - 3, y(w) - 3, cx + 3, y(w) + 3, a.optional ? 160 : 30, 90,
                             a.optional ? 160 : 200);
            }
        }
        std::string label = std::to_string(numbers[i]);
        pic.DrawText(x0 + slot / 2 - Picture::TextWidth(label, 2) / 2, H - bottom + 8, label, 2, 30, 30, 30);
    }
    pic.DrawText(left + plotW / 2 - 40, H - 20, "level", 2, 30, 30, 30);
    if (!pic.WritePng(file)) {
        error = fmt::format("cannot write the chart '{}'", file);
        return false;
    }
    return true;
}

} // namespace levels
