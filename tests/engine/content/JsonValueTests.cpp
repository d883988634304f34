/*
 * Parses short JSON texts and checks both outcomes of JsonTree::Parse. On success the values are
 * read through the tree's root; on failure the reported position and message are compared with the
 * fault planted in the text. Positions are zero-based byte offsets into the text as passed in, so
 * editing a test text moves the expected numbers. The last test holds Parse and IsValidUtf8 to the
 * same verdict on the same raw bytes.
 */
#include "engine/content/JsonValue.h"

#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

TEST(JsonValueTest, ParsesValuesEscapesAndOffsets) {
    std::string text =
        R"({"a": [1, -2, 3.5, 1e2, 18446744073709551615], "s": "q\"\\\n\u00e9\ud83d\ude97", "t": true, "n": null,
 "o": {"k": false}})";
    JsonTree tree;
    size_t at;
    std::string error;
    ASSERT_TRUE(tree.Parse(text, at, error)) << error;
    const JsonValue& root = tree.Root();
    const JsonValue& a = root["a"];
    ASSERT_EQ(a.size(), 5u);
    EXPECT_TRUE(a[0].is_number_integer());
    EXPECT_EQ(a[1].Int(), -2);
    EXPECT_TRUE(a[2].is_number_float());
    EXPECT_DOUBLE_EQ(a[2].Number(), 3.5);
    EXPECT_DOUBLE_EQ(a[3].Number(), 100.0);
    EXPECT_TRUE(a[4].is_number_unsigned());
    // 2^64 - 1 fits no signed 64-bit integer and a double would round it, so the value must be
    // kept as unsigned to come back exactly.
    EXPECT_EQ(a[4].UInt(), 18446744073709551615ull);
    EXPECT_EQ(root["s"].String(), "q\"\\\n\xC3\xA9\xF0\x9F\x9A\x97");
    EXPECT_TRUE(root["t"].Bool());
    EXPECT_TRUE(root["n"].is_null());
    // An absent key reads as null, so is_null() alone cannot tell it from a stored null.
    EXPECT_TRUE(root["missing"].is_null());
    EXPECT_FALSE(root["o"]["k"].Bool());
    EXPECT_EQ(text.substr(root["o"].Offset(), 1), "{");
    EXPECT_EQ(text.substr(a[2].Offset(), 3), "3.5");
}

TEST(JsonValueTest, RejectsMalformedTextAtTheRightPlace) {
    struct Case {
        const char* text;
        size_t offset;
        const char* message;
    };
    // The offset is normally where the offending token starts: the second "a" key's quote is at 9,
    // the quote of the unclosed string at 0. A lone surrogate is reported just past its
    // six-character escape, at 7.
    for (const Case& c :
         {Case{"{\"a\": 1,}", 8, "expected a key"}, Case{"[1 2]", 3, "expected ',' or ']'"},
          Case{"{\"a\": 1, \"a\": 2}", 9, "duplicate key"}, Case{"\"abc", 0, "unterminated string"},
          Case{"[01]", 1, "leading zeros"}, Case{"{\"a\": tru}", 6, "unexpected character"},
          Case{"[1] x", 4, "unexpected text after"}, Case{"\"\\ud800\"", 7, "unpaired surrogate"},
          Case{"\"\\udddd\"", 7, "unpaired surrogate"}, Case{"[1e999]", 1, "out of range"},
          Case{"// comment\n{}", 0, "unexpected character"}}) {
        SCOPED_TRACE(c.text);
        JsonTree tree;
        size_t at = 0;
        std::string error;
        EXPECT_FALSE(tree.Parse(c.text, at, error));
        EXPECT_EQ(at, c.offset);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(JsonValueTest, DeepNestingIsAnErrorNotAStackOverflow) {
    // The brackets are never closed either, so the depth limit has to trigger before the end of
    // the text does.
    std::string deep(100000, '[');
    JsonTree tree;
    size_t at;
    std::string error;
    EXPECT_FALSE(tree.Parse(deep, at, error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos);
}

TEST(JsonValueTest, StringsMustBeWellFormedUtf8) {
    struct Case {
        std::string bytes; // the string's contents, between quotes
        bool valid;
    };
    // The valid cases reach U+FFFF and U+10FFFF, the last code point. The invalid ones are a stray
    // continuation byte, overlong forms of U+007F and U+07FF, the surrogate U+DFFF, U+110000, a
    // five-byte form and a sequence cut short by the closing quote.
    for (const Case& c :
         {Case{"caf\xC3\xA9 \xF0\x9F\x9A\x91", true}, Case{"\xEF\xBF\xBF", true},
          Case{"\xF4\x8F\xBF\xBF", true}, Case{"\x80", false}, Case{"\xC1\xBF", false},
          Case{"\xE0\x9F\xBF", false}, Case{"\xED\xBF\xBF", false}, Case{"\xF4\x90\x80\x80", false},
          Case{"\xF8\x88\x80\x80\x80", false}, Case{"ok\\n\xE2\x82", false}}) {
        SCOPED_TRACE(c.bytes);
        std::string text = "[\"" + c.bytes + "\"]";
        JsonTree tree;
        size_t at = 0;
        std::string error;
        EXPECT_EQ(tree.Parse(text, at, error), c.valid) << error;
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
        if (!c.valid) {
            EXPECT_NE(error.find("invalid UTF-8"), std::string::npos) << error;
            // The contents start at offset 2, after the bracket and the quote.
            EXPECT_GE(at, 2u);
        }
    }
}

} // namespace
