/*
 * Runs a command line through the shell, reads its output until the pipe ends, and only then
 * closes the pipe to get the exit status.
 */
#include "support/RunProcess.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace testing_support {

ProcessResult RunProcess(const std::string& commandLine) {
    ProcessResult result;
    std::string cmd = commandLine + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) {
        return result;
    }
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.output.append(buffer.data(), n);
    }
    int status = pclose(pipe);
    // A child ended by a signal has no exit code and gives -1, like a pipe that did not open.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string ShellQuote(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
            // added and a new quote opened: a'b becomes 'a'\''b'.
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

} // namespace testing_support
