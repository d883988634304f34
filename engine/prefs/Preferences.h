#pragma once

#include "engine/core/Subsystem.h"
#include "engine/prefs/PrefsText.h"
#include "engine/prefs/PrefsWriter.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class PrefsFileSystem;

/// The persisted key → int or string store (the game's only saved state).
///
/// Durability, and when: an explicit Save() returns once the changes are on disk (a purchase and a
/// level completion call it before their panels appear). Other changes (coins picked up while
/// driving) are on disk within about a second: the frame only hands a snapshot of the store to a
/// writer thread, which writes at most one a second and always ends with the newest. Everything is
/// on disk once the game loses focus (the pause that follows, going to the background), at the
/// pause panel, at quit, and when the store is destroyed. A kill or a power cut therefore loses at
/// most about the last second of frame changes, never what a Save() returned true for. A web build
/// without threads writes on the main thread instead, with the same files and the same timing.
///
/// Every write is all or nothing: the file is written to a temporary, flushed and fsynced, renamed
/// over the old file, and the directory is fsynced; the previous good file is kept as a backup. A
/// missing, empty or corrupt file never stops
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
    /// The same over another file layer (tests record and replay its calls); `background` writes
    /// frame changes on a thread where the build has threads.
    Preferences(std::string directory, std::unique_ptr<PrefsFileSystem> files,
                bool background = PrefsWriter::ThreadsAvailable());
    ~Preferences() override;

    /// The value of `key`, or `defaultValue` when it is absent. A string stored under the key reads
    /// as the default with a warning.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// The value of `key`, or `defaultValue` when it is absent or holds an int (with a warning).
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    /// True when `key` holds a string (GetInt reads it as its default): lets a caller that checks
    /// its values say once what is wrong instead of a warning at every read.
    bool HoldsString(std::string_view key) const;
    /// Every stored key that starts with `prefix`, in key order (for records kept one key per item).
    std::vector<std::string> KeysWithPrefix(std::string_view prefix) const;
    void DeleteKey(std::string_view key);
    /// Clears every key (the file on disk becomes an empty store at the end of the frame; the
    /// previous file stays as the backup).
    void DeleteAll();
    /// Clears every key after copying the file on disk to "prefs.json.reset-<time>", so progress
    /// cleared on purpose can still be restored by hand. False (and nothing cleared) when the copy
    /// could not be made.
    bool ResetKeepingCopy();

    /// Writes pending changes now and returns once they are on disk; false when the write failed
    /// (they stay pending).
    bool Save();
    /// True when there are changes not yet on disk (a snapshot on its way counts as not yet).
    bool Dirty() const { return _generation != _writer->Saved(); }
    /// True when frame changes are written on a thread (false in a web build without threads).
    bool WritesInBackground() const { return _writer->Background(); }
    /// True when another store holds the folder (or its lock cannot be taken): this one never writes.
    bool ReadOnly() const { return _readOnly; }
    /// Why the store is read-only: LOCK_HELD, or the lock file's problem.
    const std::string& ReadOnlyReason() const { return _readOnlyReason; }
    /// True while the last save attempt failed (the changes are kept in memory).
    bool SaveFailing() const { return _writeFailedReported; }
    const std::string& Directory() const { return _directory; }
    std::string FilePath() const;
    std::string BackupPath() const;

    /// Hands the changes to the writer at the end of a frame that made some, at most once a second;
    /// saves at once (and waits) when the game has just lost focus.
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
    bool WriteStore(const std::string& data, std::string& problem);
    bool Submit();
    void CollectResults();
    void Report(bool ok, const std::string& problem);
    bool Writable(std::string_view what);
    void Changed(std::string_view key, const Value& value);

    std::string _directory;
    std::unique_ptr<PrefsFileSystem> _files;
    PrefsValues _values;
    // Changes made (the store's generation) and the newest handed to the writer.
    uint64_t _generation = 0;
    uint64_t _submitted = 0;
    bool _awaitingResult = false;
    bool _hadFocus = true;
    bool _writeFailedReported = false;
    bool _readOnly = false;
    bool _readOnlyReported = false;
    std::string _readOnlyReason;
    static constexpr int FIRST_RETRY_FRAMES = 30;
    static constexpr int LAST_RETRY_FRAMES = 1920;
    // Frame changes go out at most once a second (60 frames), or after a failure's back-off.
    static constexpr int WRITE_INTERVAL_FRAMES = 60;
    int _retryInterval = 0;
    int _framesUntilWrite = 0;
    // Last: stopped (its last write done) before the file layer it writes through goes away.
    std::unique_ptr<PrefsWriter> _writer;
};

} // namespace engine
