#pragma once

// The editor's edits without any window: every change a designer makes in clearway-edit is one of
// these commands on the open scene's JSON, so that the tests drive exactly what the panels do.
// Objects are named by their JSON pointer in the file ("/objects/4", "/objects/6/children/1"),
// the same pointers the validator's findings carry.

#include "document/SceneDocument.h"

#include <glm/glm.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace edit {

/// A command that cannot be done (unknown object, prefab, type or field): the message says what.
class EditError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One problem the validator found, with the object it is at when that is in this scene.
struct Finding {
    std::string text;    ///< `file:line:column: /pointer: problem`
    std::string pointer; ///< the object's pointer in this scene ("" when elsewhere or the whole file)
};

/// Where saving stands.
struct SaveResult {
    bool written = false;
    std::vector<Finding> findings; ///< what the validator found in the text that was to be saved
    std::string error;             ///< why the file could not be written
};

/// A point and heading on one of the scene's paths.
struct PathPose {
    glm::vec3 position{0.0f};
    float yawDegrees = 0.0f; ///< rotation about +Y that faces +Z along the path
    float length = 0.0f;     ///< the path's whole length
};

class SceneEditor {
public:
    explicit SceneEditor(std::unique_ptr<SceneDocument> document);

    SceneDocument& Document() { return *_doc; }
    const SceneDocument& Document() const { return *_doc; }

    /// Places an instance of a kit prefab ("prefabs/goal/Coin") under `parent` ("" for the scene's
    /// roots, where it goes before the HUD), named after the prefab unless `name` is given (made
    /// unique among its siblings). Returns its pointer.
    std::string Place(const std::string& prefab, const std::string& parent, glm::vec3 position,
                      float yawDegrees = 0.0f, std::string name = "");
    /// Places a kit piece on a path of the scene ("Road/Path") at `distance` along it, facing along
    /// it, `lift` above it.
    std::string PlaceOnPath(const std::string& prefab, const std::string& pathObject, float distance,
                            float lift = 0.0f, std::string name = "");
    /// Adds a plain object (no prefab) with the given components, e.g. `[{"type": "SplinePath"}]`.
    std::string AddObject(const std::string& name, const std::string& parent,
                          const std::string& componentsJson);

    void Move(const std::string& object, glm::vec3 position);
    void Rotate(const std::string& object, glm::vec3 eulerDegrees);
    void Scale(const std::string& object, glm::vec3 scale);
    /// Renames an object; the scene's references to it (and into it) follow.
    void Rename(const std::string& object, const std::string& name);
    /// Sets a field. `target` is `Type.field` for a component of the object itself, or
    /// `Child/Path:Type.field` (also `:Type.field`) inside a prefab instance, where it becomes an
    /// override in its "set". `valueJson` is the value as content writes it.
    void SetField(const std::string& object, const std::string& target, const std::string& valueJson);
    /// Removes an override of a prefab instance, so the prefab's value shows again.
    void RevertOverride(const std::string& object, const std::string& key);
    /// Moves an object under another ("" for the roots) at `index` (npos: last); the scene's
    /// references to it follow. Returns its new pointer.
    std::string Reparent(const std::string& object, const std::string& newParent,
                         size_t index = std::string::npos);
    void Delete(const std::string& object);

    bool CanUndo() const { return !_undo.empty(); }
    bool CanRedo() const { return !_redo.empty(); }
    /// What the next undo or redo would take back or do again.
    std::string UndoLabel() const { return _undo.empty() ? "" : _undo.back().label; }
    std::string RedoLabel() const { return _redo.empty() ? "" : _redo.back().label; }
    bool Undo();
    bool Redo();

    /// Builds and checks the scene as it stands (unsaved edits included) as the validator does.
    std::vector<Finding> Validate() const;
    /// Validates and writes. A text the validator finds problems in is not written unless
    /// `evenIfInvalid`: the findings come back for the designer to decide.
    SaveResult Save(bool evenIfInvalid = false);

    /// The pose `distance` along a path object of the scene, as the game builds it.
    PathPose PoseOnPath(const std::string& pathObject, float distance) const;

    /// The display name of an object ("Bridge2" or "prefabs/obstacles/Bridge" for an unnamed one).
    std::string NameOf(const std::string& object) const;
    /// The object's path of names from its root ("Road/Path"), as references write it.
    std::string PathOf(const std::string& object) const;
    /// The pointers of an object's children (or the roots for "").
    std::vector<std::string> ChildrenOf(const std::string& object) const;
    /// The object's JSON, or throws EditError naming the pointer.
    const EditValue& ObjectAt(const std::string& object) const;

private:
    struct Step {
        std::string label;
        EditValue before;
        EditValue after;
    };
    EditValue& MutableObject(const std::string& object);
    /// The list ("objects" or a "children") an object or parent pointer names.
    EditValue& ListOf(const std::string& parent, bool create);
    void SetTransformPart(const std::string& object, const char* part, EditValue value, const char* label);
    template <class F> void Edit(const std::string& label, F&& change);

    std::unique_ptr<SceneDocument> _doc;
    std::vector<Step> _undo;
    std::vector<Step> _redo;
};

/// The findings of a validation run, each with its object's pointer when it is in `sceneFile`.
std::vector<Finding> ToFindings(const std::vector<std::string>& problems, const std::string& sceneFile);
/// The pointer of the object a JSON pointer lies in ("/objects/3/set/x" → "/objects/3").
std::string ObjectPointerOf(const std::string& pointer);

} // namespace edit
