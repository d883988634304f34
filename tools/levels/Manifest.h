#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace levels {

/// A broken manifest; the message names the file, the place (line, column and JSON pointer) and the
/// problem.
class ManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What a replay must lead to.
enum class Outcome { Complete, Fail };

/// One recorded session of a level and the result it must give.
struct ReplayExpectation {
    std::string file; ///< in the replays folder, e.g. "level7-solution.replay.json"
    Outcome expect = Outcome::Complete;
    long score = 0;    ///< TotalScore afterwards (complete)
    std::string cause; ///< the fail event's cause (fail)
    /// The vehicle it is played with ("Interceptor", bought and chosen before the level starts);
    /// empty: the class's default vehicle. A solution for one vehicle is where its timing differs.
    std::string vehicle;
};

/// How the sweep judges a level's solution (`"sweep"` in the manifest; all optional).
struct SweepRules {
    /// The level's lesson is which control to use, not when: an action may win at once, or at any
    /// moment (it must still be needed: leaving it out must not win).
    bool introduction = false;
    /// Actions of the solution (1 = the first after the start tap) that the level does not need,
    /// such as a detour for a coin: the sweep does not require that leaving them out fails.
    std::vector<int> optional;
    /// The actions the level teaches (empty: every action not optional). Each must have a moment
    /// at which it loses, unless the level is an introduction; the others need only be needed.
    std::vector<int> taught;
    /// Actions whose lesson is a moment ("only once past the first crossing"): done at the first
    /// moment they can be, they must lose.
    std::vector<int> timed;
};

/// The frame of a replay that shows what the level is about (the contact sheet's picture).
struct Moment {
    std::string replay;
    long frame = 0;
    std::string caption;
};

/// A level's manifest (`tests/levels/LevelN.level.json`).
struct LevelManifest {
    std::string path;  ///< the file it was read from
    std::string scene; ///< the scene's name in the build list ("Level7")
    std::string title;
    std::string theme;
    std::string teaches;
    std::vector<ReplayExpectation> replays;
    Moment moment;
    SweepRules sweep;

    /// The solution the sweep starts from for `vehicle`: its own, else the default vehicle's (the
    /// first complete replay without a vehicle); null when there is none.
    const ReplayExpectation* SolutionFor(const std::string& vehicle) const;
};

/// The whole campaign played from a fresh install (`tests/levels/campaign.json`).
struct CampaignManifest {
    std::string path;
    std::string replay;
    long score = 0;
    int levels = 0; ///< how many levels it completes, each once
};

/// What a manifest's names are checked against, when known.
struct ManifestContext {
    const std::vector<std::string>* scenes = nullptr; ///< the build list's scene names
    std::string replaysDir;                           ///< where the replay files must be ("": not checked)
};

/// Parses a level manifest; `path` is named in errors. Throws ManifestError.
LevelManifest ParseLevelManifest(const std::string& path, std::string text,
                                 const ManifestContext& context = {});
/// Parses the campaign manifest. Throws ManifestError.
CampaignManifest ParseCampaignManifest(const std::string& path, std::string text,
                                       const ManifestContext& context = {});
/// The same for a file on disk (an unreadable file is a ManifestError too).
LevelManifest ReadLevelManifest(const std::string& path, const ManifestContext& context = {});
CampaignManifest ReadCampaignManifest(const std::string& path, const ManifestContext& context = {});

/// "level7-solution.replay.json" → "level7-solution".
std::string ReplayStem(const std::string& file);
/// "solution" or "failure", from what the replay must lead to.
const char* ReplayKind(const ReplayExpectation& replay);

} // namespace levels
