#include "BindingsPrinting.h"
#include "core/Bindings.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

BindingsFile withSettings(std::string roku, std::string homeAssistant, std::string ntfy)
{
    BindingsFile file;
    file.settings.roku = std::move(roku);
    file.settings.homeAssistant = std::move(homeAssistant);
    file.settings.ntfy = std::move(ntfy);
    return file;
}

struct Built {
    std::string name;
    BindingsFile file;
    PadAction action;
    // Either the request's method and URL text, or the problem text.
    std::string method;
    std::string url;
    std::string problem;
};

class Requests : public testing::TestWithParam<Built> { };

TEST_P(Requests, buildTheRequestOrSayWhyNot)
{
    const auto result = GetParam().file.request(GetParam().action, "Quillon");
    if (!GetParam().problem.empty()) {
        ASSERT_TRUE(std::holds_alternative<BindingsFile::RequestProblem>(result));
        EXPECT_EQ(std::get<BindingsFile::RequestProblem>(result).description, GetParam().problem);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<HTTPRequest>(result))
        << std::get<BindingsFile::RequestProblem>(result).description;
    const auto& request = std::get<HTTPRequest>(result);
    EXPECT_EQ(request.method, GetParam().method);
    EXPECT_EQ(request.url.text(), GetParam().url);
}

const BindingsFile configured = withSettings("192.168.1.20", "http://ha.local:8123", "alerts");

INSTANTIATE_TEST_SUITE_P(
    Actions, Requests,
    testing::Values(
        Built{"rokuKeyGetsTheRemotePort",
              configured,
              PadAction::roku(RokuCommand::key("Power")),
              "POST",
              "http://192.168.1.20:8060/keypress/Power",
              ""},
        Built{"rokuOwnPortIsKept",
              withSettings("tv.local:9000", "", ""),
              PadAction::roku(RokuCommand::key("Home")),
              "POST",
              "http://tv.local:9000/keypress/Home",
              ""},
        Built{"rokuLaunch",
              configured,
              PadAction::roku(RokuCommand::launch("12")),
              "POST",
              "http://192.168.1.20:8060/launch/12",
              ""},
        Built{"rokuUnset",
              withSettings("", "x", "x"),
              PadAction::roku(RokuCommand::key("Power")),
              "",
              "",
              "no Roku address in the settings"},
        Built{"rokuKeyWithSpaceSpoilsTheURL",
              configured,
              PadAction::roku(RokuCommand::key("Volume Up")),
              "",
              "",
              "the Roku address isn't usable"},
        Built{"rokuAddressWithSpace",
              withSettings("my tv", "", ""),
              PadAction::roku(RokuCommand::key("Power")),
              "",
              "",
              "the Roku address isn't usable"},
        Built{"webhook",
              configured,
              PadAction::homeAssistant("lights-off"),
              "POST",
              "http://ha.local:8123/api/webhook/lights-off",
              ""},
        Built{"webhookUnset",
              withSettings("x", "", "x"),
              PadAction::homeAssistant("a"),
              "",
              "",
              "no Home Assistant address in the settings"},
        Built{"webhookAddressUnusable",
              withSettings("", "ha local", ""),
              PadAction::homeAssistant("a"),
              "",
              "",
              "no Home Assistant address in the settings"},
        Built{"webhookAddressRelative",
              withSettings("", "192.168.1.2", ""),
              PadAction::homeAssistant("a"),
              "",
              "",
              "no Home Assistant address in the settings"},
        Built{
            "ntfyUnset", withSettings("x", "x", ""), PadAction::ntfy("Hello"), "", "", "no ntfy topic in the settings"},
        Built{"ntfyTopicUnusable",
              withSettings("", "", "my alerts"),
              PadAction::ntfy("Hello"),
              "",
              "",
              "no ntfy topic in the settings"},
        Built{"notAWebAction", configured, PadAction::open("Notes"), "", "", "isn't a web request"},
        Built{"systemIsNotAWebAction", configured, PadAction::system(SystemKey::mute), "", "", "isn't a web request"}),
    [](const auto& row) { return row.param.name; });

TEST(WebRequests, ntfyPostsTheMessageTitledWithTheGivenName)
{
    const auto result = configured.request(PadAction::ntfy("Hello"), "Quillon");
    ASSERT_TRUE(std::holds_alternative<HTTPRequest>(result));
    const auto& request = std::get<HTTPRequest>(result);
    EXPECT_EQ(request.url.text(), std::string(ntfyServerBaseURL) + "alerts");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "Hello");
    EXPECT_EQ(request.headers, (std::map<std::string, std::string>{{"Title", "Quillon"}}));
}

TEST(WebRequests, publicNtfyServerIsAnHttpsBaseURL)
{
    const auto base = URL::parse(ntfyServerBaseURL);
    ASSERT_TRUE(base.has_value());
    EXPECT_EQ(base->scheme(), "https");
    EXPECT_TRUE(ntfyServerBaseURL.ends_with("/"));
}

TEST(WebRequests, httpActionIsSentExactlyAsParsed)
{
    const auto file = BindingsFile::parse(R"({"bindings": [{"control": "key 1",
        "http": {"url": "https://x.org/hook", "method": "post", "body": "{\"a\": 1}", "headers": {"X-Token": "t"}}}]})");
    ASSERT_EQ(file.bindings.size(), 1u);
    const auto result = file.request(*file.bindings[0].press, "Quillon");
    ASSERT_TRUE(std::holds_alternative<HTTPRequest>(result));
    EXPECT_EQ(std::get<HTTPRequest>(result),
              (HTTPRequest{*URL::parse("https://x.org/hook"), "POST", "{\"a\": 1}", {{"X-Token", "t"}}}));
}

TEST(WebRequests, rokuAndWebhookCarryNoBodyOrHeaders)
{
    for (const auto& action : {PadAction::roku(RokuCommand::key("Power")), PadAction::homeAssistant("x")}) {
        const auto result = configured.request(action, "Quillon");
        ASSERT_TRUE(std::holds_alternative<HTTPRequest>(result)) << action.description();
        EXPECT_EQ(std::get<HTTPRequest>(result).body, std::nullopt);
        EXPECT_TRUE(std::get<HTTPRequest>(result).headers.empty());
    }
}

}  // namespace
}  // namespace quillon
