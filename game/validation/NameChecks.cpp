// References find objects by name, and the first of two siblings that share a name wins: a copied
// object left with its original's name silently takes over (or loses) every reference to it. The
// validator names both the shared name and each reference that goes through it.

#include "engine/content/SceneChecks.h"
#include "engine/content/SceneSource.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <fmt/core.h>
#include <string_view>
#include <vector>

namespace game {

namespace {

using engine::GameObject;
using engine::SceneCheckContext;

std::string Under(const GameObject* parent) {
    return parent ? fmt::format("under '{}'", parent->Name()) : std::string("at the scene's root");
}

/// Reports each name that siblings share once, at the second of them in file order (a level with a
/// hundred copies of one name gets one line, not a hundred).
void CheckSiblings(SceneCheckContext& ctx, const std::vector<GameObject*>& siblings, const GameObject* parent,
                   std::vector<std::pair<std::string_view, size_t>>& scratch) {
    scratch.clear();
    for (size_t i = 0; i < siblings.size(); ++i) {
        scratch.emplace_back(siblings[i]->Name(), i);
    }
    std::sort(scratch.begin(), scratch.end());
    for (size_t first = 0; first < scratch.size();) {
        size_t end = first + 1;
        bool authored = ctx.Source().IsAuthored(*siblings[scratch[first].second]);
        while (end < scratch.size() && scratch[end].first == scratch[first].first) {
            authored = authored || ctx.Source().IsAuthored(*siblings[scratch[end].second]);
            ++end;
        }
        // Children a prefab brings are the prefab file's to name; only names the scene writes count.
        if (end - first > 1 && authored) {
            const GameObject& found = *siblings[scratch[first].second];
            // Placed at an object the scene writes, where the rename is made.
            size_t at = first + 1;
            while (at + 1 < end && !ctx.Source().IsAuthored(*siblings[scratch[at].second])) {
                ++at;
            }
            const GameObject& second = *siblings[scratch[at].second];
            ctx.Report(ctx.Source().At(
                second,
                fmt::format("'{}': {} objects {} share this name (the first is {}), and a reference by "
                            "the name finds only that first one; give each object its own name",
                            second.Name(), end - first, Under(parent), ctx.Source().PointerOf(found))));
        }
        first = end;
    }
}

void CheckSiblingNames(SceneCheckContext& ctx) {
    std::vector<std::pair<std::string_view, size_t>> scratch;
    std::vector<GameObject*> level;
    for (auto& root : ctx.GetScene().Roots()) {
        level.push_back(root.get());
    }
    CheckSiblings(ctx, level, nullptr, scratch);
    // Every object once, breadth first, each parent's children as one group.
    std::vector<GameObject*> parents = level;
    while (!parents.empty()) {
        std::vector<GameObject*> next;
        for (GameObject* parent : parents) {
            level.clear();
            for (auto& child : parent->Children()) {
                level.push_back(child.get());
                next.push_back(child.get());
            }
            if (level.size() > 1) {
                CheckSiblings(ctx, level, parent, scratch);
            }
        }
        parents = std::move(next);
    }
}

/// The objects at one step of a reference's path that carry the name.
void Matching(const std::vector<GameObject*>& among, std::string_view name, std::vector<GameObject*>& out) {
    out.clear();
    for (GameObject* o : among) {
        if (o->Name() == name) {
            out.push_back(o);
        }
    }
}

void CheckReferencesThroughSharedNames(SceneCheckContext& ctx) {
    std::vector<GameObject*> roots;
    for (auto& root : ctx.GetScene().Roots()) {
        roots.push_back(root.get());
    }
    std::vector<GameObject*> level, matches;
    for (const engine::SceneSource::Reference& ref : ctx.Source().References()) {
        std::string_view path = ref.path;
        path = path.substr(0, path.rfind(':') == std::string_view::npos ? path.size() : path.rfind(':'));
        level = roots;
        const GameObject* parent = nullptr;
        size_t start = 0;
        while (start <= path.size()) {
            size_t slash = path.find('/', start);
            std::string_view name =
                path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
            Matching(level, name, matches);
            if (matches.size() > 1) {
                ctx.Report(ctx.Source().AtPointer(
                    ref.pointer,
                    fmt::format(
                        "reference '{}' goes through '{}', a name {} objects {} share; it finds the first "
                        "({}), which may not be the one meant; rename the other",
                        ref.path, name, matches.size(), Under(parent),
                        ctx.Source().PointerOf(*matches.front()))));
                break;
            }
            if (matches.empty() || slash == std::string_view::npos) {
                break;
            }
            parent = matches.front();
            level.clear();
            for (auto& child : parent->Children()) {
                level.push_back(child.get());
            }
            start = slash + 1;
        }
    }
}

} // namespace

CLEARWAY_SCENE_CHECK("sibling names", CheckSiblingNames);
CLEARWAY_SCENE_CHECK("references through shared names", CheckReferencesThroughSharedNames);

} // namespace game
