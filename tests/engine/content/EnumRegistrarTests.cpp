/*
 * Checks that the names and values read from an enumerator list at run time agree with the C++
 * enum itself. Lists are first parsed as plain text, then declared through the two macros and
 * looked up in EnumRegistry by type.
 */
#include "engine/content/EnumRegistrar.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using Values = std::vector<std::pair<std::string, int64_t>>;

struct ParseCase {
    const char* list;
    Values expected;
};

// An explicit value moves the count on from there: after C = -1, D is 0.
TEST(EnumRegistrarTest, EnumeratorsAreNumberedAsTheCompilerNumbersThem) {
    const ParseCase cases[] = {
        {"Open, Close", {{"Open", 0}, {"Close", 1}}},
        {"  Single  ", {{"Single", 0}}},
        {"A = 2, B, C = -1, D", {{"A", 2}, {"B", 3}, {"C", -1}, {"D", 0}}},
        {"First,\n  Second,\n", {{"First", 0}, {"Second", 1}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detail::ParseEnumerators("E", c.list), c.expected) << c.list;
    }
}

// Parsing must end the process and print the enumeration's name; returning an empty list would
// fail this.
TEST(EnumRegistrarDeathTest, AnInitialiserContentCannotNameStopsAtStartUp) {
    for (const char* list : {"A = 1 << 2", "A = B", "A,, B", "= 3"}) {
        EXPECT_DEATH(detail::ParseEnumerators("Flags", list), "enumeration Flags") << list;
    }
}

CLEARWAY_ENUM(Weather, Sunny, Rainy = 5, Stormy);

struct Gate {
    CLEARWAY_NESTED_ENUM(GateState, Up, Down);
};

TEST(EnumRegistrarTest, OneDeclarationGivesTheEnumAndItsRegisteredNames) {
    static_assert(static_cast<int>(Weather::Stormy) == 6);
    const EnumInfo* weather = EnumRegistry::Find(typeid(Weather));
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->name, "Weather");
    EXPECT_EQ(weather->values, (Values{{"Sunny", 0}, {"Rainy", 5}, {"Stormy", 6}}));

    const EnumInfo* gate = EnumRegistry::Find(typeid(Gate::GateState));
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->name, "GateState");
    EXPECT_STREQ(gate->NameOf(static_cast<int64_t>(Gate::GateState::Down)), "Down");
    // Gate has no data members, and such a class still takes one byte.
    EXPECT_EQ(sizeof(Gate), 1u) << "the registration adds no data to the class";
}

} // namespace
