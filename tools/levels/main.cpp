// clearway-levels: proves every level. Plays each level manifest's replays (tests/levels/*.level.json)
// and the whole campaign headless, as child processes of the game, checks each result and its trace
// against tests/levels/expected/, and prints one row per replay with its figures.

#include "ContactSheet.h"
#include "EventTrace.h"
#include "Expectation.h"
#include "GameRun.h"
#include "Manifest.h"
#include "Report.h"
#include "SceneObstacles.h"
#include "Sweep.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fmt/core.h>
#include <fmt/ranges.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>
#include <thread>

namespace fs = std::filesystem;
using namespace levels;

namespace {

// The defaults and limits named in this text are plain words. The values themselves live in
// Options, ParseArgs, SweepSettings, Sweep and Budgets, so a change there needs the same change
// here.
constexpr const char* HELP = R"(Usage: clearway-levels [options]

Plays every level's replays and the whole campaign headless, checks each result and its trace
against the expected ones, and prints a table of the runs with their figures.

  --app PATH            the game (default: build/dev/app/clearway)
  --assets DIR          the content folder (default: assets)
  --levels DIR          the level manifests, campaign.json and expected/ (default: tests/levels)
  --replays DIR         the replay files (default: tests/replays)
  -j N                  runs at a time (default: the number of cores)
  --only NAME           only this level (its scene's name, e.g. Level7) or "campaign"; may repeat
  --update              (re)write the expected traces from these runs (only where the result is right)
  --budgets             also fail a run over budget: load 25 ms, median frame 60 µs, p99 250 µs,
                        peak memory 64 MB; the campaign 60 s (meant for a release build)
  --markdown            print the table as Markdown
  --contact-sheet FILE  also play each level's moment in a window (needs DISPLAY) and stitch the
                        pictures into one PNG grid, five to a row, in level order
  --help                show this text

The sweep, instead of the proofs (docs/levels.md, "The sweep"):
  --sweep               play each level's solution with every action shifted over the level, left
                        out and doubled, neighbouring actions shifted together, no input after the
                        start tap and the first action at once, for every vehicle of the level's
                        class; report each action's winning window, the free wins and the stuck runs
  --step S              seconds between two places of a shifted action (default 0.5)
  --fps LIST            frame rates, each dividing 60 (default 60,30)
  --coarse              the quick sweep: --step 1, rates other than 60 for the default vehicle only,
                        no pair shifts
  --vehicle NAME         only this vehicle of each level's class (its asset name); may repeat
  --out DIR             where the replays of stuck runs go (default build/sweep)
  --chart FILE          also draw the windows along the campaign as a PNG
  --strict              also fail on what the levels aim at: a window under 0.5 s, a vehicle with no
                        win, a recorded solution that loses with a vehicle

Exit code: 0 when every run gave its expected result and trace (and stayed in budget), 1 when one
did not, 2 for a bad argument or a broken manifest. With --sweep: 1 for a stuck run, a stuck-guard
fail, a level no vehicle can win or an action the level does not need; 2 for broken input.
)";

// The limits CheckBudgets holds a run to when --budgets is given. Each name ends in its unit:
// milliseconds, microseconds, megabytes or seconds. A value equal to its limit still passes, as
// only a greater one is reported.
struct Budgets {
    static constexpr double LOAD_MS = 25.0;
    static constexpr double MEDIAN_US = 60.0;
    static constexpr double P99_US = 250.0;
    static constexpr double PEAK_MB = 64.0;
    static constexpr double CAMPAIGN_S = 60.0;
};

// The command line after parsing. Several fields have a value that means "not given": 0 jobs, an
// empty string or list, or no step. ParseArgs uses this to refuse sweep options without --sweep,
// and Sweep uses it to choose its own defaults, so a real default for step or rates must not be
// put here.
struct Options {
    std::string app = "build/dev/app/clearway";
    std::string assets = "assets";
    std::string levels = "tests/levels";
    std::string replays = "tests/replays";
    int jobs = 0;
    std::vector<std::string> only;
    bool update = false;
    bool budgets = false;
    bool markdown = false;
    std::string contactSheet;
    bool help = false;
    bool sweep = false;
    bool coarse = false;
    bool strict = false;
    std::optional<double> step;
    std::vector<int> rates;
    std::vector<std::string> vehicles;
    std::string sweepOut = "build/sweep";
    std::string chart;
};

/// "60,30" → {60, 30}; false when an item is not a rate that divides 60.
bool ParseRates(const std::string& text, std::vector<int>& rates) {
    // The list is emptied first, so a second --fps replaces the rates of the first instead of
    // adding to them.
    rates.clear();
    size_t start = 0;
    // The test is <= and not < so that a comma at the end still gives one more, empty item, which
    // is then refused. For "60," the second pass starts at 3, the length of the text, finds "" and
    // returns false.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        long n = std::strtol(item.c_str(), &end, 10);
        // The whole item must be a number, so "30x" fails on the character left over. Of the
        // numbers from 1 to 60, only divisors of 60 pass: 30 does, while 25 leaves 10 and does
        // not.
        if (item.empty() || *end != '\0' || n < 1 || n > 60 || 60 % n != 0) {
            return false;
        }
        // A rate given twice is kept once, at its first place, so "60,30,60" gives {60, 30} and no
        // case is swept twice.
        if (std::find(rates.begin(), rates.end(), static_cast<int>(n)) == rates.end()) {
            rates.push_back(static_cast<int>(n));
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return !rates.empty();
}

// Walks the arguments once from left to right, then checks which options may go together. Nothing
// is returned when an argument is bad, and `error` then holds the message without the program's
// name, which Run puts in front. For a single-valued option given twice the last one counts, while
// --only and --vehicle add up.
std::optional<Options> ParseArgs(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the current one and moves `i` past it, so the loop does not
        // read the value as an option. It must be called once per option. A missing or empty value
        // sets `error`, and the caller only has to return.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc || std::string(argv[i + 1]).empty()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        std::optional<std::string> v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--update") {
            o.update = true;
        } else if (a == "--budgets") {
            o.budgets = true;
        } else if (a == "--markdown") {
            o.markdown = true;
        } else if (a == "--sweep") {
            o.sweep = true;
        } else if (a == "--coarse") {
            o.coarse = true;
        } else if (a == "--strict") {
            o.strict = true;
        } else if (a == "--step" || a == "--fps" || a == "--out" || a == "--chart" || a == "--vehicle") {
            if (!(v = value())) {
                return std::nullopt;
            }
            if (a == "--step") {
                char* end = nullptr;
                double step = std::strtod(v->c_str(), &end);
                // The range is written as a negated "inside" test because strtod also accepts
                // "nan". Every comparison with it is false, so the negation refuses it, where a
                // plain "step < low || step > high" would let it through. The lower limit is one
                // frame at 60 frames a second.
                if (*end != '\0' || !(step >= 1.0 / 60.0 && step <= 10.0)) {
                    error = fmt::format("--step needs seconds from 1/60 to 10, not '{}'", *v);
                    return std::nullopt;
                }
                o.step = step;
            } else if (a == "--fps") {
                if (!ParseRates(*v, o.rates)) {
                    error = fmt::format(
                        "--fps needs frame rates that divide 60, separated by commas (60,30), not '{}'", *v);
                    return std::nullopt;
                }
            } else if (a == "--out") {
                o.sweepOut = *v;
            } else if (a == "--vehicle") {
                o.vehicles.push_back(*v);
            } else {
                o.chart = *v;
            }
        } else if (a == "--app" || a == "--assets" || a == "--levels" || a == "--replays" || a == "--only" ||
                   a == "--contact-sheet" || a == "-j") {
            if (!(v = value())) {
                return std::nullopt;
            }
            if (a == "--app") {
                o.app = *v;
            } else if (a == "--assets") {
                o.assets = *v;
            } else if (a == "--levels") {
                o.levels = *v;
            } else if (a == "--replays") {
                o.replays = *v;
            } else if (a == "--only") {
                o.only.push_back(*v);
            } else if (a == "--contact-sheet") {
                o.contactSheet = *v;
            } else {
                char* end = nullptr;
                long n = std::strtol(v->c_str(), &end, 10);
                if (*end != '\0' || n < 1 || n > 256) {
                    error = fmt::format("-j needs a number of runs from 1 to 256, not '{}'", *v);
                    return std::nullopt;
                }
                o.jobs = static_cast<int>(n);
            }
        } else {
            error = fmt::format("unknown option '{}' (see --help)", a);
            return std::nullopt;
        }
    }
    // Zero can only mean that -j was not given, since the option itself accepts 1 to 256.
    // hardware_concurrency may return 0 when the number is not known, and then one run at a time
    // is made.
    if (o.jobs == 0) {
        o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
    // These checks wait until all arguments are read, so --sweep may stand before or after the
    // options that belong to it.
    if (!o.sweep &&
        (o.coarse || o.strict || o.step || !o.rates.empty() || !o.chart.empty() || !o.vehicles.empty())) {
        error = "--coarse, --strict, --step, --fps, --vehicle and --chart belong to --sweep";
        return std::nullopt;
    }
    if (o.sweep && (o.update || o.budgets || !o.contactSheet.empty())) {
        error = "--sweep plays variants of the solutions: it takes no --update, --budgets or --contact-sheet";
        return std::nullopt;
    }
    return o;
}

/// A level as the tool knows it: its manifest, where it is in the build list, what it holds.
struct Level {
    LevelManifest manifest;
    // The scene's position in the build list. It is the number the game gets as --scene, the key
    // to a run's load and frame figures, and the order of the levels in the report.
    int buildIndex = -1;
    // The number shown to people, taken from the scene's name by LevelNumber. It can differ from
    // the build index and must not be used to look up figures.
    int number = 0;
    // Run fills this with DescribeScene for the levels picked to be played. In its list of all
    // manifests it stays empty.
    SceneFacts facts;
};

/// One run to make: a level's replay, or the campaign.
struct Job {
    const Level* level = nullptr; ///< null for the campaign
    // Points into the level's manifest and is null for the campaign, like `level`, so test `level`
    // before using it. Both pointers lead into Run's `levels` vector, which must not grow or be
    // reordered once the jobs exist.
    const ReplayExpectation* replay = nullptr;
    // The replay's name relative to the --replays folder. Its stem also names the expected trace.
    std::string file;
    GameRunResult run;
    Verdict verdict;
    std::vector<std::string> problems; ///< the trace's divergence, the tool's own errors
    // Kept apart from `problems` so that the table can tell a run that was right but too slow or
    // too large from one whose trace differs. Entries in either list make the tool exit with 1.
    std::vector<std::string> overBudget;
};

/// "Level14" → 14; the build index when the name has no number at its end.
int LevelNumber(const std::string& scene, int buildIndex) {
    // Cuts the name after its last character that is not a digit. In "Level14" that is the "l" at
    // index 4, which leaves "14". A name made only of digits is used whole. More than six digits
    // also fall back to the build index, which keeps stoi within the range of an int.
    size_t digits = scene.find_last_not_of("0123456789");
    std::string tail = digits == std::string::npos ? scene : scene.substr(digits + 1);
    return tail.empty() || tail.size() > 6 ? buildIndex : std::stoi(tail);
}

/// The last `count` lines of a child's output (a long run logs much that does not say why it stopped).
std::string LastLines(const std::string& text, int count) {
    // Newlines at the end are passed over first, so they do not count as lines. Text that is empty
    // or all newlines gives an empty string.
    size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) {
        return "";
    }
    // Steps back one newline per line wanted. With "a\nb\nc\n" and a count of 2, `start` goes from
    // 5 to the newline at 3 and then to the one at 1, and the result is "b\nc". Text with fewer
    // lines than asked for is returned from its beginning.
    size_t start = end + 1;
    for (int n = 0; n < count && start > 0; ++n) {
        size_t nl = text.rfind('\n', start - 1);
        start = nl == std::string::npos ? 0 : nl;
        if (nl == std::string::npos) {
            break;
        }
    }
    // `start` is either 0, the beginning of the text, or the place of a newline that must itself
    // be left out, hence the + 1. The two spaces indent the first line only.
    return "  " + text.substr(start == 0 ? 0 : start + 1, end + 1 - (start == 0 ? 0 : start + 1));
}

// The inner braces take the number of decimals from the second argument, so Fixed(12.34, 1) gives
// "12.3".
std::string Fixed(double v, int decimals) {
    return fmt::format("{:.{}f}", v, decimals);
}

// The words that open each message about a run, so that it can be matched to its row and its
// replay file. The campaign has neither level nor replay, so it is handled before either pointer
// is used.
std::string Who(const Job& job) {
    if (!job.level) {
        return fmt::format("Campaign ({})", job.file);
    }
    return fmt::format("Level {} \"{}\" {} ({})", job.level->number, job.level->manifest.title,
                       ReplayKind(*job.replay), job.file);
}

/// Compares the run's trace with its expected trace, or writes that file with --update.
void CheckTrace(Job& job, const Options& options) {
    std::string path = options.levels + "/expected/" + ReplayStem(job.file) + ".trace";
    const std::vector<TraceEntry>& actual = job.run.evidence.events;
    if (options.update) {
        // With --update the verdict decides whether the file may be replaced, so job.verdict has
        // to be set before this function is called. Otherwise a losing run could become the new
        // expected trace.
        if (!job.verdict.ok) {
            job.problems.push_back(
                fmt::format("{}: {} not updated: the run did not give its expected result", Who(job), path));
            return;
        }
        std::error_code ec;
        // The error code is not looked at here. If the folder cannot be made, the file below
        // cannot be opened either, and the test after the write reports it.
        fs::create_directories(options.levels + "/expected", ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << FormatTrace(actual);
        // The flush comes before the test because short output may still sit in the stream's
        // buffer, where a full disk would not show yet. A file that could not be opened also ends
        // here, as its stream is already in a failed state.
        if (!out.flush()) {
            job.problems.push_back(fmt::format("{}: cannot write {}", Who(job), path));
        }
        return;
    }
    // A missing file counts as a problem and not as a pass, so a newly added replay fails until
    // its trace has been written with --update.
    if (!fs::is_regular_file(path)) {
        job.problems.push_back(
            fmt::format("{}: there is no expected trace {}; run with --update to write it", Who(job), path));
        return;
    }
    // An expected trace that cannot be read or parsed becomes a problem of this one job. Without
    // the catch the exception would reach main and the whole report would be lost.
    try {
        std::vector<TraceEntry> expected = ParseExpectedTrace(path, ReadFile(path));
        if (auto d = FirstDivergence(expected, actual)) {
            job.problems.push_back(fmt::format("{}: {}", Who(job), d->Message()));
        }
    } catch (const std::exception& e) {
        job.problems.push_back(fmt::format("{}: {}", Who(job), e.what()));
    }
}

/// The longest in-play load of a level scene in the run (the campaign's figure), -1 without one.
double LongestLevelLoad(const RunFigures& f, const std::vector<Level>& levels) {
    // InPlayLoadMs gives a negative number when the run holds no such load, so starting from -1
    // lets any real load win and leaves -1 when there is none. Run prints that as "-".
    double longest = -1.0;
    for (const Level& level : levels) {
        longest = std::max(longest, f.InPlayLoadMs(level.buildIndex));
    }
    return longest;
}

/// A level's load as the game makes it in play: from the run itself when it loads the level again
/// (a fail reloads it), else from the campaign, which reaches every level through the game's own
/// flow. A run's start-up load reads every content file cold (about a hundred milliseconds that
/// the game spends once, behind its splash screen), so it stands in only when neither has one.
struct LoadFigure {
    double ms = -1.0;
    // Put right behind the figure in the table, as in "12.3 (c)" for a load taken from the
    // campaign.
    const char* note = "";
    // False for the start-up load, which is shown but not held to the load budget.
    bool budgeted = true;
};

LoadFigure LevelLoad(const Job& job, const Job* campaign) {
    const int index = job.level->buildIndex;
    if (double ms = job.run.figures.InPlayLoadMs(index); ms >= 0) {
        return {ms, "", true};
    }
    // The campaign may not have been played, or may have ended without writing figures, so both
    // are checked before its load stands in.
    if (campaign && campaign->run.figures.present) {
        if (double ms = campaign->run.figures.InPlayLoadMs(index); ms >= 0) {
            return {ms, " (c)", true};
        }
    }
    // This may still be negative when the run has no start-up load either. The table then shows
    // "-", and no budget is applied.
    return {job.run.figures.StartupLoadMs(index), " (cold)", false};
}

// Run calls this only for runs that ended without an error of their own. The load and frame
// figures are passed in because Run has already chosen them for the table, so the budget judges
// the same numbers the reader sees.
void CheckBudgets(Job& job, const LoadFigure& load, const FrameSpread& frames) {
    const RunFigures& f = job.run.figures;
    // Missing figures are a problem in themselves. Their default values would otherwise be
    // compared as if they had been measured.
    if (!f.present) {
        job.problems.push_back(fmt::format("{}: the game wrote no figures (--stats)", Who(job)));
        return;
    }
    // Adds one message per limit passed, so a run may collect several. A load of 27.34 ms gives
    // "over budget: load 27.3 ms > 25 ms". A load of -1, meaning none, stays below any limit.
    auto over = [&](const char* what, double value, double budget, const char* unit) {
        if (value > budget) {
            job.overBudget.push_back(fmt::format("{}: over budget: {} {:.1f} {} > {:.0f} {}", Who(job), what,
                                                 value, unit, budget, unit));
        }
    };
    if (load.budgeted) {
        over("load", load.ms, Budgets::LOAD_MS, "ms");
    }
    over("median frame", frames.medianUs, Budgets::MEDIAN_US, "µs");
    over("p99 frame", frames.p99Us, Budgets::P99_US, "µs");
    over("peak memory", f.peakMb, Budgets::PEAK_MB, "MB");
    if (!job.level) {
        over("campaign wall time", job.run.wallSeconds, Budgets::CAMPAIGN_S, "s");
    }
}

/// The screen size a replay was recorded at: its "screen", or the headless size of version 1 files.
std::pair<int, int> RecordedScreen(const std::string& replay) {
    // The last argument turns off the parser's exceptions. Broken JSON then gives a discarded
    // value that is not an object, and the function falls through to the default size.
    nlohmann::json j = nlohmann::json::parse(ReadFile(replay), nullptr, false);
    // The order of the tests matters: the key must exist before it is read, and the array must
    // have two items before they are looked at.
    if (j.is_object() && j.contains("screen") && j["screen"].is_array() && j["screen"].size() == 2 &&
        j["screen"][0].is_number_integer() && j["screen"][1].is_number_integer()) {
        return {j["screen"][0].get<int>(), j["screen"][1].get<int>()};
    }
    return {1080, 1920};
}

/// Plays each level's moment in a window and stitches the pictures; false with the problems.
bool MakeContactSheet(const std::vector<Level>& levels, const Options& options,
                      std::vector<std::string>& problems) {
    if (!std::getenv("DISPLAY")) {
        problems.push_back(
            "--contact-sheet: no display (DISPLAY is not set); the moments are played in a window");
        return false;
    }
    // The final 0 keeps a driver that the caller has already set. This is done before Parallel
    // starts its work, because changing the environment is not safe while other threads read it.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempFolder folder;
    // Both lists get their full size here, so that each task writes only the element with its own
    // index and needs no lock. They must not grow while the tasks run.
    std::vector<std::string> shots(levels.size());
    std::vector<std::string> errors(levels.size());
    Parallel(levels.size(), options.jobs, [&](size_t i) {
        const Level& level = levels[i];
        std::string dir = folder.Path() + "/" + std::to_string(i);
        // Each level has its own folder, so games running at the same time do not share
        // preferences, output or pictures.
        fs::create_directories(dir + "/prefs");
        std::string replay = options.replays + "/" + level.manifest.moment.replay;
        // Pointer positions are pixels of the recorded screen: the window takes that size, and the
        // picture is scaled down on the sheet.
        auto [w, h] = RecordedScreen(replay);
        std::vector<std::string> argv = {options.app,
                                         "--assets",
                                         options.assets,
                                         "--scene",
                                         std::to_string(level.buildIndex),
                                         "--replay",
                                         replay,
                                         "--prefs-dir",
                                         dir + "/prefs",
                                         "--size",
                                         fmt::format("{}x{}", w, h),
                                         "--frames",
                                         std::to_string(level.manifest.moment.frame),
                                         "--screenshot",
                                         dir + "/shot.png"};
        std::string error;
        int code = RunChild(argv, dir + "/output.txt", error);
        // Both signs are needed: a game may exit with 0 without having written the picture, or
        // write it and then fail.
        if (code != 0 || !fs::is_regular_file(dir + "/shot.png")) {
            std::string output = ReadFile(dir + "/output.txt");
            errors[i] =
                fmt::format("--contact-sheet: Level {} \"{}\": the moment at frame {} of {} was not taken "
                            "(exit {}): {}",
                            level.number, level.manifest.title, level.manifest.moment.frame,
                            level.manifest.moment.replay, code, error.empty() ? output : error);
        } else {
            shots[i] = dir + "/shot.png";
        }
    });
    std::vector<SheetTile> tiles;
    // The tiles follow the order of `levels`, not the order in which the games finished, so the
    // sheet comes out the same for any -j.
    for (size_t i = 0; i < levels.size(); ++i) {
        if (!errors[i].empty()) {
            problems.push_back(errors[i]);
        } else {
            tiles.push_back({shots[i], std::to_string(levels[i].number)});
        }
    }
    if (!problems.empty()) {
        return false;
    }
    std::string error;
    if (!WriteContactSheet(tiles, options.contactSheet, 5, 270, error)) {
        problems.push_back("--contact-sheet: " + error);
        return false;
    }
    return true;
}

// Turns the options into sweep settings, runs the sweep, prints what it found and returns the exit
// code: 2 for broken input or a vehicle outside a level's class, 1 for findings that fail, 0
// otherwise.
int Sweep(const std::vector<Level>& levels, const Options& options) {
    SweepSettings settings;
    settings.app = fs::absolute(options.app).string();
    settings.assets = options.assets;
    settings.replays = options.replays;
    settings.outDir = options.sweepOut;
    settings.jobs = options.jobs;
    settings.rates = options.rates.empty() ? std::vector<int>{60, 30} : options.rates;
    // --coarse is applied before --step, so an explicit step wins. "--coarse --step 0.25" tries
    // places 0.25 s apart but still leaves out the pair shifts and plays rates other than 60 with
    // the default vehicle only.
    if (options.coarse) {
        settings.step = 1.0;
        settings.otherRatesDefaultOnly = true;
        settings.pairs = false;
    }
    if (options.step) {
        settings.step = *options.step;
    }
    std::vector<SweepLevel> swept;
    for (const Level& level : levels) {
        // The manifest is passed as a pointer into `levels`, which therefore has to outlive
        // RunSweep, while the facts are copied.
        SweepLevel s{level.number, level.buildIndex, &level.manifest, level.facts, {}};
        for (const std::string& name : options.vehicles) {
            const auto& all = level.facts.vehicles;
            // The vehicle must belong to the class of every level being swept. When the picked
            // levels have different classes, --vehicle has to be combined with --only, or the
            // first level without that vehicle ends the tool.
            if (std::find(all.begin(), all.end(), name) == all.end()) {
                fmt::print(stderr, "clearway-levels: --vehicle {}: not a vehicle of {}'s class {} ({})\n",
                           name, level.manifest.scene, level.facts.vehicleClass, fmt::join(all, ", "));
                return 2;
            }
            s.only.push_back(name);
        }
        swept.push_back(std::move(s));
    }
    SweepResult result = RunSweep(swept, settings);
    // Broken input ends the sweep before any table is printed, and all its messages are shown at
    // once.
    if (!result.brokenInput.empty()) {
        for (const std::string& b : result.brokenInput) {
            fmt::print(stderr, "clearway-levels: {}\n", b);
        }
        return 2;
    }
    fmt::print("{}", FormatSweep(result, settings, options.markdown));
    // Failures always count, warnings only with --strict. A chart that cannot be written also
    // turns this false further down, but the findings are still printed.
    bool ok = result.failures.empty() && (!options.strict || result.warnings.empty());
    if (!options.chart.empty()) {
        std::string error;
        if (WriteSweepChart(result, options.chart, error)) {
            fmt::print("\nchart: {}\n", options.chart);
        } else {
            fmt::print(stderr, "clearway-levels: --chart: {}\n", error);
            ok = false;
        }
    }
    if (!result.warnings.empty()) {
        fmt::print("\n{}:\n",
                   options.strict ? "Failing (--strict)" : "Aims not met (--strict fails on them)");
        for (const std::string& w : result.warnings) {
            fmt::print("  {}\n", w);
        }
    }
    if (!result.failures.empty()) {
        fmt::print("\nFailing:\n");
        for (const std::string& f : result.failures) {
            fmt::print("  {}\n", f);
        }
    }
    return ok ? 0 : 1;
}

// Does the work of main in fixed stages: options, build list, manifests, choice of levels, scene
// facts, then either the sweep or the proofs with their report. Each stage relies on the one
// before it, and wrong input ends the tool before any game is started.
int Run(int argc, char** argv) {
    std::string error;
    auto parsed = ParseArgs(argc, argv, error);
    if (!parsed) {
        fmt::print(stderr, "clearway-levels: {}\n", error);
        return 2;
    }
    const Options& options = *parsed;
    if (options.help) {
        fmt::print("{}", HELP);
        return 0;
    }
    if (!fs::is_regular_file(options.app)) {
        fmt::print(stderr,
                   "clearway-levels: --app {}: there is no game there (build it, or name it with --app)\n",
                   options.app);
        return 2;
    }
    std::vector<std::string> scenes;
    if (!ReadBuildList(options.assets, scenes, error)) {
        fmt::print(stderr, "clearway-levels: --assets {}: {}\n", options.assets, error);
        return 2;
    }

    // Every manifest is read (and checked) even when --only picks a few.
    std::vector<Level> all;
    std::optional<CampaignManifest> campaign;
    // Holds a pointer to `scenes`, so that list must stay alive and unchanged while manifests are
    // read.
    ManifestContext context{&scenes, options.replays};
    std::vector<std::string> broken;
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(options.levels, ec)) {
        std::string name = entry.path().filename().string();
        // ".level.json" is 11 characters long. The size must be greater than that, so the
        // comparison cannot start before the name and a file called just ".level.json" is passed
        // over.
        if (name.size() > 11 && name.compare(name.size() - 11, 11, ".level.json") == 0) {
            files.push_back(entry.path());
        }
    }
    // When the folder cannot be opened the iterator equals the end, the loop above does nothing,
    // and the reason is left in `ec`.
    if (ec) {
        fmt::print(stderr, "clearway-levels: --levels {}: {}\n", options.levels, ec.message());
        return 2;
    }
    // Errors are gathered instead of ending at the first one, so that one start of the tool shows
    // every broken manifest.
    for (const fs::path& file : files) {
        try {
            Level level;
            level.manifest = ReadLevelManifest(file.string(), context);
            level.buildIndex = static_cast<int>(
                std::find(scenes.begin(), scenes.end(), level.manifest.scene) - scenes.begin());
            level.number = LevelNumber(level.manifest.scene, level.buildIndex);
            all.push_back(std::move(level));
        } catch (const ManifestError& e) {
            broken.push_back(e.what());
        }
    }
    std::string campaignPath = options.levels + "/campaign.json";
    if (fs::exists(campaignPath)) {
        try {
            campaign = ReadCampaignManifest(campaignPath, context);
        } catch (const ManifestError& e) {
            broken.push_back(e.what());
        }
    }
    // A folder is listed in no particular order. Sorting makes the report stable, puts two
    // manifests of one scene next to each other for the check below, and lets front() and back()
    // stand for the first and last level.
    std::sort(all.begin(), all.end(),
              [](const Level& a, const Level& b) { return a.buildIndex < b.buildIndex; });
    for (size_t i = 1; i < all.size(); ++i) {
        if (all[i].buildIndex == all[i - 1].buildIndex) {
            broken.push_back(fmt::format("{}: /scene: '{}' has a manifest already ({})", all[i].manifest.path,
                                         all[i].manifest.scene, all[i - 1].manifest.path));
        }
    }
    if (!broken.empty()) {
        for (const std::string& b : broken) {
            fmt::print(stderr, "clearway-levels: {}\n", b);
        }
        return 2;
    }
    if (all.empty()) {
        fmt::print(stderr, "clearway-levels: --levels {}: no level manifests (*.level.json) there\n",
                   options.levels);
        return 2;
    }
    const int firstLevelIndex = all.front().buildIndex;

    std::vector<Level> levels;
    // Without --only the campaign runs whenever it has a manifest. Once --only is used, it has to
    // be named itself.
    bool withCampaign = campaign.has_value() && options.only.empty();
    for (const std::string& name : options.only) {
        if (name == "campaign") {
            if (!campaign) {
                fmt::print(stderr, "clearway-levels: --only campaign: there is no {}\n", campaignPath);
                return 2;
            }
            withCampaign = true;
            continue;
        }
        if (std::none_of(all.begin(), all.end(), [&](const Level& l) { return l.manifest.scene == name; })) {
            fmt::print(stderr, "clearway-levels: --only {}: no level manifest names that scene\n", name);
            return 2;
        }
    }
    // Goes through the sorted list of all levels and not through the names given, so the levels
    // stay in build order and a name given twice still picks its level once.
    for (Level& level : all) {
        if (options.only.empty() ||
            std::find(options.only.begin(), options.only.end(), level.manifest.scene) != options.only.end()) {
            levels.push_back(level);
        }
    }
    for (Level& level : levels) {
        if (!DescribeScene(options.assets, level.buildIndex, level.facts, error)) {
            fmt::print(stderr, "clearway-levels: {}: scene {} does not load: {}\n", level.manifest.path,
                       level.manifest.scene, error);
            return 1;
        }
        for (const ReplayExpectation& replay : level.manifest.replays) {
            const auto& vehicles = level.facts.vehicles;
            // An empty vehicle means that the replay names none, so there is nothing to compare
            // with the class.
            if (!replay.vehicle.empty() &&
                std::find(vehicles.begin(), vehicles.end(), replay.vehicle) == vehicles.end()) {
                fmt::print(stderr,
                           "clearway-levels: {}: {}: vehicle '{}' is not one of the level's class {} ({})\n",
                           level.manifest.path, replay.file, replay.vehicle,
                           level.facts.vehicleClass.empty() ? "(none)" : level.facts.vehicleClass,
                           fmt::join(vehicles, ", "));
                return 2;
            }
        }
    }

    // The sweep branches off here, after the checks it shares with the proofs. It does not play
    // the campaign.
    if (options.sweep) {
        return Sweep(levels, options);
    }

    std::vector<Job> jobs;
    for (const Level& level : levels) {
        for (const ReplayExpectation& replay : level.manifest.replays) {
            jobs.push_back({&level, &replay, replay.file, {}, {}, {}, {}});
        }
    }
    // The campaign must be added last: the rotation below and campaignJob both find it at the end
    // of the list.
    if (withCampaign) {
        jobs.push_back({nullptr, nullptr, campaign->replay, {}, {}, {}, {}});
    }
    std::string app = fs::absolute(options.app).string();
    // The longest run first, so that it does not start last.
    std::vector<size_t> order(jobs.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (withCampaign) {
        // With three replays and the campaign, {0, 1, 2, 3} becomes {3, 0, 1, 2}. Only the order
        // of starting changes, while `jobs` and the table keep theirs.
        std::rotate(order.begin(), order.end() - 1, order.end()); // the campaign, listed last
    }
    // Each call works on a job of its own, since `order` holds every index once. The tasks
    // therefore need no lock, as long as `jobs` is not resized meanwhile.
    Parallel(jobs.size(), options.jobs, [&](size_t k) {
        Job& job = jobs[order[k]];
        // The campaign is no single scene, so it passes -1 where a level passes its build index.
        GameRunRequest request{
            app, options.assets, options.replays + "/" + job.file, job.level ? job.level->buildIndex : -1, {},
            true};
        if (job.level) {
            request.prefs = VehiclePrefs(job.level->facts.vehicleClass, job.replay->vehicle);
        }
        job.run = RunGame(request);
    });

    // The judging starts after all runs are done, because a level's load may have to come from the
    // campaign's figures.
    const Job* campaignJob = withCampaign ? &jobs.back() : nullptr;
    bool ok = true;
    std::vector<ReportRow> rows;
    std::vector<std::string> problems;
    for (Job& job : jobs) {
        const RunFigures& f = job.run.figures;
        // A run that could not be carried out gets its verdict here and skips the checks of
        // result, trace and budget, which would have nothing sound to compare.
        if (!job.run.error.empty()) {
            job.verdict = {false, "ERROR: " + job.run.error};
            job.problems.push_back(fmt::format("{}: {}", Who(job), job.run.error));
        } else {
            job.verdict = job.level ? CheckReplay(*job.replay, job.run.evidence)
                                    : CheckCampaign(*campaign, firstLevelIndex, job.run.evidence);
            // This has to follow the verdict, which CheckTrace reads under --update.
            CheckTrace(job, options);
        }
        // The campaign's load is looked for over `all`, not `levels`, because with "--only
        // campaign" no single level is picked and `levels` is empty.
        LoadFigure load =
            job.level ? LevelLoad(job, campaignJob) : LoadFigure{LongestLevelLoad(f, all), "", true};
        FrameSpread frames = job.level ? f.SceneFrames(job.level->buildIndex) : f.levelFrames;
        if (options.budgets && job.run.error.empty()) {
            CheckBudgets(job, load, frames);
        }
        ReportRow row;
        row.level = job.level ? std::to_string(job.level->number)
                              : fmt::format("{}-{}", all.front().number, all.back().number);
        row.title = job.level ? job.level->manifest.title : "Campaign";
        row.obstacles = job.level ? job.level->facts.obstacles : fmt::format("{} levels", campaign->levels);
        row.kind = !job.level ? std::string("campaign")
                   : job.replay->vehicle.empty()
                       ? std::string(ReplayKind(*job.replay))
                       : fmt::format("{} ({})", ReplayKind(*job.replay), job.replay->vehicle);
        row.result = job.verdict.result;
        // Only a run with a good result has it replaced or extended here, so a failed verdict
        // keeps its own text. A problem takes precedence over a passed budget, and both are listed
        // in full below the table.
        if (job.verdict.ok && !job.problems.empty()) {
            row.result = "MISMATCH: trace, see below";
        } else if (job.verdict.ok && !job.overBudget.empty()) {
            row.result += ", OVER BUDGET";
        }
        row.frames = f.present ? std::to_string(f.frames) : "-";
        row.score = job.run.evidence.totalScore ? std::to_string(*job.run.evidence.totalScore) : "-";
        // A solution's hash is taken as it wins: at exit it has moved on to the next level.
        row.hash = !f.present ? "-" : f.completionHash.empty() ? f.hash : f.completionHash;
        // A dash stands for a figure that was not measured, so that it is not taken for a real
        // zero.
        row.loadMs = f.present && load.ms >= 0 ? Fixed(load.ms, 1) + load.note : "-";
        row.medianUs = f.present && frames.frames > 0 ? Fixed(frames.medianUs, 0) : "-";
        row.p99Us = f.present && frames.frames > 0 ? Fixed(frames.p99Us, 0) : "-";
        row.peakMb = f.present ? Fixed(f.peakMb, 1) : "-";
        row.wallS = Fixed(job.run.wallSeconds, 1);
        rows.push_back(std::move(row));
        // One bad run makes the whole proof fail, but the loop goes on so that every run still
        // gets its row.
        ok = ok && job.verdict.ok && job.problems.empty() && job.overBudget.empty();
        problems.insert(problems.end(), job.problems.begin(), job.problems.end());
        problems.insert(problems.end(), job.overBudget.begin(), job.overBudget.end());
        // The game's own output is added only when the result was wrong, and is cut to six lines
        // to keep the report readable.
        if (!job.verdict.ok && !job.run.evidence.output.empty()) {
            problems.push_back(fmt::format("{}: the game's last words:\n{}", Who(job),
                                           LastLines(job.run.evidence.output, 6)));
        }
    }
    fmt::print("{}", FormatReport(rows, options.markdown));
    if (!options.contactSheet.empty()) {
        if (MakeContactSheet(levels, options, problems)) {
            fmt::print("\ncontact sheet: {}\n", options.contactSheet);
        } else {
            ok = false;
        }
    }
    if (!problems.empty()) {
        fmt::print("\n");
        for (const std::string& p : problems) {
            fmt::print("{}\n", p);
        }
    }
    // CheckTrace has written its files one by one, so traces of good runs may be new even when
    // this line is missing. It is printed only when nothing at all failed.
    if (options.update && ok) {
        fmt::print("\nexpected traces written to {}/expected\n", options.levels);
    }
    return ok ? 0 : 1;
}

} // namespace

// Exceptions that nothing further in has handled, such as a failed file operation, end here as a
// message and exit code 2, so they are not mistaken for a replay that gave the wrong result.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        fmt::print(stderr, "clearway-levels: {}\n", e.what());
    }
    return 2;
}
