/*
 * Judges a finished run against its manifest entry, from its exit code, its trace and the saved
 * score. Both checks go from the most basic evidence to the finest and return at the first
 * mismatch, so the verdict gives the cause nearest the root: a bad exit hides a fail, and a fail
 * hides a wrong score. TotalScoreOf supplies the score that the caller puts into RunEvidence
 * beforehand.
 */
#include "Expectation.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace levels {

namespace {

// The kind is compared too, so a scene that happens to share the event's name is not counted.
size_t Count(const RunEvidence& run, const char* name) {
    size_t n = 0;
    for (const TraceEntry& e : run.events) {
        n += e.kind == "event" && e.name == name ? 1 : 0;
    }
    return n;
}

const TraceEntry* First(const RunEvidence& run, const char* name) {
    return FirstEvent(run.events, name);
}

/// The last non-empty line of the child's output, to say why it stopped.
std::string LastLine(const std::string& output) {
    // Skips the line breaks at the end, then takes what follows the break before it: for "a\nb\n",
    // `end` is 2, the break is at 1, and the result is "b".
    size_t end = output.find_last_not_of("\r\n");
    if (end == std::string::npos) {
        return "";
    }
    size_t start = output.rfind('\n', end);
    return output.substr(start == std::string::npos ? 0 : start + 1,
                         end + 1 - (start == std::string::npos ? 0 : start + 1));
}

// Worded to stand alone as a result and to follow "it" in the mismatch messages.
std::string FailText(const TraceEntry& fail) {
    return "failed: " + (fail.cause.empty() ? std::string("(no cause)") : fail.cause);
}

std::string ScoreText(const std::optional<long>& score) {
    return score ? std::to_string(*score) : std::string("none");
}

Verdict Mismatch(std::string why) {
    return {false, "MISMATCH: " + why};
}

} // namespace

std::optional<long> TotalScoreOf(const std::string& prefsJson) {
    // Parses without exceptions: empty or broken text gives a value that is not an object, and so
    // no score.
    nlohmann::json prefs = nlohmann::json::parse(prefsJson, nullptr, false);
    if (!prefs.is_object()) {
        return std::nullopt;
    }
    auto it = prefs.find("TotalScore");
    if (it == prefs.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    return it->get<long>();
}

Verdict CheckReplay(const ReplayExpectation& expected, const RunEvidence& run) {
    if (run.exitCode != 0) {
        return Mismatch(fmt::format("the game exited with {}: {}", run.exitCode, LastLine(run.output)));
    }
    const TraceEntry* fail = First(run, "OnLevelFail");
    bool completed = Count(run, "OnLevelComplete") > 0;
    // For an expected completion the fail is looked at first, so a run that has both events is
    // reported as failed, with its frame.
    if (expected.expect == Outcome::Complete) {
        if (fail) {
            return Mismatch(fmt::format("expected the level completed, but it {} at frame {}",
                                        FailText(*fail), fail->frame));
        }
        if (!completed) {
            return Mismatch("expected the level completed, but it neither completed nor failed");
        }
        // A run with no score counts as a mismatch as well, and is shown as "none".
        if (run.totalScore != expected.score) {
            return Mismatch(fmt::format("solved, but TotalScore is {}, expected {}",
                                        ScoreText(run.totalScore), expected.score));
        }
        return {true, "solved"};
    }
    // An expected fail is settled by the cause alone; the score is not compared.
    if (completed) {
        return Mismatch(fmt::format("expected a fail ({}), but the level was completed", expected.cause));
    }
    if (!fail) {
        return Mismatch(
            fmt::format("expected a fail ({}), but the level neither completed nor failed", expected.cause));
    }
    if (fail->cause != expected.cause) {
        return Mismatch(fmt::format("expected a fail ({}), but it {}", expected.cause, FailText(*fail)));
    }
    return {true, FailText(*fail)};
}

Verdict CheckCampaign(const CampaignManifest& expected, int firstLevelIndex, const RunEvidence& run) {
    if (run.exitCode != 0) {
        return Mismatch(fmt::format("the game exited with {}: {}", run.exitCode, LastLine(run.output)));
    }
    if (const TraceEntry* fail = First(run, "OnLevelFail")) {
        return Mismatch(fmt::format("a level {} at frame {}", FailText(*fail), fail->frame));
    }
    size_t completed = Count(run, "OnLevelComplete");
    // Counts completion events without telling levels apart, so one level completed twice counts
    // as two.
    if (completed != static_cast<size_t>(expected.levels)) {
        return Mismatch(fmt::format("{} levels completed, expected {}", completed, expected.levels));
    }
    long lastComplete = -1;
    for (const TraceEntry& e : run.events) {
        if (e.kind == "event" && e.name == "OnLevelComplete") {
            lastComplete = e.frame;
        }
    }
    bool wrapped = false;
    for (const TraceEntry& e : run.events) {
        // Only a load at or after the last completion counts, so the first level's own load at the
        // start of the campaign does not pass for the return. With the last completion at frame
        // 900, a load at 900 is accepted and one at 0 is not.
        wrapped =
            wrapped || (e.kind == "scene" && e.frame >= lastComplete && e.sceneIndex == firstLevelIndex);
    }
    if (!wrapped) {
        return Mismatch(fmt::format(
            "after the last level the game did not go back to the first (build index {})", firstLevelIndex));
    }
    if (run.totalScore != expected.score) {
        return Mismatch(fmt::format("{} levels completed, but TotalScore is {}, expected {}", completed,
                                    ScoreText(run.totalScore), expected.score));
    }
    return {true, fmt::format("solved all {}", completed)};
}

} // namespace levels
