#include "core/PadModel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace quillon {
namespace {

const std::filesystem::path packaging = std::filesystem::path(QUILLON_SOURCE_DIR) / "packaging" / "linux";

// The rule lines of a rules file, without comments and blank lines.
std::vector<std::string> ruleLines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    EXPECT_TRUE(in) << "missing " << file;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        lines.push_back(line);
    }
    return lines;
}

std::string hex4(std::int64_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04llx", static_cast<unsigned long long>(value));
    return text;
}

TEST(PadUdevRule, GrantsTheSeatUserEverySupportedModelsHidrawNode)
{
    const auto lines = ruleLines(packaging / "70-quillon-pad.rules");
    for (const auto& model : PadModel::supported()) {
        const std::string wanted = "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"" + hex4(model.vendorID) +
            "\", ATTRS{idProduct}==\"" + hex4(model.productID) + "\", TAG+=\"uaccess\"";
        EXPECT_NE(std::find(lines.begin(), lines.end(), wanted), lines.end()) << model.name;
    }
    EXPECT_EQ(lines.size(), PadModel::supported().size()) << "one rule per model and nothing more";
}

TEST(PadUdevRule, NeverOpensNodesToEveryoneOrTouchesUinput)
{
    for (const auto& line : ruleLines(packaging / "70-quillon-pad.rules")) {
        EXPECT_EQ(line.find("MODE"), std::string::npos) << line;
        EXPECT_EQ(line.find("GROUP"), std::string::npos) << line;
        EXPECT_EQ(line.find("uinput"), std::string::npos) << line;
        EXPECT_NE(line.find("SUBSYSTEM==\"hidraw\""), std::string::npos) << line;
    }
}

TEST(PadUdevRule, UinputAccessIsItsOwnOptInFile)
{
    const auto lines = ruleLines(packaging / "70-quillon-uinput.rules");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("KERNEL==\"uinput\""), std::string::npos);
    EXPECT_NE(lines[0].find("TAG+=\"uaccess\""), std::string::npos);
    EXPECT_EQ(lines[0].find("MODE"), std::string::npos);
}

TEST(PadUdevRule, EveryRulesFileSortsBeforeTheSeatRulesThatApplyUaccess)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(packaging)) {
        if (entry.path().extension() != ".rules") continue;
        ++files;
        EXPECT_LT(entry.path().filename().string(), "73-seat-late.rules") << entry.path();
    }
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace quillon
