#include "engine/platform/web/WebStorage.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>
#include <utility>

namespace engine {

namespace {

EM_JS(int, clearway_storage_available, (),
      { return (Module['clearwayStorage'] && Module['clearwayStorage'].available) ? 1 : 0; });

EM_JS(void, clearway_storage_flush, (), {
    if (Module['clearwayStorage'] && Module['clearwayStorage'].flush) {
        Module['clearwayStorage'].flush();
    }
});

} // namespace

WebStorage::WebStorage(std::string watchedFile) : _file(std::move(watchedFile)) {
    struct stat st {};
    if (stat(_file.c_str(), &st) == 0) {
        _lastIdentity = static_cast<long long>(st.st_ino);
        _lastTime = static_cast<long long>(st.st_mtime);
        _lastSize = static_cast<long long>(st.st_size);
    }
}

bool WebStorage::Available() {
    return clearway_storage_available() != 0;
}

void WebStorage::FlushIfChanged() {
    struct stat st {};
    if (stat(_file.c_str(), &st) != 0) {
        return;
    }
    auto identity = static_cast<long long>(st.st_ino);
    auto time = static_cast<long long>(st.st_mtime);
    auto size = static_cast<long long>(st.st_size);
    if (identity == _lastIdentity && time == _lastTime && size == _lastSize) {
        return;
    }
    _lastIdentity = identity;
    _lastTime = time;
    _lastSize = size;
    ++_flushes;
    clearway_storage_flush();
}

void WebStorage::OnEndFrame() {
    FlushIfChanged();
}

} // namespace engine
