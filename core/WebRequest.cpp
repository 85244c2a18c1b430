#include "core/Bindings.h"

namespace quillon {

namespace {

BindingsFile::RequestProblem problem(std::string text) { return {std::move(text)}; }

HTTPRequest post(URL url) { return HTTPRequest{std::move(url), "POST", std::nullopt, {}}; }

}  // namespace

BindingsFile::RequestResult BindingsFile::request(const PadAction& action, std::string_view title) const
{
    if (const auto* http = std::get_if<PadAction::Http>(&action.value)) return http->request;

    if (const auto* roku = std::get_if<PadAction::Roku>(&action.value)) {
        if (settings.roku.empty()) return problem("no Roku address in the settings");
        std::string address = settings.roku;
        // The player's remote-control port, unless the address names one.
        if (address.find(':') == std::string::npos) address += ":8060";
        const char* path = roku->command.kind == RokuCommand::Kind::key ? "keypress/" : "launch/";
        auto url = URL::parse("http://" + address + "/" + path + roku->command.value);
        if (!url) return problem("the Roku address isn't usable");
        return post(std::move(*url));
    }

    if (const auto* homeAssistant = std::get_if<PadAction::HomeAssistant>(&action.value)) {
        const std::string missing = "no Home Assistant address in the settings";
        if (settings.homeAssistant.empty()) return problem(missing);
        auto url = URL::parse(settings.homeAssistant + "/api/webhook/" + homeAssistant->webhook);
        if (!url) return problem(missing);
        return post(std::move(*url));
    }

    if (const auto* ntfy = std::get_if<PadAction::Ntfy>(&action.value)) {
        const std::string missing = "no ntfy topic in the settings";
        if (settings.ntfy.empty()) return problem(missing);
        auto url = URL::parse(std::string(ntfyServerBaseURL) + settings.ntfy);
        if (!url) return problem(missing);
        HTTPRequest request = post(std::move(*url));
        request.body = ntfy->message;
        request.headers.emplace("Title", std::string(title));
        return request;
    }

    return problem("isn't a web request");
}

}  // namespace quillon
