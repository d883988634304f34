/*
 * Holds parsed documents and decoded images by display path, and makes the newest live instance
 * reachable through a global pointer.
 */
#include "engine/content/SharedContentCache.h"

#include "engine/content/JsonDocument.h"

namespace engine {

namespace {
SharedContentCache* s_current = nullptr;
}

// Remembers the instance it replaces, so the destructor can restore it; nested caches must
// therefore end in reverse order of creation.
SharedContentCache::SharedContentCache() : _previous(s_current) {
    s_current = this;
}

SharedContentCache::~SharedContentCache() {
    s_current = _previous;
}

SharedContentCache* SharedContentCache::Current() {
    return s_current;
}

std::shared_ptr<const JsonDocument> SharedContentCache::FindDocument(const std::string& displayPath) const {
    auto it = _documents.find(displayPath);
    if (it == _documents.end()) {
        return nullptr;
    }
    ++_hits;
    return it->second;
}

void SharedContentCache::KeepDocument(const std::string& displayPath,
                                      std::shared_ptr<const JsonDocument> document) {
    _documents[displayPath] = std::move(document);
}

const SharedContentCache::Image* SharedContentCache::FindImage(const std::string& displayPath) const {
    auto it = _images.find(displayPath);
    if (it == _images.end()) {
        return nullptr;
    }
    ++_hits;
    // Points into the map's own entry: adding other paths leaves it valid, but keeping the same
    // path again overwrites the image behind it.
    return &it->second;
}

void SharedContentCache::KeepImage(const std::string& displayPath, Image image) {
    _images[displayPath] = std::move(image);
}

} // namespace engine
