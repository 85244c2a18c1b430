#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/PadControl.h"
#include "core/URL.h"

namespace quillon {

// A key the system itself understands: volume, media and display brightness.
enum class SystemKey { volumeup, volumedown, mute, playpause, next, previous, brightnessup, brightnessdown };

namespace systemKey {
// This order is also the order of the names in the parser's message.
inline constexpr std::array<SystemKey, 8> allCases{
    SystemKey::volumeup,
    SystemKey::volumedown,
    SystemKey::mute,
    SystemKey::playpause,
    SystemKey::next,
    SystemKey::previous,
    SystemKey::brightnessup,
    SystemKey::brightnessdown,
};
std::string_view rawValue(SystemKey key);
// Exact and case-sensitive; lower-case user text first.
std::optional<SystemKey> fromRawValue(std::string_view raw);
}  // namespace systemKey

// The shorthand for a knob that turns a level up and down.
enum class KnobTurn { volume, brightness };

namespace knobTurn {
std::string_view rawValue(KnobTurn turn);
std::optional<KnobTurn> fromRawValue(std::string_view raw);
SystemKey up(KnobTurn turn);  // turning right
SystemKey down(KnobTurn turn);  // turning left
}  // namespace knobTurn

// One web request, ready to send.
struct HTTPRequest {
    URL url;
    std::string method = "GET";
    std::optional<std::string> body;
    std::map<std::string, std::string> headers;

    friend bool operator==(const HTTPRequest&, const HTTPRequest&) = default;
};

// One command for a Roku player: press a remote key ("Power") or launch a channel ("12").
struct RokuCommand {
    enum class Kind { key, launch };

    Kind kind = Kind::key;
    std::string value;  // the key name as written, or the application identifier

    static RokuCommand key(std::string name) { return {Kind::key, std::move(name)}; }
    static RokuCommand launch(std::string application) { return {Kind::launch, std::move(application)}; }

    friend bool operator==(const RokuCommand&, const RokuCommand&) = default;
};

// What a control does. The alternatives keep the order of Kind.
struct PadAction {
    enum class Kind { shell, open, keystroke, text, system, shortcut, http, roku, homeAssistant, ntfy };

    struct Shell {
        std::string command;
        friend bool operator==(const Shell&, const Shell&) = default;
    };
    struct Open {
        std::string target;  // an application name or path, a file, a folder or a URL
        friend bool operator==(const Open&, const Open&) = default;
    };
    struct Keystroke {
        std::string keys;  // as written; checked by the keystroke grammar, not here
        friend bool operator==(const Keystroke&, const Keystroke&) = default;
    };
    struct Text {
        std::string characters;
        friend bool operator==(const Text&, const Text&) = default;
    };
    struct System {
        SystemKey key;
        friend bool operator==(const System&, const System&) = default;
    };
    struct Shortcut {
        std::string name;
        friend bool operator==(const Shortcut&, const Shortcut&) = default;
    };
    struct Http {
        HTTPRequest request;
        friend bool operator==(const Http&, const Http&) = default;
    };
    struct Roku {
        RokuCommand command;
        friend bool operator==(const Roku&, const Roku&) = default;
    };
    struct HomeAssistant {
        std::string webhook;
        friend bool operator==(const HomeAssistant&, const HomeAssistant&) = default;
    };
    struct Ntfy {
        std::string message;
        friend bool operator==(const Ntfy&, const Ntfy&) = default;
    };

    std::variant<Shell, Open, Keystroke, Text, System, Shortcut, Http, Roku, HomeAssistant, Ntfy> value;

    static PadAction shell(std::string command) { return {Shell{std::move(command)}}; }
    static PadAction open(std::string target) { return {Open{std::move(target)}}; }
    static PadAction keystroke(std::string keys) { return {Keystroke{std::move(keys)}}; }
    static PadAction text(std::string characters) { return {Text{std::move(characters)}}; }
    static PadAction system(SystemKey key) { return {System{key}}; }
    static PadAction shortcut(std::string name) { return {Shortcut{std::move(name)}}; }
    static PadAction http(HTTPRequest request) { return {Http{std::move(request)}}; }
    static PadAction roku(RokuCommand command) { return {Roku{std::move(command)}}; }
    static PadAction homeAssistant(std::string webhook) { return {HomeAssistant{std::move(webhook)}}; }
    static PadAction ntfy(std::string message) { return {Ntfy{std::move(message)}}; }

    Kind kind() const { return static_cast<Kind>(value.index()); }

    // The action's text form: "$ ls", "open Notes", "type \"hi\"", "mute", "Roku app 12".
    std::string description() const;

    friend bool operator==(const PadAction&, const PadAction&) = default;
};

// One binding of the file: a control, what it shows and what it does.
struct PadBinding {
    PadControl control;
    std::string name;
    std::vector<std::string> apps;  // lower-cased; empty holds whatever is in front
    std::optional<PadAction> press;
    std::optional<PadAction> turnLeft;
    std::optional<PadAction> turnRight;
    std::optional<std::string> icon;
    std::optional<std::string> color;  // "#rrggbb" as written

    // Lower-cases every app; icon and color start absent.
    PadBinding(PadControl control, std::string name, std::vector<std::string> apps = {},
               std::optional<PadAction> press = std::nullopt, std::optional<PadAction> turnLeft = std::nullopt,
               std::optional<PadAction> turnRight = std::nullopt);

    // The action an input of this binding's control means; releases mean nothing.
    std::optional<PadAction> action(const PadInput& input) const;

    friend bool operator==(const PadBinding&, const PadBinding&) = default;
};

// The file's "settings" block; default-constructed it holds the defaults.
struct LayoutSettings {
    int brightness = 50;  // percent, 0-100
    int rotation = 90;  // degrees: 0, 90, 180 or 270
    std::string ntfy;  // topic
    std::string roku;  // host or host:port
    std::string homeAssistant;  // base URL without a trailing "/"

    friend bool operator==(const LayoutSettings&, const LayoutSettings&) = default;
};

// The public ntfy server that ntfy actions publish to.
inline constexpr std::string_view ntfyServerBaseURL = "https://ntfy.sh/";

// A parsed bindings file: the bindings that hold, every problem found, and the settings.
struct BindingsFile {
    // Why an action could not become a web request.
    struct RequestProblem {
        std::string description;
        friend bool operator==(const RequestProblem&, const RequestProblem&) = default;
    };
    using RequestResult = std::variant<HTTPRequest, RequestProblem>;

    std::vector<PadBinding> bindings;
    std::vector<std::string> problems;  // sentences for the user, in the order found
    LayoutSettings settings;

    BindingsFile() = default;
    BindingsFile(std::vector<PadBinding> accepted, std::vector<std::string> found) :
        bindings(std::move(accepted)),
        problems(std::move(found))
    {
    }

    // What the product uses before any file is loaded: the middle knob runs the volume.
    static BindingsFile defaults();

    // Never fails: whatever is wrong becomes a sentence in problems, and only the faulty entry is lost.
    static BindingsFile parse(std::string_view data);

    // The binding in force for a control while the application named by frontmost (its display name and
    // its application id, each when known) is in front. An application's own binding beats the general one.
    std::optional<PadBinding> binding(const PadControl& control, const std::vector<std::string>& frontmost) const;

    // The request a web action sends, addressed through this file's settings. The title heads ntfy messages.
    RequestResult request(const PadAction& action, std::string_view title) const;

    friend bool operator==(const BindingsFile&, const BindingsFile&) = default;
};

}  // namespace quillon
