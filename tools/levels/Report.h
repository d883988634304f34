#pragma once

#include <string>
#include <vector>

namespace levels {

/// One row of the table: a replay of a level, or the campaign.
struct ReportRow {
    std::string level; ///< "7", or "1-13" for the campaign
    std::string title;
    std::string obstacles;
    std::string kind;   ///< "solution", "failure", "campaign"
    std::string result; ///< "solved", "failed: Hit", "MISMATCH: …"
    std::string frames;
    std::string score;
    std::string hash;
    std::string loadMs;
    std::string medianUs;
    std::string p99Us;
    std::string peakMb;
    std::string wallS;
};

/// The table as aligned text, or as a Markdown table.
std::string FormatReport(const std::vector<ReportRow>& rows, bool markdown);

} // namespace levels
