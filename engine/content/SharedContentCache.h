#pragma once

// Engine-internal: content parsed once for many worlds in one process. Not for game code.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct JsonDocument;

/// While one is alive, every asset database keeps the documents it parses and the images it decodes
/// here, keyed by the file's display path, and finds them here before reading the file again. The
/// validator builds each scene in a world of its own, so without it every prefab, data asset and
/// texture would be read, parsed and decoded once per scene. Files must not change while one is
/// alive. A file that fails is never kept, so its error is reported wherever it is loaded. One at a
/// time, on one thread.
class SharedContentCache {
public:
    SharedContentCache();
    ~SharedContentCache();
    SharedContentCache(const SharedContentCache&) = delete;
    SharedContentCache& operator=(const SharedContentCache&) = delete;

    /// The cache alive now, or null.
    static SharedContentCache* Current();

    /// A decoded image: RGBA, first row at the bottom.
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
    };

    std::shared_ptr<const JsonDocument> FindDocument(const std::string& displayPath) const;
    void KeepDocument(const std::string& displayPath, std::shared_ptr<const JsonDocument> document);
    const Image* FindImage(const std::string& displayPath) const;
    void KeepImage(const std::string& displayPath, Image image);

    /// Documents and images found here instead of made again (for tests and benches).
    size_t Hits() const { return _hits; }

private:
    std::map<std::string, std::shared_ptr<const JsonDocument>> _documents;
    std::map<std::string, Image> _images;
    mutable size_t _hits = 0;
    SharedContentCache* _previous = nullptr;
};

} // namespace engine
