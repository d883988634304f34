#pragma once

#include "engine/core/Subsystem.h"

#include <string>

namespace engine {

/// Keeps the preference folder in the browser's persistent storage. The page mounts the folder on
/// IndexedDB before the game starts and loads it; this subsystem, added after Preferences, starts
/// a flush to IndexedDB at the end of every frame in which the preference file was rewritten (the
/// store replaces the file on each save, so a new file identity or time is a write). When the
/// browser offers no persistent storage (private mode) the game plays on with the values in
/// memory, and the page says that progress will not be kept.
class WebStorage : public Subsystem {
public:
    /// `watchedFile` is the preference file; its folder must be on the mounted storage.
    explicit WebStorage(std::string watchedFile);

    /// The page could open persistent storage.
    static bool Available();
    /// Flushes started so far.
    int Flushes() const { return _flushes; }
    /// Starts a flush now when the file changed since the last one (also called when the tab is
    /// hidden, which may be the last chance before the page goes away).
    void FlushIfChanged();

    void OnEndFrame() override;

private:
    std::string _file;
    long long _lastIdentity = 0;
    long long _lastTime = 0;
    long long _lastSize = -1;
    int _flushes = 0;
};

} // namespace engine
