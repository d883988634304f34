#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// A loaded scene: an ordered list of root objects (each owning its subtree).
class Scene {
public:
    Scene(std::string name, int buildIndex, std::string path = {})
        : _name(std::move(name)), _path(std::move(path)), _buildIndex(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    /// The scene file, relative to the assets folder (empty for scenes built in code).
    const std::string& Path() const { return _path; }
    /// Index in the build list; -1 for scenes that are not in it.
    int BuildIndex() const { return _buildIndex; }
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return _roots; }
    /// Finds an object by a '/'-separated path of names from a root.
    GameObject* Find(std::string_view path) const;
    /// Counts every object in the scene.
    size_t ObjectCount() const;

private:
    friend class World;
    friend class Transform;
    friend struct ObjectBuilder;

    std::string _name;
    std::string _path;
    int _buildIndex;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

} // namespace engine
