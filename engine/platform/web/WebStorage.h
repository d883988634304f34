#pragma once

#include "engine/core/Subsystem.h"

namespace engine {

/// Keeps the preference folder in the browser's persistent storage. The page mounts the folder on
/// IndexedDB and loads it before the game starts, and notes every change made under it; this
/// subsystem, added after Preferences, starts a flush to IndexedDB at the end of every frame in
/// which something there changed (the store's save comes first, so the flush carries it). When the
/// browser offers no persistent storage (private mode) the game plays on with the values in
/// memory, and the page says that progress will not be kept.
class WebStorage : public Subsystem {
public:
    /// The page could open persistent storage.
    static bool Available();
    /// Flushes started so far.
    int Flushes() const { return _flushes; }
    /// Starts a flush now when the folder changed since the last one (also called when the tab is
    /// hidden, which may be the last chance before the page goes away).
    void FlushIfChanged();

    void OnEndFrame() override;

private:
    int _flushes = 0;
};

} // namespace engine
