#pragma once

// Engine-internal: the file operations the preference store makes, so that tests can record them
// and replay what a power cut would have kept. Not for game code.

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Problem() after a Lock that another process holds.
inline constexpr const char* LOCK_HELD = "held by another process";

/// The file system calls of the preference store. Paths are plain strings; handles are small
/// non-negative integers (-1 on failure). Failures set `Problem()`.
class PrefsFileSystem {
public:
    enum class ReadResult { Ok, Missing, Unreadable };

    virtual ~PrefsFileSystem() = default;
    /// Reads a whole file of at most `maxBytes`.
    virtual ReadResult Read(const std::string& path, size_t maxBytes, std::string& out) = 0;
    virtual bool Exists(const std::string& path) = 0;
    virtual bool MakeDirectories(const std::string& path) = 0;
    /// Creates or truncates a file for writing.
    virtual int Create(const std::string& path) = 0;
    virtual bool Write(int handle, const std::string& data) = 0;
    /// Flushes the file's data to the device.
    virtual bool Sync(int handle) = 0;
    virtual void Close(int handle) = 0;
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    virtual bool Remove(const std::string& path) = 0;
    /// Flushes the folder's entries (names created, renamed or removed) to the device.
    virtual bool SyncDirectory(const std::string& path) = 0;
    /// File names (not paths) in a folder.
    virtual std::vector<std::string> List(const std::string& directory) = 0;
    /// Takes the folder's lock for this process; false when another holds it (Problem() is then
    /// LOCK_HELD) or when a lock file there cannot be opened (Problem() says why).
    virtual bool Lock(const std::string& directory) = 0;
    virtual void Unlock() = 0;
    /// What the last failed call ran into.
    const std::string& Problem() const { return _problem; }

    /// The real file system (POSIX calls).
    static std::unique_ptr<PrefsFileSystem> Posix();

protected:
    std::string _problem;
};

} // namespace engine
