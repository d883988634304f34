/*
 * Lets tests run command lines through the shell and check the results, with quoting for the
 * arguments and a size check for PNG files.
 */
#include "support/RunProcess.h"

#include <array>
#include <cstdio>
#include <fstream>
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
    // Reads to end of file before pclose, so a child with much output never blocks on a full pipe.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.output.append(buffer.data(), n);
    }
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string ShellQuote(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) {
        if (c == '\'') {
            // Closes the quote, adds an escaped one and reopens: it's becomes 'it'\''s'.
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

std::pair<uint32_t, uint32_t> PngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // A file under 24 bytes fails the read and also gives 0, 0.
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') {
        return {0, 0};
    }
    auto be = [&](int at) {
        // Big-endian: bytes 0, 0, 4, 56 give 4 * 256 + 56 = 1080.
        return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | uint32_t(h[at + 2]) << 8 | h[at + 3];
    };
    return {be(16), be(20)};
}

} // namespace testing_support
