/*
 * Joins the end of each frame to the page's own storage object through two small JavaScript
 * functions. When the page has no such object, both answer 0, which reads as unavailable or
 * unchanged.
 */
#include "engine/platform/web/WebStorage.h"

#include <emscripten/emscripten.h>

namespace engine {

namespace {

// clang-format off
EM_JS(int, clearway_storage_available, (), {
    return (Module['clearwayStorage'] && Module['clearwayStorage'].available) ? 1 : 0;
});

EM_JS(int, clearway_storage_flush_if_changed, (), {
    return (Module['clearwayStorage'] && Module['clearwayStorage'].flushIfChanged()) ? 1 : 0;
});
// clang-format on

} // namespace

bool WebStorage::Available() {
    return clearway_storage_available() != 0;
}

void WebStorage::FlushIfChanged() {
    if (clearway_storage_flush_if_changed() != 0) {
        ++_flushes;
    }
}

void WebStorage::OnEndFrame() {
    FlushIfChanged();
}

} // namespace engine
