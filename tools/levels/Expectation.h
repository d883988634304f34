#pragma once

#include "EventTrace.h"
#include "Manifest.h"

#include <optional>
#include <string>
#include <vector>

namespace levels {

/// What a finished run of the game left behind.
struct RunEvidence {
    int exitCode = 0;
    std::string output; ///< the child's stdout and stderr
    std::vector<TraceEntry> events;
    std::optional<long> totalScore; ///< TotalScore in prefs.json afterwards, when it is there
};

/// The result column of a run: what happened, and whether that was the expected result.
struct Verdict {
    bool ok = false;
    std::string result; ///< "solved", "failed: Hit", "MISMATCH: …"
};

/// Reads TotalScore from the text of a prefs.json (nothing when the key is absent or unreadable).
std::optional<long> TotalScoreOf(const std::string& prefsJson);

/// Checks one level replay: `complete` means OnLevelComplete and no OnLevelFail, and the expected
/// TotalScore; `fail` means OnLevelFail with the expected cause and no OnLevelComplete.
Verdict CheckReplay(const ReplayExpectation& expected, const RunEvidence& run);

/// Checks the campaign: every level completed once (`levels` completions), no fail, back at the
/// first level (`firstLevelIndex`) after the last completion, and the expected TotalScore.
Verdict CheckCampaign(const CampaignManifest& expected, int firstLevelIndex, const RunEvidence& run);

} // namespace levels
