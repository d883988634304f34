#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Sound recipes synthesized once, at build time, into clip files (`clearway-bake-sounds`), so a
/// process that plays sound reads the samples instead of making them. A clip file sits at the
/// recipe's asset path with `.clip` for `.asset.json` under the baked folder
/// (`audio/Click.asset.json` → `<folder>/audio/Click.clip`) and holds: the 8 bytes `CWCLIP1\n`,
/// the recipe's hash (uint64), its sample rate (int32), the sample count (uint32), then the
/// float samples, all little-endian. A recipe whose file is missing, truncated or made from
/// another version of the recipe logs a warning naming the file and is synthesized as before.
class BakedClips {
public:
    /// Where clip files are looked for; "" (the default) synthesizes every recipe.
    static void SetFolder(std::string folder);
    static const std::string& Folder();
    /// The clip file of a recipe's asset path in `folder`.
    static std::string PathFor(const std::string& folder, const std::string& assetPath);

    /// What a clip file's header says.
    struct Header {
        uint64_t hash = 0;
        int32_t sampleRate = 0;
        uint32_t count = 0;
    };
    static bool Write(const std::string& file, const Header& header, std::span<const float> samples,
                      std::string& error);
    /// Reads the header and checks that the file is as long as it says, without reading samples.
    static bool ReadHeader(const std::string& file, Header& header, std::string& error);
    /// Reads a clip file that must match `expected`; `error` names the file and the fault.
    static bool Read(const std::string& file, const Header& expected, std::vector<float>& samples,
                     std::string& error);
};

} // namespace engine
