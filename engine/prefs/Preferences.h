#pragma once

#include "engine/core/Subsystem.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

/// The persisted key → int or string store (the game's only saved state).
///
/// Durability: a value written during a frame is on disk by the end of that frame. The file is
/// written to a temporary, flushed and fsynced, renamed over the old file, and the directory is
/// fsynced; the previous good file is kept as a backup. A missing, empty or corrupt file never stops
/// the game: the backup (or the defaults) is loaded, a warning is logged, and an unreadable file is
/// kept beside it under a new name. An unwritable directory is reported once; the game goes on with
/// the values in memory and saving is retried at later frame ends.
class Preferences final : public Subsystem {
public:
    /// Uses `directory` (created if missing) for "prefs.json" and "prefs.json.bak".
    explicit Preferences(std::string directory);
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
    const std::string& Directory() const { return _directory; }
    std::string FilePath() const;
    std::string BackupPath() const;

    /// Saves at the end of every frame that changed something.
    void OnEndFrame() override;

    /// The current world's store, or null.
    static Preferences* Current();

private:
    using Value = std::variant<int, std::string>;
    void Load();
    bool TryRead(const std::string& path, std::map<std::string, Value, std::less<>>& out,
                 std::string& problem) const;
    void KeepAside(const std::string& path);
    void Changed(std::string_view key, const Value& value);

    std::string _directory;
    std::map<std::string, Value, std::less<>> _values;
    bool _dirty = false;
    bool _writeFailedReported = false;
};

} // namespace engine
