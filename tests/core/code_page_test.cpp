#include "core/format/code_page.h"

#include <gtest/gtest.h>

namespace mirel::format {
namespace {

TEST(CodePage, EveryByteComesBackAfterDecodingAndEncoding) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += char(b);
    for (CodePage page : {CodePage::kWindows1250, CodePage::kWindows1252, CodePage::kLatin1}) {
        const std::string text = DecodeCodePage(all, page);
        EXPECT_TRUE(IsValidUtf8(text));
        EXPECT_EQ(EncodeCodePage(text, page), all);
    }
}

TEST(CodePage, LettersAndNames) {
    EXPECT_EQ(DecodeCodePage("\x8A\xE8", CodePage::kWindows1250), "\u0160\u010d");  // Šč
    EXPECT_EQ(EncodeCodePage("\u017e\u20ac", CodePage::kWindows1250), "\x9E\x80");  // ž€
    EXPECT_EQ(EncodeCodePage("\u4e2d", CodePage::kWindows1250), "?");  // not in the page
    EXPECT_EQ(CodePageNamed("Windows-1250"), CodePage::kWindows1250);
    EXPECT_EQ(CodePageNamed("cp1252"), CodePage::kWindows1252);
    EXPECT_FALSE(CodePageNamed("koi8-r"));
    const std::pair<const char*, bool> utf8[] = {{"plain", true},
                                                 {"\xC5\xBE", true},
                                                 {"\xC5", false},
                                                 {"\x9E", false},
                                                 {"\xC0\xAF", false /* overlong */},
                                                 {"\xED\xA0\x80", false /* surrogate */}};
    for (const auto& [text, valid] : utf8) EXPECT_EQ(IsValidUtf8(text), valid) << text;
}

}  // namespace
}  // namespace mirel::format
