/*
 * Parses JSON text into an EditValue, edits it through lookups, inserts and removals, and compares
 * what Write gives with exact strings. The expected strings keep the spacing and number spellings
 * of the input, so an edit has to leave the bytes around it alone. Broken input has to end in a
 * JsonSyntaxError.
 */
#include "json/EditValue.h"

#include <gtest/gtest.h>

using edit::EditValue;

namespace {

// Spellings such as 1.50 and -0e3 would be lost if Write rebuilt the text from parsed doubles, so
// the source text of a value has to survive parsing.
TEST(EditValueTest, UnchangedTextWritesBackByteForByte) {
    for (const char* text :
         {"{}", "[]", " \n{ }\n\n", "[1,2 , 3]", "{\"a\" :1,\"b\": [ ]}",
          "{\n  \"name\": \"L\",\n  \"objects\": [\n    {\"x\": 1.50, \"y\": -0e3},\n    {}\n  ]\n}\n",
          "\"caf\\u00e9 \\\"q\\\"\"", "[true, false, null, 1E+2, -0.000]"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(EditValue::Parse(text).Write(), text);
    }
}

TEST(EditValueTest, AnEditChangesOnlyTheTextItTouches) {
    EditValue v = EditValue::Parse("{\n  \"a\": [0, 0, 22],\n  \"b\": {\"c\": 1.250}\n}\n");
    v.Find("a")->At(2) = EditValue::Number(24.5);
    EXPECT_EQ(v.Write(), "{\n  \"a\": [0, 0, 24.5],\n  \"b\": {\"c\": 1.250}\n}\n");
    // Set on a missing key appends the member, which takes its line break and indent from the
    // members already there.
    v.Set("z", EditValue::Bool(true));
    EXPECT_EQ(v.Write(), "{\n  \"a\": [0, 0, 24.5],\n  \"b\": {\"c\": 1.250},\n  \"z\": true\n}\n");
    // Index 0 puts the member first. The inner object sits on one line, so a comma and a space
    // join the pair.
    v.Find("b")->Set("d", EditValue::String("x"), 0);
    EXPECT_EQ(v.Write(),
              "{\n  \"a\": [0, 0, 24.5],\n  \"b\": {\"d\": \"x\", \"c\": 1.250},\n  \"z\": true\n}\n");
    v.Remove("a");
    EXPECT_EQ(v.Write(), "{\n  \"b\": {\"d\": \"x\", \"c\": 1.250},\n  \"z\": true\n}\n");
}

TEST(EditValueTest, ListsKeepTheirLayoutAsItemsComeAndGo) {
    struct Case {
        const char* text;
        size_t at;
        const char* inserted;
        const char* removedFirst;
    };
    for (const Case& c : {
             Case{"[]", 0, "[7]", "[]"},
             Case{"[1]", 1, "[1, 7]", "[7]"},
             Case{"[1, 2]", 0, "[7, 1, 2]", "[1, 2]"},
             Case{"[1, 2, 3]", 3, "[1, 2, 3, 7]", "[2, 3, 7]"},
             Case{"[\n  1,\n  2\n]", 1, "[\n  1,\n  7,\n  2\n]", "[\n  7,\n  2\n]"},
             Case{"[\n  ]", 0, "[\n    7\n  ]", "[\n  ]"},
         }) {
        SCOPED_TRACE(c.text);
        EditValue v = EditValue::Parse(c.text);
        // Insert and Take run on the same value, so removedFirst still holds the 7: [1, 2, 3] with
        // 7 at 3 becomes [1, 2, 3, 7], then [2, 3, 7].
        v.Insert(EditValue::Number(7), c.at);
        EXPECT_EQ(v.Write(), c.inserted);
        v.Take(0);
        EXPECT_EQ(v.Write(), c.removedFirst);
    }
}

// A value that is exactly a float gets that float's shortest digits: 64.653f widened to double is
// about 64.6529999, yet 64.653 is written. 1.0 / 60.0 is no exact float, so it keeps the digits of
// the double.
TEST(EditValueTest, NewNumbersAreTheShortestTextOfTheirFloat) {
    for (auto [value, text] :
         std::initializer_list<std::pair<double, const char*>>{{22, "22"},
                                                               {-3, "-3"},
                                                               {0.0, "0"},
                                                               {-0.0, "0"},
                                                               {64.653f, "64.653"},
                                                               {0.1f, "0.1"},
                                                               {1.0 / 60.0, "0.016666666666666666"},
                                                               {1e-7f, "1e-07"}}) {
        EXPECT_EQ(EditValue::Number(value).Write(), text);
        // Read back as the float field it goes into, it is the same value.
        EXPECT_EQ(static_cast<float>(EditValue::Parse(EditValue::Number(value).Write()).AsNumber()),
                  static_cast<float>(value));
    }
    EXPECT_EQ(EditValue::String("a\"b\\c\n\x01").Write(), "\"a\\\"b\\\\c\\n\\u0001\"");
}

TEST(EditValueTest, BrokenTextIsRefusedWithItsLineAndColumn) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c : {Case{"{\"a\": 1,\n \"a\": 2}", "2:2: the key 'a' appears twice"},
                          Case{"[1 2]", "1:4: expected ',' or ']'"}, Case{"{\"a\" 1}", "1:6: expected ':'"},
                          Case{"[01]", "1:3: expected ','"}, Case{"\"\\ud800\"", "lone surrogate"},
                          Case{"[1,", "the text ends where a value should be"},
                          Case{"{} x", "after the value"}, Case{"\"a\nb\"", "control character"}}) {
        SCOPED_TRACE(c.text);
        try {
            EditValue::Parse(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const edit::JsonSyntaxError& e) {
            // The message is searched, not compared whole, so rows without a position check the
            // wording alone. Columns count from 1: in [1 2] the unexpected 2 is the fourth
            // character, hence 1:4.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    std::string deep(300, '[');
    EXPECT_THROW(EditValue::Parse(deep), edit::JsonSyntaxError);
}

TEST(EditValueTest, PointersReachObjectsListsAndEscapedKeys) {
    EditValue v = EditValue::Parse(R"({"objects": [{"set": {"A/B:T.f": 3, "x~y": 4}}]})");
    // In a JSON pointer ~1 stands for a slash and ~0 for a tilde, so A~1B:T.f reaches the key
    // A/B:T.f instead of being split into two steps.
    ASSERT_NE(v.AtPointer("/objects/0/set/A~1B:T.f"), nullptr);
    EXPECT_EQ(v.AtPointer("/objects/0/set/A~1B:T.f")->AsNumber(), 3);
    EXPECT_EQ(v.AtPointer("/objects/0/set/x~0y")->AsNumber(), 4);
    EXPECT_EQ(v.AtPointer("/objects/1"), nullptr);
    EXPECT_EQ(v.AtPointer("/objects/x"), nullptr);
    EXPECT_EQ(v.AtPointer(""), &v);
}

} // namespace
