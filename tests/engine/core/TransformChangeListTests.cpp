/*
 * Checks how a TransformChangeList collects the transforms it watches once they have changed.
 * Watch attaches a transform with an integer tag, changes put it on the list once, and Clear
 * starts a new round. The list depends on a changed flag kept by the transform itself, so the
 * fixture clears those flags before a test starts. The second test covers how entries leave: by
 * unwatching, by destroying the object, or by another list taking over.
 */
#include "engine/core/TransformChangeList.h"

#include "engine/core/World.h"
#include "support/TestWorld.h"

#include <memory>

using namespace engine;

namespace {

class TransformChangeListTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        world->CreateScene("T");
        parent = world->CreateObject("Parent");
        child = world->CreateObject("Child");
        child->GetTransform().SetParent(&parent->GetTransform());
        other = world->CreateObject("Other");
        // Without this, changes left over from the setup could put a transform on a list as soon
        // as it is watched, and the tests could not start from an empty list.
        for (GameObject* o : {parent, child, other}) {
            o->GetTransform().ClearChanged();
        }
    }
    // Turns the list into object names and keeps its order, so a failed comparison is readable.
    std::vector<std::string> Listed(const TransformChangeList& list) const {
        std::vector<std::string> names;
        for (Transform* t : list.Changed()) {
            names.push_back(t->GetGameObject().Name());
        }
        return names;
    }
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    GameObject* other = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(TransformChangeListTest, ListsEachChangedWatchedTransformOnceInTheOrderItChanged) {
    TransformChangeList list;
    list.Watch(child->GetTransform(), 7);
    list.Watch(other->GetTransform(), 8);
    EXPECT_TRUE(list.Empty()) << "nothing changed since the flags were read";
    EXPECT_EQ(list.Tag(other->GetTransform()), 8);
    // -1 means not watched by this list, so it is of no use as a real tag.
    EXPECT_EQ(list.Tag(parent->GetTransform()), -1);

    other->GetTransform().SetPosition({1, 0, 0});
    parent->GetTransform().Translate({0, 1, 0}); // moves the watched child with it
    other->GetTransform().SetPosition({2, 0, 0});
    child->SetLayer(3);
    // Other moved first and is listed once despite two moves. Child is there because of its
    // parent's move, and its layer change adds no second entry. Parent moved too but is not
    // watched.
    EXPECT_EQ(Listed(list), (Names{"Other", "Child"}));

    list.Clear();
    EXPECT_TRUE(list.Empty());
    child->SetLayer(3); // no change, no entry
    EXPECT_TRUE(list.Empty());
    child->SetLayer(4);
    EXPECT_EQ(Listed(list), (Names{"Child"})) << "a layer change asks for a look too";
}

TEST_F(TransformChangeListTest, LettingGoOrDestroyingTakesATransformOffTheList) {
    TransformChangeList list;
    // A transform with an unread change joins the list as soon as it is watched.
    other->GetTransform().SetPosition({1, 0, 0});
    list.Watch(other->GetTransform(), 0);
    list.Watch(child->GetTransform(), 1);
    list.Watch(parent->GetTransform(), 2);
    EXPECT_EQ(Listed(list), (Names{"Other"}));

    parent->GetTransform().SetPosition({0, 2, 0});
    // The parent's move had listed the child as well; unwatching removes that pending entry, not
    // just future ones.
    list.Unwatch(child->GetTransform());
    EXPECT_EQ(Listed(list), (Names{"Other", "Parent"}));
    // Destroyed at once rather than at the end of the frame, so the list must drop the entry
    // before the next line reads it. The other pointer is dangling from here on.
    world->DestroyImmediate(other);
    EXPECT_EQ(Listed(list), (Names{"Parent"}));

    // A second list takes the transform over; the first one forgets it.
    auto second = std::make_unique<TransformChangeList>();
    second->Watch(parent->GetTransform(), 5);
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.Tag(parent->GetTransform()), -1);
    // The parent's move is still unread, so it goes straight onto the new list.
    EXPECT_EQ(Listed(*second), (Names{"Parent"}));
    // A list that goes away lets go of what it watched: moving it afterwards is harmless.
    second.reset();
    parent->GetTransform().SetPosition({0, 3, 0});
    list.Watch(parent->GetTransform(), 6);
    EXPECT_EQ(Listed(list), (Names{"Parent"}));
}

} // namespace
