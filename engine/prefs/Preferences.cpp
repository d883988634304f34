/*
 * Holds a map of keys to ints or strings in memory and mirrors it to a JSON file through a writer.
 * Construction takes the folder lock, then loads the main file or, failing that, its backup. A
 * change raises a generation number; the end of a frame or Save() renders the whole map as text
 * and hands it over with that number, and the writer calls back into WriteStore, possibly on its
 * own thread. CollectResults brings the outcome back and sets the retry timing. The file layer is
 * shared with the writer, so code here uses it only before the first write or after waiting for
 * the writer.
 */
#include "engine/prefs/Preferences.h"

#include "engine/content/JsonDocument.h"
#include "engine/content/JsonValue.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/prefs/PrefsFileSystem.h"
#include "engine/trace/Trace.h"

#include <algorithm>
#include <chrono>
#include <fmt/core.h>

namespace engine {

namespace {

// The suffixes stack on this name: the backup is "prefs.json.bak", and the temporaries are
// "prefs.json.tmp" and "prefs.json.bak.tmp".
constexpr const char* FILE_NAME = "prefs.json";
constexpr const char* BACKUP_SUFFIX = ".bak";
constexpr const char* TEMP_SUFFIX = ".tmp";
// Game keys are short names and values short strings; the limits keep every file readable again.
constexpr size_t MAX_KEY_BYTES = 1024;
// Counted in bytes, not characters: 65536 bytes hold fewer characters when the text is not plain
// ASCII.
constexpr size_t MAX_STRING_VALUE_BYTES = 64 * 1024;

// Adds a slash only where one is needed: "saves" and "saves/" both give "saves/prefs.json", and an
// empty folder gives the bare name, relative to the working directory.
std::string JoinPath(const std::string& dir, const std::string& name) {
    return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Wall-clock seconds since the epoch, used to name kept copies. Two calls can return the same
// number, so callers still check that the name is free.
long long Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

Preferences::Preferences(std::string directory)
    : Preferences(std::move(directory), PrefsFileSystem::Posix()) {}

// The writer's callback captures this and uses the folder name and the file layer, so both are
// initialized before the writer; that follows the order of the members in the class, not the order
// written here.
Preferences::Preferences(std::string directory, std::unique_ptr<PrefsFileSystem> files, bool background)
    : _directory(std::move(directory)), _files(std::move(files)),
      _writer(std::make_unique<PrefsWriter>(
          [this](const std::string& data, std::string& problem) { return WriteStore(data, problem); },
          background)) {
    // The result is not checked: without a folder the store still works in memory, and the first
    // save fails and reports the reason.
    _files->MakeDirectories(_directory);
    if (!_files->Lock(_directory)) {
        _readOnly = true;
        _readOnlyReason = _files->Problem();
        if (_readOnlyReason == LOCK_HELD) {
            Log::Warning(
                fmt::format("preferences: '{}' is in use by another copy of the game; this copy reads the "
                            "saved progress but will not save",
                            _directory));
        } else {
            Log::Warning(
                fmt::format("preferences: '{}' cannot be locked: {}; another copy may be using it, so "
                            "this copy reads the saved progress but will not save",
                            _directory, _readOnlyReason));
        }
    } else {
        // Done only with the lock held, because without it a temporary could belong to a save that
        // another copy is making right now.
        RemoveLeftoverTemporaries();
    }
    // Runs after the lock is settled, since KeepAside must know whether this store may rename
    // files.
    Load();
}

// Pending changes are saved while the writer still exists; a read-only store is turned away inside
// Save().
Preferences::~Preferences() {
    if (Dirty()) {
        Save();
    }
    _writer.reset(); // joins the thread: nothing touches the files after this
    // Released last, so that no other store can take the folder while a write from this one is
    // still out.
    _files->Unlock();
}

Preferences* Preferences::Current() {
    World* w = World::Current();
    return w ? w->GetSubsystem<Preferences>() : nullptr;
}

std::string Preferences::FilePath() const {
    return JoinPath(_directory, FILE_NAME);
}
std::string Preferences::BackupPath() const {
    return FilePath() + BACKUP_SUFFIX;
}

// Compares whole names, so copies kept under ".corrupt-" or ".reset-" names are left alone.
void Preferences::RemoveLeftoverTemporaries() {
    // A save killed between creating its temporary file and renaming it leaves the temporary
    // behind; the real file is untouched, so the temporary is only clutter.
    for (const std::string& name : _files->List(_directory)) {
        if (name == std::string(FILE_NAME) + TEMP_SUFFIX ||
            name == std::string(FILE_NAME) + BACKUP_SUFFIX + TEMP_SUFFIX) {
            if (_files->Remove(JoinPath(_directory, name))) {
                Log::Info(fmt::format("preferences: removed '{}' left by an interrupted save", name));
            }
        }
    }
}

// Reads and parses one file. The text receives the raw content, which lets WriteStore copy a good
// file to the backup byte for byte, and the problem is worded to fit after "is" in the log
// messages. Missing is kept apart from Bad and Unreadable because a first run is not damage.
Preferences::ReadOutcome Preferences::TryRead(const std::string& path, PrefsValues& out, std::string& text,
                                              std::string& problem) const {
    switch (_files->Read(path, MAX_PREFS_FILE_BYTES, text)) {
    case PrefsFileSystem::ReadResult::Missing:
        problem = "missing";
        return ReadOutcome::Missing;
    case PrefsFileSystem::ReadResult::Unreadable:
        problem = fmt::format("unreadable ({})", _files->Problem());
        return ReadOutcome::Unreadable;
    case PrefsFileSystem::ReadResult::Ok:
        break;
    }
    return ParsePrefsText(text, out, problem) ? ReadOutcome::Ok : ReadOutcome::Bad;
}

// Renames a damaged file out of the way so that later saves cannot replace it. With stamp 1000 the
// first choice ends in ".corrupt-1000"; if that name is taken, ".corrupt-1000-1" and then
// ".corrupt-1000-2" are tried, so an earlier kept file is not overwritten. A read-only store
// leaves the file where it is, as it belongs to the lock's holder.
void Preferences::KeepAside(const std::string& path) {
    if (_readOnly) {
        return;
    }
    long long stamp = Now();
    std::string aside = fmt::format("{}.corrupt-{}", path, stamp);
    for (int n = 1; _files->Exists(aside); ++n) {
        aside = fmt::format("{}.corrupt-{}-{}", path, stamp, n);
    }
    if (!_files->Rename(path, aside)) {
        Log::Warning(fmt::format("preferences: could not keep '{}' aside: {}", path, _files->Problem()));
    } else {
        _files->SyncDirectory(_directory);
        Log::Warning(fmt::format("preferences: kept the unreadable file as '{}'", aside));
    }
}

// Tries the main file, then the backup, then starts empty. With neither file present, as on a
// first run, nothing is logged.
void Preferences::Load() {
    std::string text, problem;
    ReadOutcome main = TryRead(FilePath(), _values, text, problem);
    if (main == ReadOutcome::Ok) {
        return;
    }
    bool mainExists = main != ReadOutcome::Missing;
    if (mainExists) {
        Log::Warning(fmt::format("preferences: '{}' is {}; trying the backup", FilePath(), problem));
        KeepAside(FilePath());
    }
    std::string backupProblem;
    ReadOutcome backup = TryRead(BackupPath(), _values, text, backupProblem);
    if (backup == ReadOutcome::Ok) {
        // The main file can be missing beside a good backup when an earlier run set it aside and
        // ended before its next save; the backup is then used without a message.
        if (mainExists) {
            Log::Warning(fmt::format("preferences: restored from the backup '{}'", BackupPath()));
        }
        // Put the good values back in place at the next save.
        _generation = _readOnly ? 0 : 1;
        return;
    }
    if (backup != ReadOutcome::Missing) {
        Log::Warning(fmt::format("preferences: the backup '{}' is {} too; starting from defaults",
                                 BackupPath(), backupProblem));
        KeepAside(BackupPath());
    } else if (mainExists) {
        Log::Warning("preferences: no backup; starting from defaults");
    }
    // Defaults mean an empty map, so whatever a failed parse may have put in the map is dropped.
    _values.clear();
}

// Gate for everything that would write. The warning appears for the first refused write only,
// since a changed read-only store asks again at frame ends.
bool Preferences::Writable(std::string_view what) {
    if (!_readOnly) {
        return true;
    }
    if (!_readOnlyReported) {
        Log::Warning(fmt::format("preferences: not saving {}: '{}' is in use by another copy of the game",
                                 what, _directory));
        _readOnlyReported = true;
    }
    return false;
}

// The temporary lies beside its target because a rename can replace a file in one step only within
// one file system. On failure the target is untouched and the problem says which step failed.
bool Preferences::WriteDurably(const std::string& path, const std::string& data, std::string& problem) {
    // Temporary file, its data on the device, then the rename, then the folder entry on the device:
    // a power cut at any point leaves the old file or the new one, never a torn one.
    std::string temp = path + TEMP_SUFFIX;
    int handle = _files->Create(temp);
    if (handle < 0) {
        problem = fmt::format("cannot create '{}': {}", temp, _files->Problem());
        return false;
    }
    if (!_files->Write(handle, data) || !_files->Sync(handle)) {
        // The message is built before the clean-up calls, because a failing Remove would put its
        // own reason in place of this one.
        problem = fmt::format("cannot write '{}': {}", temp, _files->Problem());
        _files->Close(handle);
        _files->Remove(temp);
        return false;
    }
    _files->Close(handle);
    if (!_files->Rename(temp, path)) {
        problem = fmt::format("cannot replace '{}': {}", path, _files->Problem());
        _files->Remove(temp);
        return false;
    }
    _files->SyncDirectory(_directory);
    return true;
}

// A value of the wrong type is left in the store; only this read falls back to the default.
int Preferences::GetInt(std::string_view key, int defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) {
        return defaultValue;
    }
    if (auto* v = std::get_if<int>(&it->second)) {
        return *v;
    }
    Log::Warning(fmt::format("preferences: '{}' holds a string, not an int; using {}", key, defaultValue));
    return defaultValue;
}

bool Preferences::HoldsString(std::string_view key) const {
    auto it = _values.find(key);
    return it != _values.end() && std::holds_alternative<std::string>(it->second);
}

// The map is sorted, so the matching keys sit side by side from lower_bound on and the loop can
// stop at the first key that does not match. An empty prefix returns every key.
std::vector<std::string> Preferences::KeysWithPrefix(std::string_view prefix) const {
    std::vector<std::string> keys;
    for (auto it = _values.lower_bound(prefix); it != _values.end() && it->first.starts_with(prefix); ++it) {
        keys.push_back(it->first);
    }
    return keys;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) {
        return std::string(defaultValue);
    }
    if (auto* v = std::get_if<std::string>(&it->second)) {
        return *v;
    }
    Log::Warning(
        fmt::format("preferences: '{}' holds an int, not a string; using \"{}\"", key, defaultValue));
    return std::string(defaultValue);
}

// Called after the map was updated. Raising the generation is what makes Dirty() true; the trace
// record only notes the new value.
void Preferences::Changed(std::string_view key, const Value& value) {
    ++_generation;
    Trace::Write("pref", [&](TraceRecord& r) {
        r.Set("key", key);
        if (auto* i = std::get_if<int>(&value)) {
            r.Set("value", *i);
        } else {
            r.Set("value", std::string_view(std::get<std::string>(value)));
        }
    });
}

namespace {
bool AcceptableKey(std::string_view key) {
    // The UTF-8 check is repeated when the message is built, so raw invalid bytes do not reach the
    // log.
    if (key.empty() || key.size() > MAX_KEY_BYTES || !IsValidUtf8(key)) {
        Log::Warning(fmt::format("preferences: a key must be 1 to {} bytes of UTF-8 text; '{}' is not stored",
                                 MAX_KEY_BYTES,
                                 IsValidUtf8(key) ? Excerpt(key, 60) : std::string("(not UTF-8)")));
        return false;
    }
    return true;
}
} // namespace

void Preferences::SetInt(std::string_view key, int value) {
    if (!AcceptableKey(key)) {
        return;
    }
    auto it = _values.find(key);
    // Setting the value already held leaves the generation alone and so causes no write. The type
    // counts too: an int 5 over a stored string "5" is a change.
    if (it != _values.end() && it->second == Value(value)) {
        return;
    }
    _values[std::string(key)] = value;
    Changed(key, value);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    if (!AcceptableKey(key)) {
        return;
    }
    if (value.size() > MAX_STRING_VALUE_BYTES || !IsValidUtf8(value)) {
        // Only the key is quoted, since the value may be very long or not valid text.
        Log::Warning(
            fmt::format("preferences: the value of '{}' must be at most {} bytes of UTF-8 text; not stored",
                        Excerpt(key, 60), MAX_STRING_VALUE_BYTES));
        return;
    }
    auto it = _values.find(key);
    Value v = std::string(value);
    if (it != _values.end() && it->second == v) {
        return;
    }
    _values[std::string(key)] = v;
    Changed(key, v);
}

bool Preferences::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end();
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    // Deleting an absent key changes nothing and causes no write.
    if (it != _values.end()) {
        _values.erase(it);
        ++_generation;
    }
}

void Preferences::DeleteAll() {
    _values.clear();
    // Raised even when the map was already empty, so a write still follows and replaces whatever
    // is on disk.
    ++_generation;
    Trace::Write("pref", [](TraceRecord& r) { r.Set("reset", true); });
}

// The copy is taken from the file, not from memory, so changes not yet handed to the writer are
// missing from it. The text is copied without being parsed, and clearing starts only once the copy
// has been written.
bool Preferences::ResetKeepingCopy() {
    if (!Writable("the reset")) {
        return false;
    }
    // The file layer is the writer's while a write is out; the copy is made of the newest file.
    _writer->Wait(_submitted);
    CollectResults();
    std::string text;
    switch (_files->Read(FilePath(), MAX_PREFS_FILE_BYTES, text)) {
    case PrefsFileSystem::ReadResult::Missing:
        // With no file there is no saved progress to keep, so the clearing goes ahead.
        break;
    case PrefsFileSystem::ReadResult::Unreadable:
        Log::Warning(
            fmt::format("preferences: could not keep a copy before the reset ({}); nothing was cleared",
                        _files->Problem()));
        return false;
    case PrefsFileSystem::ReadResult::Ok: {
        long long stamp = Now();
        std::string copy = fmt::format("{}.reset-{}", FilePath(), stamp);
        for (int n = 1; _files->Exists(copy); ++n) {
            copy = fmt::format("{}.reset-{}-{}", FilePath(), stamp, n);
        }
        std::string problem;
        if (!WriteDurably(copy, text, problem)) {
            Log::Warning(fmt::format(
                "preferences: could not keep a copy before the reset ({}); nothing was cleared", problem));
            return false;
        }
        Log::Info(fmt::format("preferences: progress cleared; the previous file is kept as '{}'", copy));
        break;
    }
    }
    DeleteAll();
    // False from here means that the empty store is not on disk yet; the values in memory are
    // already cleared and the change stays pending.
    return Save();
}

bool Preferences::WriteStore(const std::string& data, std::string& problem) {
    // Runs on the writer's thread (or inside Submit without one): only the file layer and the
    // folder name are touched here, never the values or the log.
    _files->MakeDirectories(_directory);
    // The current good file becomes the backup before it is replaced.
    PrefsValues onDisk;
    std::string text, readProblem;
    // Only a main file that parses may become the backup; a missing or damaged one leaves the
    // older backup in place. If the backup cannot be written, the main file is not touched.
    if (TryRead(FilePath(), onDisk, text, readProblem) == ReadOutcome::Ok &&
        !WriteDurably(BackupPath(), text, problem)) {
        return false;
    }
    return WriteDurably(FilePath(), data, problem);
}

// Hands over a snapshot of the whole map. True means it was accepted, not that it is on disk;
// Save() checks that separately.
bool Preferences::Submit() {
    std::string data = WritePrefsText(_values);
    if (data.size() > MAX_PREFS_FILE_BYTES) {
        // The second form is tried only when the usual text is over the limit; if that is too big
        // as well, the attempt counts as a failed save and the back-off applies.
        data = WritePrefsText(_values, true);
    }
    if (data.size() > MAX_PREFS_FILE_BYTES) {
        Report(false, fmt::format("the store would take {} bytes, over the limit of {}", data.size(),
                                  MAX_PREFS_FILE_BYTES));
        return false;
    }
    _writer->Submit(_generation, std::move(data));
    _submitted = _generation;
    // Set before CollectResults, which clears it again when the result is already there.
    _awaitingResult = true;
    _framesUntilWrite = std::max(_framesUntilWrite, WRITE_INTERVAL_FRAMES);
    CollectResults(); // a writer without a thread has finished already
    return true;
}

void Preferences::CollectResults() {
    PrefsWriter::Result result;
    if (!_writer->TakeResult(result)) {
        return;
    }
    // A result for an older snapshot does not end the wait: with generation 7 submitted, a result
    // for 5 is reported but 7 is still awaited.
    if (result.generation >= _submitted) {
        _awaitingResult = false;
    }
    Report(result.ok, result.problem);
}

void Preferences::Report(bool ok, const std::string& problem) {
    if (!ok) {
        if (!_writeFailedReported) {
            Log::Warning(
                fmt::format("preferences: saving failed ({}); the game goes on and will retry", problem));
            _writeFailedReported = true;
        }
        // After a failed save the next tries come further and further apart: a store that cannot
        // be written (too large, a full disk) must not cost every frame a full write attempt.
        _retryInterval = std::clamp(_retryInterval * 2, FIRST_RETRY_FRAMES, LAST_RETRY_FRAMES);
        _framesUntilWrite = _retryInterval;
        return;
    }
    if (_writeFailedReported) {
        Log::Info("preferences: saved again after earlier failures");
    }
    _writeFailedReported = false;
    _retryInterval = 0;
}

// Blocks until the writer has dealt with the current changes. It ignores the frame countdown, so
// an explicit save is tried even during a back-off.
bool Preferences::Save() {
    CollectResults();
    if (!Dirty()) {
        return true;
    }
    if (!Writable("the changes")) {
        return false;
    }
    const uint64_t generation = _generation;
    // A write of these very changes already on its way is waited for, not repeated.
    if (!(_awaitingResult && _submitted == generation) && !Submit()) {
        return false;
    }
    _writer->Wait(generation);
    CollectResults();
    // Waiting ends on failure too, so success is judged by the generation the writer has really
    // saved.
    return _writer->Saved() >= generation;
}

void Preferences::OnEndFrame() {
    CollectResults();
    // Counts down in quiet frames too, so a change after a long pause goes out in the same frame.
    // During steady changes, a submit at frame 100 sets 60 and the next one comes at frame 160.
    if (_framesUntilWrite > 0) {
        --_framesUntilWrite;
    }
    // Losing focus comes before a pause, going to the background or being closed: the last moment
    // that is sure to run, so the changes go to disk now and the frame waits for them.
    const bool hasFocus = Application::HasFocus();
    // Only the change from focused to unfocused counts, so a game left in the background does not
    // block on a save in every frame.
    const bool focusLost = _hadFocus && !hasFocus;
    _hadFocus = hasFocus;
    if (!Dirty()) {
        return;
    }
    if (focusLost) {
        Save();
        return;
    }
    // The second test keeps a snapshot that is already on its way from being submitted again while
    // it is slow to finish.
    if (_framesUntilWrite > 0 || (_awaitingResult && _submitted == _generation)) {
        return;
    }
    if (Writable("the changes")) {
        Submit();
    }
}

} // namespace engine
