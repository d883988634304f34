#pragma once

#include <string>

namespace testing_support {

struct ProcessResult {
    int exitCode = -1;
    std::string output; ///< stdout and stderr together
};

/// Runs a shell command line and collects its output and exit code.
ProcessResult RunProcess(const std::string& commandLine);

/// Quotes one argument for the shell.
std::string ShellQuote(const std::string& arg);

} // namespace testing_support
