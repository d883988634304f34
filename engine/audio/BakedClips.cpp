/*
 * Stores synthesized samples in a file and reads them back, refusing a file that does not fit what
 * the caller expects. Write puts down a 24-byte header followed by raw floats. ReadHeader and Read
 * share ReadHeaderFrom, which checks the magic and the file's length before any sample memory is
 * allocated. Failures are reported by returning false with a message in `error`.
 */
#include "engine/audio/BakedClips.h"

#include <bit>
#include <cstring>
#include <fmt/format.h>
#include <fstream>

namespace engine {

namespace {

constexpr char MAGIC[8] = {'C', 'W', 'C', 'L', 'I', 'P', '1', '\n'};
// 8 bytes of magic, 8 of hash, 4 of sample rate and 4 of count make 24. The fixed offsets in
// ReadHeaderFrom and the write order in Write must change together with this.
constexpr size_t HEADER_BYTES = sizeof(MAGIC) + 8 + 4 + 4;

static_assert(std::endian::native == std::endian::little,
              "clip files are written as the machine stores them");

// A function-local static is built on first use, so code running during static initialization can
// use the folder too.
std::string& FolderSetting() {
    static std::string folder;
    return folder;
}

bool ReadHeaderFrom(std::ifstream& in, const std::string& file, BakedClips::Header& header,
                    std::string& error) {
    if (!in) {
        error = fmt::format("{}: cannot open the baked clip", file);
        return false;
    }
    char bytes[HEADER_BYTES];
    if (!in.read(bytes, HEADER_BYTES)) {
        error = fmt::format("{}: the baked clip is shorter than its header", file);
        return false;
    }
    if (std::memcmp(bytes, MAGIC, sizeof(MAGIC)) != 0) {
        error = fmt::format("{}: not a baked clip (it does not start with CWCLIP1)", file);
        return false;
    }
    std::memcpy(&header.hash, bytes + 8, 8);
    std::memcpy(&header.sampleRate, bytes + 16, 4);
    std::memcpy(&header.count, bytes + 20, 4);
    in.seekg(0, std::ios::end);
    const auto size = static_cast<uint64_t>(in.tellg());
    // Widening the count before multiplying keeps a large one from wrapping in 32 bits. A header
    // with count 1000 needs a file of 24 + 4000 = 4024 bytes; longer is refused as well as
    // shorter.
    const uint64_t expected = HEADER_BYTES + uint64_t(header.count) * sizeof(float);
    if (size != expected) {
        error = fmt::format("{}: the baked clip is {} bytes, its header promises {}", file, size, expected);
        return false;
    }
    // The length check left the stream at the end, and Read goes on from here with the first
    // sample.
    in.seekg(static_cast<std::streamoff>(HEADER_BYTES));
    return true;
}

} // namespace

void BakedClips::SetFolder(std::string folder) {
    FolderSetting() = std::move(folder);
}

const std::string& BakedClips::Folder() {
    return FolderSetting();
}

std::string BakedClips::PathFor(const std::string& folder, const std::string& assetPath) {
    std::string relative = assetPath;
    const std::string suffix = ".asset.json";
    // A path without the suffix keeps its whole name and just gains `.clip`.
    if (relative.size() > suffix.size() && relative.ends_with(suffix)) {
        relative.resize(relative.size() - suffix.size());
    }
    return folder + "/" + relative + ".clip";
}

bool BakedClips::Write(const std::string& file, const Header& header, std::span<const float> samples,
                       std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // The count written is that of the samples given; `header.count` is ignored.
    const uint32_t count = static_cast<uint32_t>(samples.size());
    out.write(MAGIC, sizeof(MAGIC));
    out.write(reinterpret_cast<const char*>(&header.hash), 8);
    out.write(reinterpret_cast<const char*>(&header.sampleRate), 4);
    out.write(reinterpret_cast<const char*>(&count), 4);
    out.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(samples.size_bytes()));
    // Closing flushes the buffer, so testing the stream afterwards also catches data that could
    // not be written out, along with a failed open.
    out.close();
    if (!out) {
        error = fmt::format("{}: cannot write the baked clip", file);
        return false;
    }
    return true;
}

bool BakedClips::ReadHeader(const std::string& file, Header& header, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    return ReadHeaderFrom(in, file, header, error);
}

bool BakedClips::Read(const std::string& file, const Header& expected, std::vector<float>& samples,
                      std::string& error) {
    std::ifstream in(file, std::ios::binary);
    Header header;
    if (!ReadHeaderFrom(in, file, header, error)) {
        return false;
    }
    if (header.hash != expected.hash || header.sampleRate != expected.sampleRate ||
        header.count != expected.count) {
        error = fmt::format("{}: the baked clip was made from another version of its recipe (rebuild to "
                            "bake it again)",
                            file);
        return false;
    }
    // Sized only after the header has matched the expected count, so a wrong file cannot dictate
    // the allocation.
    samples.resize(header.count);
    if (!in.read(reinterpret_cast<char*>(samples.data()),
                 static_cast<std::streamsize>(samples.size() * sizeof(float)))) {
        error = fmt::format("{}: the baked clip could not be read whole", file);
        samples.clear();
        return false;
    }
    return true;
}

} // namespace engine
