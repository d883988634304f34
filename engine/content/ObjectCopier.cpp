/*
 * Copies an object tree in two passes that share one TreeCopyContext. CloneStructure first builds
 * the new objects, transforms and components and records each original with its copy.
 * CopyObjectTree then sorts those pairs and copies the component fields, handing the context to
 * each field's Copy so that references can be redirected. Fields have to wait for the second pass
 * because a component may refer to an object that is cloned later in the walk.
 */
#include "engine/content/ObjectCopier.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectBuilder.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace engine {

namespace {

class TreeCopyContext final : public CopyContext {
public:
    void Add(const Object* from, Object* to) { _map.emplace_back(from, to); }
    // Remap does a binary search, so this must run after the last Add and before the first field
    // is copied.
    void Seal() { std::sort(_map.begin(), _map.end()); }

    // A pointer that was not recorded comes back unchanged, so null stays null and a reference to
    // something outside the tree still points there.
    Object* Remap(Object* source) const override {
        auto it =
            std::lower_bound(_map.begin(), _map.end(), std::pair<const Object*, Object*>(source, nullptr),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        if (it != _map.end() && it->first == source) {
            return it->second;
        }
        return source;
    }

    // Copies a nested record field by field with this same context, so references inside it are
    // remapped too. A type the registry does not know leaves `dst` as it was.
    void CopyStruct(void* dst, const void* src, std::type_index type) override {
        const TypeInfo* info = TypeRegistry::Instance().Find(type);
        if (!info) {
            return;
        }
        for (auto& f : info->fields) {
            f.access->Copy(dst, src, *this);
        }
    }

    std::vector<std::pair<const Object*, Object*>> _map;
    std::vector<std::pair<const Component*, Component*>> components;
};

std::unique_ptr<GameObject> CloneStructure(const GameObject& src, TreeCopyContext& ctx) {
    auto copy = std::make_unique<GameObject>(src.Name());
    copy->SetTag(src.Tag());
    copy->SetLayer(src.Layer());
    ObjectBuilder::SetActiveSelf(*copy, src.ActiveSelf());
    const Transform& st = src.GetTransform();
    copy->GetTransform().SetLocal(st.LocalPosition(), st.LocalRotation(), st.LocalScale());
    ctx.Add(&src, copy.get());
    // The transform is an object of its own that fields can refer to, so it needs its own entry in
    // the map.
    ctx.Add(&src.GetTransform(), &copy->GetTransform());

    auto& registry = TypeRegistry::Instance();
    for (auto& c : src.Components()) {
        const TypeInfo* type = registry.FindFor(*c);
        if (!type || !type->create) {
            Log::Error("Instantiate: component type '" + std::string(typeid(*c).name()) + "' on '" +
                       src.Name() + "' is not registered and was left out of the copy");
            // The skipped component gets no map entry, so Remap returns references to it
            // unchanged.
            continue;
        }
        std::unique_ptr<Object> made = type->create();
        // Ownership passes from `made` through the raw pointer into Attach; the pointer is kept to
        // record the pair below.
        auto* component = static_cast<Component*>(made.release());
        ObjectBuilder::Attach(*copy, std::unique_ptr<Component>(component), type->ticks, type->lateTicks,
                              c->Enabled());
        ctx.Add(c.get(), component);
        ctx.components.emplace_back(c.get(), component);
    }
    for (auto& child : src.Children()) {
        auto childCopy = CloneStructure(*child, ctx);
        ObjectBuilder::AdoptChild(*copy, std::move(childCopy));
    }
    return copy;
}

} // namespace

std::unique_ptr<GameObject> CopyObjectTree(const GameObject& original) {
    TreeCopyContext ctx;
    auto copy = CloneStructure(original, ctx);
    ctx.Seal();
    auto& registry = TypeRegistry::Instance();
    // The source's registered type drives the copy, and fromObject turns both objects into the
    // address that the type owning the field expects. OnCopiedFrom runs once all fields of that
    // component are in place, though later components in the list may still lack theirs.
    for (auto& [from, to] : ctx.components) {
        const TypeInfo* type = registry.FindFor(*from);
        Object* fromObject = const_cast<Component*>(from);
        auto* target = to; // clang 14 cannot capture a structured binding
        type->ForEachField([&](const FieldInfo& field, const TypeInfo& owner) {
            field.access->Copy(owner.fromObject(target), owner.fromObject(fromObject), ctx);
        });
        to->OnCopiedFrom(*from);
    }
    return copy;
}

} // namespace engine
