/*
 * Maps objects, components and overridden fields of a built scene back to JSON pointers, which the
 * document turns into located messages. The constructor sorts the tables once so that later
 * lookups can use binary search. Placement goes from the most specific entry to the least: an
 * override, then the component, then the nearest listed object up the transform chain, and finally
 * the empty pointer.
 */
#include "engine/content/SceneSource.h"

#include "engine/content/JsonDocument.h"
#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

namespace {
template <class Key, class Value>
const Value* Lookup(const std::vector<std::pair<Key, Value>>& sorted, const Key& key) {
    // The binary search needs the table sorted by the same key order the constructor uses. It
    // yields the first entry not less than the key, so equality must still be tested.
    auto it = std::lower_bound(sorted.begin(), sorted.end(), key,
                               [](const auto& entry, const Key& k) { return entry.first < k; });
    return it != sorted.end() && it->first == key ? &it->second : nullptr;
}
} // namespace

SceneSource::SceneSource(std::shared_ptr<const JsonDocument> document,
                         std::vector<std::pair<const GameObject*, std::string>> objects,
                         std::vector<std::pair<const Component*, std::string>> components,
                         std::vector<std::pair<std::pair<const Object*, std::string>, std::string>> overrides)
    : _document(std::move(document)), _objects(std::move(objects)), _components(std::move(components)),
      _overrides(std::move(overrides)) {
    // Copied before sorting, because the sort orders objects by address and would lose the file
    // order that the search by name depends on.
    _fileOrder = _objects;
    auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::sort(_objects.begin(), _objects.end(), byKey);
    std::sort(_components.begin(), _components.end(), byKey);
    std::sort(_overrides.begin(), _overrides.end(), byKey);
}

SceneSource::~SceneSource() = default;

const std::string& SceneSource::File() const {
    return _document->file;
}

std::string SceneSource::PointerOf(const GameObject& object) const {
    // Starts at the object itself and climbs through its parents, so a child that is not in the
    // table takes the pointer of its closest listed ancestor.
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        const GameObject* object = &t->GetGameObject();
        if (const std::string* pointer = Lookup(_objects, object)) {
            return *pointer;
        }
    }
    return "";
}

std::string SceneSource::At(const GameObject& object, std::string_view problem) const {
    return _document->Format(PointerOf(object), std::string(problem));
}

std::string SceneSource::At(const Component& component, std::string_view field,
                            std::string_view problem) const {
    if (!field.empty()) {
        // Overrides are tried first, since their text lies at another pointer than the
        // component's. The cast to Object gives the key the pointer type the table was sorted by.
        if (const std::string* pointer = Lookup(
                _overrides, std::make_pair(static_cast<const Object*>(&component), std::string(field)))) {
            return _document->Format(*pointer, std::string(problem));
        }
    }
    if (const std::string* pointer = Lookup(_components, static_cast<const Component*>(&component))) {
        // Format falls back to the component itself when the field is not written.
        std::string at = field.empty() ? *pointer : *pointer + "/" + EscapePointerSegment(field);
        return _document->Format(at, std::string(problem));
    }
    // A component without an entry of its own is placed through the object that holds it.
    return At(component.GetGameObject(), problem);
}

std::string SceneSource::AtPointer(const std::string& pointer, std::string_view problem) const {
    return _document->Format(pointer, std::string(problem));
}

const GameObject* SceneSource::FindAuthored(std::string_view name) const {
    for (const auto& [object, pointer] : _fileOrder) {
        if (object->Name() == name) {
            return object;
        }
    }
    return nullptr;
}

bool SceneSource::IsAuthored(const GameObject& object) const {
    return Lookup(_objects, &object) != nullptr;
}

void SceneSource::SetAuthoringDetail(std::vector<Reference> references,
                                     std::vector<std::pair<const GameObject*, std::string>> instances) {
    _references = std::move(references);
    _instances = std::move(instances);
}

} // namespace engine
