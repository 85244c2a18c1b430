#include "Quillon/host/AppIdentity.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace quillon {
namespace {

AppIdentity fallback() { return AppIdentity::product(std::nullopt, std::nullopt); }

std::vector<std::string> violatedFields(const AppIdentity& identity)
{
    std::vector<std::string> fields;
    for (const auto& violation : identity.violations())
        fields.push_back(violation.field);
    return fields;
}

TEST(AppIdentity, FallbackIdentityKeepsTheContract)
{
    const AppIdentity identity = fallback();
    EXPECT_EQ(identity.name, "Quillon");
    EXPECT_EQ(identity.slug, "quillon");
    EXPECT_EQ(identity.version, "0.4.0");
    EXPECT_EQ(identity.build, "1");
    EXPECT_EQ(identity.minimumMacOS, "14.0");
    EXPECT_EQ(identity.bundleIdentifier, identity.bundleNamespace + ".quillon");
    EXPECT_TRUE(identity.violations().empty());
}

TEST(AppIdentity, BundleTextsCountOnlyForOurOwnBundle)
{
    BundleInfo info{.displayName = std::nullopt,
                    .name = "Quillon Beta",
                    .shortVersion = "1.2.3",
                    .version = "7",
                    .minimumSystemVersion = "12.0"};
    const AppIdentity ours = AppIdentity::product(AppIdentity::builtInBundleIdentifier(), info);
    EXPECT_EQ(ours.name, "Quillon Beta");
    EXPECT_EQ(ours.version, "1.2.3");
    EXPECT_EQ(ours.build, "7");
    EXPECT_EQ(ours.minimumMacOS, "12.0");

    info.displayName = "Shown";
    EXPECT_EQ(AppIdentity::product(AppIdentity::builtInBundleIdentifier(), info).name, "Shown");

    EXPECT_EQ(AppIdentity::product("com.other.app", info), fallback());
    EXPECT_EQ(AppIdentity::product(AppIdentity::builtInBundleIdentifier(), std::nullopt), fallback());
    EXPECT_EQ(AppIdentity::product(AppIdentity::builtInBundleIdentifier(), BundleInfo{}), fallback());
}

struct FieldCase {
    const char* value;
    bool valid;
};

void expectRule(const char* field, std::function<void(AppIdentity&, const char*)> set,
                std::initializer_list<FieldCase> cases)
{
    for (const auto& c : cases) {
        AppIdentity identity = fallback();
        set(identity, c.value);
        const auto fields = violatedFields(identity);
        const bool violated = std::find(fields.begin(), fields.end(), field) != fields.end();
        EXPECT_EQ(violated, !c.valid) << field << " = \"" << c.value << "\"";
    }
}

TEST(AppIdentity, EachRuleAcceptsAndRejectsTheRightTexts)
{
    expectRule("name",
               [](AppIdentity& i, const char* v) { i.name = v; },
               {{"quillon", false},
                {"Quillon!", false},
                {"Quillon-App", false},
                {"", false},
                {"Quillon 2", true},
                {"Q", true},
                {"\xc3\x89lan", false}});
    expectRule("slug",
               [](AppIdentity& i, const char* v) {
                   i.slug = v;
                   i.bundleIdentifier = i.bundleNamespace + "." + v;
               },
               {{"Quillon", false}, {"2pad", false}, {"my_pad", false}, {"", false}, {"my-pad-2", true}});
    expectRule("version",
               [](AppIdentity& i, const char* v) { i.version = v; },
               {{"1.2", false},
                {"1.2.3.4", false},
                {"1..3", false},
                {"1.2.x", false},
                {"1.2.-3", false},
                {"1.2.99999999999999999999", false},
                {"0.0.0", true},
                {"10.20.30", true}});
    expectRule("build",
               [](AppIdentity& i, const char* v) { i.build = v; },
               {{"", false},
                {"0", false},
                {"00", false},
                {"-1", false},
                {"1.5", false},
                {" 1", false},
                {"99999999999999999999", false},
                {"1", true},
                {"42", true},
                {"007", true},
                {"+7", true},
                {"18446744073709551615", true}});
    expectRule(
        "minimumMacOS",
        [](AppIdentity& i, const char* v) { i.minimumMacOS = v; },
        {{"14", false}, {"14.", false}, {"14.0.1.2", false}, {"fourteen", false}, {"14.0", true}, {"13.5.1", true}});
    expectRule("tagline",
               [](AppIdentity& i, const char* v) { i.tagline = v; },
               {{" \n\t \r\n", false}, {"", false}, {"\u00a0\u2028\u3000", false}, {" Does things. ", true}});
}

TEST(AppIdentity, BundleIdentifierMustMatchExactlyIncludingCase)
{
    AppIdentity identity = fallback();
    identity.bundleIdentifier = identity.bundleNamespace + ".Quillon";
    const auto violations = identity.violations();
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0].description(), "bundleIdentifier: must be " + identity.bundleNamespace + ".quillon");
}

TEST(AppIdentity, SeveralFaultsAreListedInRuleOrder)
{
    AppIdentity identity = fallback();
    identity.tagline = "  ";
    identity.build = "0";
    identity.name = "quillon";
    EXPECT_EQ(violatedFields(identity), (std::vector<std::string>{"name", "build", "tagline"}));
}

TEST(AppIdentity, VersionsReadIntoTheirNumbers)
{
    EXPECT_EQ(SemanticVersion::parse("10.20.30"), (SemanticVersion{10, 20, 30}));
    EXPECT_EQ(OperatingSystemVersion::parse("14.0"), (OperatingSystemVersion{14, 0, 0}));
    EXPECT_EQ(OperatingSystemVersion::parse("13.5.1"), (OperatingSystemVersion{13, 5, 1}));
    EXPECT_FALSE(OperatingSystemVersion::parse("14.-1"));
    EXPECT_EQ(OperatingSystemVersion::parse("+14.0"), (OperatingSystemVersion{14, 0, 0}));
    for (const char* text : {"+-14.0", "-+14.0", "++14.0", "--14.0", "+.0", "-.0"}) {
        EXPECT_FALSE(OperatingSystemVersion::parse(text)) << text;
    }
}

TEST(AppIdentity, LogFileFollowsTheStateFolderAndKeepsSpacesInTheName)
{
    const char* savedState = std::getenv("XDG_STATE_HOME");
    const std::string saved = savedState ? savedState : "";
    AppIdentity identity = fallback();
    identity.name = "Quillon Beta";

    setenv("XDG_STATE_HOME", "/tmp/state-here", 1);
    EXPECT_EQ(identity.logURL(), std::filesystem::path("/tmp/state-here/quillon/Quillon Beta.log"));

    unsetenv("XDG_STATE_HOME");
    setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/", 1);
    EXPECT_EQ(identity.logURL(), std::filesystem::path(std::getenv("HOME")) / ".local/state/quillon/Quillon Beta.log");

    if (savedState) setenv("XDG_STATE_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace quillon
