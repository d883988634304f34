/*
 * Keeps a scene's JSON tree together with the exact text last read from or written to its file.
 * Reload and Write are the two places that set _diskText, and they do so after the parse or the
 * write has succeeded. A failed call therefore leaves Modified and ChangedOnDisk comparing against
 * the old text.
 */
#include "document/SceneDocument.h"

#include <fmt/core.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace edit {

namespace fs = std::filesystem;

namespace {

bool ReadWhole(const std::string& path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot open the file: {}", path, std::strerror(errno));
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

} // namespace

// The order is what makes this durable: the data is flushed before the rename gives it the real
// name, and the folder is flushed last so the rename itself is on the device. mkstemp creates the
// file for its owner alone, hence the change of mode before the flush.
bool WriteFileDurably(const std::string& path, const std::string& text, std::string& error) {
    fs::path target(path);
    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    // For scenes/A.json this gives scenes/.A.json.saving-XXXXXX. It sits in the same folder
    // because rename cannot cross file systems.
    std::string temp = (dir / ("." + target.filename().string() + ".saving-XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = fmt::format("{}: cannot create a temporary file beside it: {}", path, std::strerror(errno));
        return false;
    }
    auto fail = [&](const char* what) {
        // The message is built first, since close and unlink may overwrite errno.
        error = fmt::format("{}: {}: {}", path, what, std::strerror(errno));
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail("cannot write the temporary file");
        }
        // write may take less than it was given, so the loop goes on from the first byte not yet
        // written.
        done += static_cast<size_t>(n);
    }
    ::fchmod(fd, 0644);
    if (::fsync(fd) != 0) {
        return fail("cannot flush the temporary file");
    }
    if (::close(fd) != 0) {
        fd = -1;
        ::unlink(temp.c_str());
        error = fmt::format("{}: cannot close the temporary file: {}", path, std::strerror(errno));
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = fmt::format("{}: cannot replace the file: {}", path, std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::unique_ptr<SceneDocument> SceneDocument::Open(const std::string& assetsDir, const std::string& scenePath,
                                                   std::string& error) {
    std::unique_ptr<SceneDocument> doc(new SceneDocument());
    doc->_assetsDir = assetsDir;
    doc->_scenePath = scenePath;
    if (!doc->Reload(error)) {
        return nullptr;
    }
    return doc;
}

std::unique_ptr<SceneDocument> SceneDocument::CreateEmpty(const std::string& assetsDir,
                                                          const std::string& scenePath,
                                                          const std::string& name) {
    std::unique_ptr<SceneDocument> doc(new SceneDocument());
    doc->_assetsDir = assetsDir;
    doc->_scenePath = scenePath;
    // The objects list is written open so that the pieces placed into it go one a line.
    doc->_root = EditValue::Parse("{\n  \"name\": " + QuoteString(name) + ",\n  \"objects\": [\n  ]\n}\n");
    return doc;
}

std::string SceneDocument::FilePath() const {
    return (fs::path(_assetsDir) / _scenePath).string();
}

bool SceneDocument::ChangedOnDisk() const {
    std::string text, error;
    if (!ReadWhole(FilePath(), text, error)) {
        // An unreadable file counts as changed if this document once read or wrote it; a new scene
        // that has no file yet does not.
        return _onDisk;
    }
    return text != _diskText;
}

bool SceneDocument::Reload(std::string& error) {
    std::string text;
    if (!ReadWhole(FilePath(), text, error)) {
        return false;
    }
    try {
        // Parse throws before the assignment, so a file with broken JSON leaves the open tree as
        // it was.
        _root = EditValue::Parse(text);
    } catch (const JsonSyntaxError& e) {
        error = FilePath() + ":" + e.what();
        return false;
    }
    _diskText = std::move(text);
    _onDisk = true;
    return true;
}

bool SceneDocument::Write(std::string& error) {
    std::string text = Text();
    if (!WriteFileDurably(FilePath(), text, error)) {
        return false;
    }
    _diskText = std::move(text);
    _onDisk = true;
    return true;
}

} // namespace edit
