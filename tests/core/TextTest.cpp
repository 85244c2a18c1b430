#include "core/Text.h"
#include "core/URL.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(TextCase, lowerCasingIsUnicodeAwareAndKeepsBrokenBytes)
{
    struct Row {
        std::string text;
        std::string lower;
    };
    const Row rows[] = {
        {"Spotify", "spotify"},
        {"com.apple.Safari", "com.apple.safari"},
        {"ÉDITEUR Ω", "éditeur ω"},
        {"\u212A", "k"},  // Kelvin sign
        {"\u0130", "i\u0307"},  // capital I with dot
        {"日本語", "日本語"},
        {"A\xff"
         "B",
         "a\xff"
         "b"},  // not UTF-8: the bad byte passes through
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(lowercased(row.text), row.lower) << row.text;
    EXPECT_EQ(uppercased("post"), "POST");
    EXPECT_EQ(uppercased("délète"), "DÉLÈTE");
}

TEST(TextTrimming, unicodeWhitespaceGoesFromBothEnds)
{
    EXPECT_EQ(trimmedWhitespace(" \t\n\u00a0 a b \u2003\u3000"), "a b");
    EXPECT_EQ(trimmedWhitespace("\u2028"), "");
    EXPECT_EQ(trimmedWhitespace("x\xff"), "x\xff");
    EXPECT_EQ(trimmedWhitespace("\xe2\x80"), "\xe2\x80");  // a cut-off sequence is not white space
    EXPECT_EQ(trimmedSpacesAndTabs(" \t a\u00a0 \t"), "a\u00a0");
    EXPECT_EQ(trimmedSpacesAndTabs(" \t "), "");
}

TEST(URLSyntax, onlyWholeAbsoluteURLsParse)
{
    struct Row {
        std::string text;
        bool valid;
        std::string scheme;
        std::string host;
    };
    const Row rows[] = {
        {"https://example.com:8443/a?b=c#d", true, "https", "example.com"},
        {"HTTP://Example.com", true, "HTTP", "Example.com"},
        {"http://caf%C3%A9.example/x", true, "http", "caf%C3%A9.example"},
        {"http://[::1]:8080/", true, "http", "::1"},
        {"mailto:someone@example.com", true, "mailto", ""},
        {"http://example.com/a b", false, "", ""},
        {"http://exämple.com", false, "", ""},
        {"example.com/path", false, "", ""},
        {"/just/a/path", false, "", ""},
        {"", false, "", ""},
        {"http://a\n", false, "", ""},
        {"1http://a", false, "", ""},
    };
    for (const Row& row : rows) {
        const auto url = URL::parse(row.text);
        ASSERT_EQ(url.has_value(), row.valid) << row.text;
        if (!url) continue;
        EXPECT_EQ(url->text(), row.text);
        EXPECT_EQ(url->scheme(), row.scheme) << row.text;
        EXPECT_EQ(url->host(), row.host) << row.text;
    }
}

}  // namespace
}  // namespace quillon
