/*
 * Implements the store's file layer with POSIX calls. Failures show in the return value, and the
 * text in _problem lasts only until the next failure, so callers fetch it at once. Create, Write,
 * Sync, Close, Rename and SyncDirectory, called in that order, replace a file durably. Lock keeps
 * a descriptor open until Unlock or destruction.
 */
#include "engine/prefs/PrefsFileSystem.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fmt/core.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

class PosixFileSystem final : public PrefsFileSystem {
public:
    ~PosixFileSystem() override { Unlock(); }

    // A missing file leaves the output and the problem text untouched; after Unreadable the output
    // may hold part of the file.
    ReadResult Read(const std::string& path, size_t maxBytes, std::string& out) override {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) {
                return ReadResult::Missing;
            }
            _problem = std::strerror(errno);
            return ReadResult::Unreadable;
        }
        out.clear();
        char buffer[16 * 1024];
        while (true) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) {
                    // A signal interrupted the call before any data arrived, so it is simply
                    // repeated.
                    continue;
                }
                _problem = std::strerror(errno);
                ::close(fd);
                return ReadResult::Unreadable;
            }
            if (n == 0) {
                break;
            }
            out.append(buffer, static_cast<size_t>(n));
            // Checked after each piece, so memory use stays within one buffer of the limit; a file
            // of exactly maxBytes is accepted.
            if (out.size() > maxBytes) {
                _problem = fmt::format("larger than the limit of {} bytes", maxBytes);
                ::close(fd);
                return ReadResult::Unreadable;
            }
        }
        ::close(fd);
        return ReadResult::Ok;
    }
    bool Exists(const std::string& path) override {
        struct stat st;
        // lstat does not follow links, so a link with no target still counts as a name in use.
        return ::lstat(path.c_str(), &st) == 0;
    }
    bool MakeDirectories(const std::string& path) override {
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        if (ec) {
            _problem = ec.message();
            return false;
        }
        return true;
    }
    int Create(const std::string& path) override {
        // O_TRUNC empties an existing file of that name, so old content cannot trail behind
        // shorter new data.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            _problem = std::strerror(errno);
        }
        return fd;
    }
    bool Write(int handle, const std::string& data) override {
        size_t done = 0;
        while (done < data.size()) {
            // One call may take fewer bytes than asked: if 100 of 250 are written, the next round
            // starts at byte 100 with 150 left.
            ssize_t n = ::write(handle, data.data() + done, data.size() - done);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                _problem = std::strerror(errno);
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    }
    bool Sync(int handle) override {
        if (::fsync(handle) != 0) {
            _problem = std::strerror(errno);
            return false;
        }
        return true;
    }
    void Close(int handle) override { ::close(handle); }
    bool Rename(const std::string& from, const std::string& to) override {
        // An existing target is replaced in one step, so readers see either the old file or the
        // new one.
        if (::rename(from.c_str(), to.c_str()) != 0) {
            _problem = std::strerror(errno);
            return false;
        }
        return true;
    }
    bool Remove(const std::string& path) override {
        if (::unlink(path.c_str()) != 0) {
            _problem = std::strerror(errno);
            return false;
        }
        return true;
    }
    // Syncing a file does not cover its name in the folder, so a rename needs this step to survive
    // a power cut.
    bool SyncDirectory(const std::string& path) override {
        int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            _problem = std::strerror(errno);
            return false;
        }
        bool ok = ::fsync(fd) == 0;
        if (!ok) {
            _problem = std::strerror(errno);
        }
        ::close(fd);
        return ok;
    }
    std::vector<std::string> List(const std::string& directory) override {
        std::vector<std::string> names;
        DIR* d = ::opendir(directory.c_str());
        if (!d) {
            // A folder that cannot be opened looks the same as an empty one.
            return names;
        }
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") {
                names.push_back(std::move(name));
            }
        }
        ::closedir(d);
        return names;
    }
    bool Lock(const std::string& directory) override {
        // Two descriptors of one process conflict under flock, so a lock still held here on the
        // same folder would refuse the new one.
        Unlock();
        std::string path = (std::filesystem::path(directory) / "prefs.lock").string();
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            // Saved first, because formatting the message may change errno.
            const int err = errno;
            _problem = fmt::format("the lock file cannot be opened ({})", std::strerror(err));
            // No folder at all (it could not be made): nothing can be saved there by anyone, and
            // saving reports that. A lock file that is there but cannot be opened (a folder in
            // its place, no permission) may be another copy's: count it as held, so that two
            // copies never overwrite each other's progress.
            return err == ENOENT || err == ENOTDIR;
        }
        // flock locks belong to the open file, so they are released when the process ends, however
        // it ends.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int err = errno;
            // The store compares this text with LOCK_HELD to choose its warning, so contention
            // must give exactly that value.
            _problem = err == EWOULDBLOCK ? LOCK_HELD : std::strerror(err);
            ::close(fd);
            return err != EWOULDBLOCK;
        }
        _lockFd = fd;
        return true;
    }
    // Closing the descriptor releases the lock; the lock file itself stays in the folder. Calling
    // this twice does no harm.
    void Unlock() override {
        if (_lockFd >= 0) {
            ::close(_lockFd);
            _lockFd = -1;
        }
    }

private:
    int _lockFd = -1;
};

} // namespace

std::unique_ptr<PrefsFileSystem> PrefsFileSystem::Posix() {
    return std::make_unique<PosixFileSystem>();
}

} // namespace engine
