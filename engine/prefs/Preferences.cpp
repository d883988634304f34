#include "engine/prefs/Preferences.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/trace/Trace.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fmt/core.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* FILE_NAME = "prefs.json";
constexpr const char* BACKUP_SUFFIX = ".bak";
constexpr const char* TEMP_SUFFIX = ".tmp";

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool FsyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

/// Writes `data` to `path` durably: temp file, fsync, rename, directory fsync.
bool WriteDurably(const std::string& dir, const std::string& path, const std::string& data,
                  std::string& problem) {
    std::string temp = path + TEMP_SUFFIX;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = fmt::format("cannot create '{}': {}", temp, std::strerror(errno));
        return false;
    }
    if (!WriteAll(fd, data) || ::fsync(fd) != 0) {
        problem = fmt::format("cannot write '{}': {}", temp, std::strerror(errno));
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        problem = fmt::format("cannot replace '{}': {}", path, std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    FsyncDirectory(dir);
    return true;
}

} // namespace

Preferences::Preferences(std::string directory) : _directory(std::move(directory)) {
    Load();
}

Preferences::~Preferences() {
    if (_dirty) {
        Save();
    }
}

Preferences* Preferences::Current() {
    World* w = World::Current();
    return w ? w->GetSubsystem<Preferences>() : nullptr;
}

std::string Preferences::FilePath() const {
    return (fs::path(_directory) / FILE_NAME).string();
}
std::string Preferences::BackupPath() const {
    return FilePath() + BACKUP_SUFFIX;
}

bool Preferences::TryRead(const std::string& path, std::map<std::string, Value, std::less<>>& out,
                          std::string& problem) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "missing";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        problem = "empty";
        return false;
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        problem = "not a valid preferences file";
        return false;
    }
    std::map<std::string, Value, std::less<>> values;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& v = it.value();
        if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX) {
            values[it.key()] = static_cast<int>(v.get<int64_t>());
        } else if (v.is_string()) {
            values[it.key()] = v.get<std::string>();
        } else {
            problem = fmt::format("key '{}' holds neither an int nor a string", it.key());
            return false;
        }
    }
    out = std::move(values);
    return true;
}

void Preferences::KeepAside(const std::string& path) {
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::string aside = fmt::format("{}.corrupt-{}", path, stamp);
    for (int n = 1; fs::exists(aside); ++n) {
        aside = fmt::format("{}.corrupt-{}-{}", path, stamp, n);
    }
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        Log::Warning(fmt::format("preferences: could not keep '{}' aside: {}", path, ec.message()));
    } else {
        Log::Warning(fmt::format("preferences: kept the unreadable file as '{}'", aside));
    }
}

void Preferences::Load() {
    std::error_code ec;
    fs::create_directories(_directory, ec);
    std::string problem;
    if (TryRead(FilePath(), _values, problem)) {
        return;
    }
    bool mainExists = fs::exists(FilePath(), ec);
    if (mainExists) {
        Log::Warning(fmt::format("preferences: '{}' is {}; trying the backup", FilePath(), problem));
        KeepAside(FilePath());
    }
    std::string backupProblem;
    if (TryRead(BackupPath(), _values, backupProblem)) {
        if (mainExists) {
            Log::Warning(fmt::format("preferences: restored from the backup '{}'", BackupPath()));
        }
        // Put the good values back in place at the next save.
        _dirty = true;
        return;
    }
    if (fs::exists(BackupPath(), ec)) {
        Log::Warning(fmt::format("preferences: the backup '{}' is {} too; starting from defaults",
                                 BackupPath(), backupProblem));
        KeepAside(BackupPath());
    } else if (mainExists) {
        Log::Warning("preferences: no backup; starting from defaults");
    }
    _values.clear();
}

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

void Preferences::Changed(std::string_view key, const Value& value) {
    _dirty = true;
    Trace::Write("pref", [&](TraceRecord& r) {
        r.Set("key", key);
        if (auto* i = std::get_if<int>(&value)) {
            r.Set("value", *i);
        } else {
            r.Set("value", std::string_view(std::get<std::string>(value)));
        }
    });
}

void Preferences::SetInt(std::string_view key, int value) {
    auto it = _values.find(key);
    if (it != _values.end() && it->second == Value(value)) {
        return;
    }
    _values[std::string(key)] = value;
    Changed(key, value);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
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
    if (it != _values.end()) {
        _values.erase(it);
        _dirty = true;
    }
}

void Preferences::DeleteAll() {
    _values.clear();
    _dirty = true;
    Trace::Write("pref", [](TraceRecord& r) { r.Set("reset", true); });
}

bool Preferences::ResetKeepingCopy() {
    std::error_code ec;
    if (fs::exists(FilePath(), ec)) {
        auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
        std::string copy = fmt::format("{}.reset-{}", FilePath(), stamp);
        for (int n = 1; fs::exists(copy, ec); ++n) {
            copy = fmt::format("{}.reset-{}-{}", FilePath(), stamp, n);
        }
        fs::copy_file(FilePath(), copy, ec);
        if (ec) {
            Log::Warning(
                fmt::format("preferences: could not keep a copy before the reset ({}); nothing was cleared",
                            ec.message()));
            return false;
        }
        Log::Info(fmt::format("preferences: progress cleared; the previous file is kept as '{}'", copy));
    }
    DeleteAll();
    return Save();
}

bool Preferences::Save() {
    if (!_dirty) {
        return true;
    }
    std::error_code ec;
    fs::create_directories(_directory, ec);
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : _values) {
        if (auto* i = std::get_if<int>(&v)) {
            j[k] = *i;
        } else {
            j[k] = std::get<std::string>(v);
        }
    }
    std::string data = j.dump(2) + "\n";
    std::string problem;
    bool ok = true;
    // The current good file becomes the backup before it is replaced.
    {
        std::map<std::string, Value, std::less<>> onDisk;
        std::string readProblem;
        if (TryRead(FilePath(), onDisk, readProblem)) {
            std::ifstream in(FilePath(), std::ios::binary);
            std::ostringstream ss;
            ss << in.rdbuf();
            ok = WriteDurably(_directory, BackupPath(), ss.str(), problem);
        }
    }
    if (ok) {
        ok = WriteDurably(_directory, FilePath(), data, problem);
    }
    if (!ok) {
        if (!_writeFailedReported) {
            Log::Warning(
                fmt::format("preferences: saving failed ({}); the game goes on and will retry", problem));
            _writeFailedReported = true;
        }
        return false;
    }
    if (_writeFailedReported) {
        Log::Info("preferences: saved again after earlier failures");
    }
    _writeFailedReported = false;
    _dirty = false;
    return true;
}

void Preferences::OnEndFrame() {
    if (_dirty) {
        Save();
    }
}

} // namespace engine
