#pragma once

// One scene file open in the editor: its JSON in the file's own layout, where it lives, and what
// was last read from or written to the disk (to notice a change made outside the editor).

#include "json/EditValue.h"

#include <memory>
#include <string>

namespace edit {

class SceneDocument {
public:
    /// Reads `scenePath` (relative to `assetsDir`, e.g. "scenes/Level2.scene.json"). Null with
    /// `error` (`file:line:column: problem`) when the file cannot be read or is not JSON.
    static std::unique_ptr<SceneDocument> Open(const std::string& assetsDir, const std::string& scenePath,
                                               std::string& error);
    /// A new scene with no objects, not yet on disk.
    static std::unique_ptr<SceneDocument> CreateEmpty(const std::string& assetsDir,
                                                      const std::string& scenePath, const std::string& name);

    const std::string& AssetsDir() const { return _assetsDir; }
    /// The path under the assets folder, as the build list names it.
    const std::string& ScenePath() const { return _scenePath; }
    /// The file on disk.
    std::string FilePath() const;

    EditValue& Root() { return _root; }
    const EditValue& Root() const { return _root; }
    std::string Text() const { return _root.Write(); }
    /// True when the text differs from what was last read or written.
    bool Modified() const { return Text() != _diskText; }

    /// True when the file on disk is no longer what this document last read or wrote.
    bool ChangedOnDisk() const;
    /// Reads the file again, dropping unsaved edits. False with `error` when it no longer parses.
    bool Reload(std::string& error);
    /// Writes the text durably: a temporary file beside it, flushed to the device, renamed over
    /// the file, the folder flushed, so a crash leaves the old file or the new one, never half.
    bool Write(std::string& error);

private:
    SceneDocument() = default;
    std::string _assetsDir;
    std::string _scenePath;
    EditValue _root;
    std::string _diskText; ///< what the file held when last read or written ("" before it exists)
    bool _onDisk = false;
};

/// Writes `text` to `path` durably (temporary file, fsync, rename, folder fsync).
bool WriteFileDurably(const std::string& path, const std::string& text, std::string& error);

} // namespace edit
