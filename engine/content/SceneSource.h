#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Object;
struct JsonDocument;

/// Where the objects of a built scene were authored, so that a check on the built scene can report
/// a problem as `file:line:column: /json/pointer: problem`. An object that came from a prefab (a
/// child of a prefab instance) is placed at the nearest object the scene file writes itself; a
/// field a prefab instance overrides is placed at its "set" entry.
class SceneSource {
public:
    SceneSource(std::shared_ptr<const JsonDocument> document,
                std::vector<std::pair<const GameObject*, std::string>> objects,
                std::vector<std::pair<const Component*, std::string>> components,
                std::vector<std::pair<std::pair<const Object*, std::string>, std::string>> overrides);
    ~SceneSource();

    /// The file as it appears in messages.
    const std::string& File() const;
    /// The problem placed at the object.
    std::string At(const GameObject& object, std::string_view problem) const;
    /// The problem placed at a component (at its field when `field` is authored or overridden).
    std::string At(const Component& component, std::string_view field, std::string_view problem) const;
    /// The problem placed at a JSON pointer of the file ("" for the whole file).
    std::string AtPointer(const std::string& pointer, std::string_view problem) const;
    /// The JSON pointer of an object (the nearest authored ancestor for objects from prefabs).
    std::string PointerOf(const GameObject& object) const;
    /// The authored object with that name (the first in file order), or null.
    const GameObject* FindAuthored(std::string_view name) const;
    /// True when the scene file writes the object itself (not a child a prefab instance brings).
    bool IsAuthored(const GameObject& object) const;

    /// A `{"ref": ...}` the scene file writes: where, and the object path it names.
    struct Reference {
        std::string pointer;
        std::string path;
    };
    /// The scene's own references, in file order (a prefab's references are its own file's).
    const std::vector<Reference>& References() const { return _references; }
    /// Each prefab instance the scene writes, with the prefab path it copies.
    const std::vector<std::pair<const GameObject*, std::string>>& Instances() const { return _instances; }
    /// Set by the loader after the scene's references are resolved.
    void SetAuthoringDetail(std::vector<Reference> references,
                            std::vector<std::pair<const GameObject*, std::string>> instances);

private:
    std::shared_ptr<const JsonDocument> _document;
    std::vector<std::pair<const GameObject*, std::string>> _objects;   // sorted by object
    std::vector<std::pair<const Component*, std::string>> _components; // sorted by component
    std::vector<std::pair<std::pair<const Object*, std::string>, std::string>> _overrides;
    std::vector<std::pair<const GameObject*, std::string>> _fileOrder;
    std::vector<Reference> _references;
    std::vector<std::pair<const GameObject*, std::string>> _instances;
};

} // namespace engine
