#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace testing_support {

struct ProcessResult {
    int exitCode = -1;
    std::string output; ///< stdout and stderr together
};

/// Runs a shell command line and collects its output and exit code.
ProcessResult RunProcess(const std::string& commandLine);

/// Quotes one argument for the shell.
std::string ShellQuote(const std::string& arg);

/// Width and height from a PNG file's header (0, 0 when it is not a PNG): what a windowed run's
/// screenshot came out as.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path);

} // namespace testing_support
