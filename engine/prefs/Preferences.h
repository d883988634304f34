#pragma once

#include "engine/core/Subsystem.h"
#include "engine/prefs/PrefsText.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PrefsFileSystem;

/// The persisted key → int or string store (the game's only saved state).
///
/// Durability: a value written during a frame is on disk by the end of that frame. The file is
/// written to a temporary, flushed and fsynced, renamed over the old file, and the directory is
/// fsynced; the previous good file is kept as a backup. A missing, empty or corrupt file never stops
/// the game: the backup (or the defaults) is loaded, a warning is logged, and an unreadable file is
/// kept beside it under a new name. An unwritable directory (or a store grown past
/// MAX_PREFS_FILE_BYTES) is reported once; the game goes on with the values in memory and saving is
/// retried at later frame ends, further apart after each failure (about half a second at first, at
/// most about half a minute at 60 frames a second); an explicit Save() always tries at once.
///
/// The folder is locked while the store lives (a "prefs.lock" file): a second store on the same
/// folder, in this process or another, reads the values but never writes, and says so. A lock file
/// that cannot be opened (a folder in its place, no permission) counts as held: without the lock
/// two copies could overwrite each other's progress. Temporary
/// files a killed save left behind are removed when the lock is taken.
class Preferences final : public Subsystem {
public:
    /// Uses `directory` (created if missing) for "prefs.json" and "prefs.json.bak".
    explicit Preferences(std::string directory);
    /// The same over another file layer (tests record and replay its calls).
    Preferences(std::string directory, std::unique_ptr<PrefsFileSystem> files);
    ~Preferences() override;

    /// The value of `key`, or `defaultValue` when it is absent. A string stored under the key reads
    /// as the default with a warning.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// The value of `key`, or `defaultValue` when it is absent or holds an int (with a warning).
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    /// Clears every key (the file on disk becomes an empty store at the end of the frame; the
    /// previous file stays as the backup).
    void DeleteAll();
    /// Clears every key after copying the file on disk to "prefs.json.reset-<time>", so progress
    /// cleared on purpose can still be restored by hand. False (and nothing cleared) when the copy
    /// could not be made.
    bool ResetKeepingCopy();

    /// Writes pending changes now; false when the write failed (they stay pending).
    bool Save();
    /// True when there are changes not yet on disk.
    bool Dirty() const { return _dirty; }
    /// True when another store holds the folder (or its lock cannot be taken): this one never writes.
    bool ReadOnly() const { return _readOnly; }
    /// Why the store is read-only: LOCK_HELD, or the lock file's problem.
    const std::string& ReadOnlyReason() const { return _readOnlyReason; }
    /// True while the last save attempt failed (the changes are kept in memory).
    bool SaveFailing() const { return _writeFailedReported; }
    const std::string& Directory() const { return _directory; }
    std::string FilePath() const;
    std::string BackupPath() const;

    /// Saves at the end of every frame that changed something.
    void OnEndFrame() override;

    /// The current world's store, or null.
    static Preferences* Current();

private:
    using Value = PrefsValue;
    void Load();
    enum class ReadOutcome { Ok, Missing, Bad, Unreadable };
    ReadOutcome TryRead(const std::string& path, PrefsValues& out, std::string& text,
                        std::string& problem) const;
    void KeepAside(const std::string& path);
    void RemoveLeftoverTemporaries();
    bool WriteDurably(const std::string& path, const std::string& data, std::string& problem);
    bool Writable(std::string_view what);
    void Changed(std::string_view key, const Value& value);

    std::string _directory;
    std::unique_ptr<PrefsFileSystem> _files;
    PrefsValues _values;
    bool _dirty = false;
    bool _writeFailedReported = false;
    bool _readOnly = false;
    bool _readOnlyReported = false;
    std::string _readOnlyReason;
    static constexpr int FIRST_RETRY_FRAMES = 30;
    static constexpr int LAST_RETRY_FRAMES = 1920;
    int _retryInterval = 0;
    int _framesUntilRetry = 0;
};

} // namespace engine
