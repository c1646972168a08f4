// SPDX-License-Identifier: MIT
// UTF-8 to UTF-16 and back through the system's converters: valid text round-trips exactly,
// embedded NULs included, and malformed input of either kind is refused rather than replaced.
#include "platform/win32/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace blockedit::platform {
namespace {

using namespace std::string_literals;

// Drives utf16FromUtf8 and utf8FromUtf16 from two tables and a few direct checks. Each table row
// becomes a test of its own, called by its name field, so names within a table have to be unique
// and usable in a test name. A refusal is nullopt, which stays distinct from the empty string that
// the Empty row converts to.
struct ValidCase {
    const char* name;
    std::string utf8;
    std::wstring utf16;
};

// U+1F600 shows the pair arithmetic: less 0x10000 it is 0xF600, whose upper ten bits 0x3D give
// D83D and lower ten 0x200 give DE00. The s suffix keeps what follows a NUL, where a plain literal
// would end. The literal is split before an a because a hex escape takes in every hex digit after
// it.
const ValidCase validCases[] = {
    {"Empty", "", L""},
    {"Ascii", "level 12.lvl", L"level 12.lvl"},
    {"TwoBytes", "\xC3\xA9\xC3\xBC", L"\u00E9\u00FC"},
    {"ThreeBytes", "\xE6\x97\xA5\xE6\x9C\xAC", L"\u65E5\u672C"},
    {"FourBytesIsASurrogatePair", "\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
    {"LowestOfEachLength", "\x01\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", L"\x0001\x0080\x0800\xD800\xDC00"},
    {"HighestOfEachLength", "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", L"\x007F\x07FF\xFFFF\xDBFF\xDFFF"},
    {"AroundTheSurrogates", "\xED\x9F\xBF\xEE\x80\x80", L"\xD7FF\xE000"},
    {"ByteOrderMarkIsKept",
     "\xEF\xBB\xBF"
     "a",
     L"\xFEFF"
     L"a"},
    {"EmbeddedNul", "a\0b\0"s, L"a\0b\0"s},
    {"OnlyNul", "\0"s, L"\0"s},
};

class Utf16ValidTest : public ::testing::TestWithParam<ValidCase> {};

TEST_P(Utf16ValidTest, ConvertsBothWays) {
    const ValidCase& c = GetParam();
    const std::optional<std::wstring> wide = utf16FromUtf8(c.utf8);
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(*wide, c.utf16);
    // Starts from the expected text, not from the first result, so each direction is checked on
    // its own.
    const std::optional<std::string> back = utf8FromUtf16(c.utf16);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.utf8);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf16ValidTest, ::testing::ValuesIn(validCases),
                         [](const ::testing::TestParamInfo<ValidCase>& info) { return info.param.name; });

struct InvalidUtf8Case {
    const char* name;
    std::string utf8;
};

// Overlong rows spell a character in more bytes than it needs: C0 AF would give 0x2F, a slash. ED
// A0 BD and ED B8 80 are D83D and DE00 encoded one by one, and F4 90 80 80 would be 0x110000, one
// past the last code point. The last row catches a converter that stops at the NUL.
const InvalidUtf8Case invalidUtf8Cases[] = {
    {"TruncatedTwoBytes", "a\xC3"},
    {"TruncatedThreeBytes", "\xE2\x82"},
    {"TruncatedFourBytes", "\xF0\x9F\x98"},
    {"TruncatedInTheMiddle",
     "\xE2\x82"
     "a"},
    {"OverlongSlash", "\xC0\xAF"},
    {"OverlongNul", "\xC0\x80"},
    {"OverlongTwoBytes", "\xC1\xBF"},
    {"OverlongThreeBytes", "\xE0\x80\xAF"},
    {"OverlongFourBytes", "\xF0\x80\x80\xAF"},
    {"HighSurrogate", "\xED\xA0\x80"},
    {"LowSurrogate", "\xED\xBF\xBF"},
    {"SurrogatePairAsCesu8", "\xED\xA0\xBD\xED\xB8\x80"},
    {"AboveU10FFFF", "\xF4\x90\x80\x80"},
    {"FiveByteForm", "\xF8\x88\x80\x80\x80"},
    {"LeadF5", "\xF5\x80\x80\x80"},
    {"ByteFE", "\xFE"},
    {"ByteFF", "a\xFF"},
    {"StrayContinuation", "\x80"},
    {"StrayContinuationAfterText", "level\xBF.lvl"},
    {"ContinuationMissing",
     "\xC3"
     "a"},
    {"InvalidAfterNul", "a\0\xFF"s},
};

class Utf16InvalidTest : public ::testing::TestWithParam<InvalidUtf8Case> {};

TEST_P(Utf16InvalidTest, IsRefused) { EXPECT_EQ(utf16FromUtf8(GetParam().utf8), std::nullopt); }

INSTANTIATE_TEST_SUITE_P(Cases, Utf16InvalidTest, ::testing::ValuesIn(invalidUtf8Cases),
                         [](const ::testing::TestParamInfo<InvalidUtf8Case>& info) { return info.param.name; });

TEST(Utf8FromUtf16Test, RefusesLoneSurrogates) {
    EXPECT_EQ(utf8FromUtf16(L"\xD800"), std::nullopt);
    EXPECT_EQ(utf8FromUtf16(L"\xDC00"), std::nullopt);
    EXPECT_EQ(utf8FromUtf16(L"a\xD83D"
                            L"b"),
              std::nullopt);
    EXPECT_EQ(utf8FromUtf16(L"\xDE00\xD83D"), std::nullopt);  // a pair the wrong way round
    EXPECT_EQ(utf8FromUtf16(L"level\xD83D"), std::nullopt);   // cut after the high half
}

TEST(Utf8FromUtf16Test, ConvertsALongText) {
    std::wstring wide;
    std::string expected;
    // Each round adds three UTF-16 units, the emoji being a surrogate pair, and six UTF-8 bytes:
    // 60000 units and 120000 bytes in the end.
    for (int i = 0; i < 20000; ++i) {
        wide += L"\u00E9\U0001F600";
        expected += "\xC3\xA9\xF0\x9F\x98\x80";
    }
    EXPECT_EQ(utf8FromUtf16(wide), expected);
    EXPECT_EQ(utf16FromUtf8(expected), wide);
}

}  // namespace
}  // namespace blockedit::platform
