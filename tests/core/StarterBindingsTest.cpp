#include "core/Bindings.h"
#include "core/StarterBindings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace quillon {
namespace {

std::string readExpected()
{
    std::ifstream in(std::string(QUILLON_SOURCE_DIR) + "/tests/data/starter-bindings.json", std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

TEST(StarterBindings, textIsByteForByteTheShippedLayout)
{
    const std::string expected = readExpected();
    ASSERT_FALSE(expected.empty()) << "tests/data/starter-bindings.json is missing";
    const std::string& text = starterBindingsText();
    if (text == expected) return;
    // Point at the first differing line; a whole-text diff of one long line is unreadable.
    std::istringstream got(text), want(expected);
    std::string gotLine, wantLine;
    for (int line = 1;; ++line) {
        bool more = static_cast<bool>(std::getline(got, gotLine));
        bool wanted = static_cast<bool>(std::getline(want, wantLine));
        if (!more && !wanted) break;
        ASSERT_EQ(gotLine, wantLine) << "line " << line;
    }
    FAIL() << "same lines, different line ends";
}

TEST(StarterBindings, parsesWithoutProblemsIntoTheEnabledBindings)
{
    const BindingsFile file = BindingsFile::parse(starterBindingsText());
    EXPECT_TRUE(file.problems.empty()) << file.problems.front();
    // Twelve entries, three of them switched off.
    ASSERT_EQ(file.bindings.size(), 9u);
    EXPECT_EQ(file.bindings.front().control, PadControl::knob(Knob::middle));
    EXPECT_EQ(file.bindings.back().control, PadControl::key(6));
    EXPECT_EQ(file.settings.brightness, 60);
    EXPECT_EQ(file.settings.rotation, 90);
    EXPECT_EQ(file.bindings[5].apps, std::vector<std::string>{"spotify"});
    EXPECT_EQ(file.bindings[2].icon, "\u23EF\uFE0F");
}

}  // namespace
}  // namespace quillon
