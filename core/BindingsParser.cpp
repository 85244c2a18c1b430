#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/Bindings.h"
#include "core/Text.h"

namespace quillon {

namespace {

using json = nlohmann::json;

// The order decides the order of the keys in two messages.
constexpr std::array<std::string_view, 10> actionKeys{
    "shell",
    "open",
    "keystroke",
    "text",
    "system",
    "shortcut",
    "http",
    "roku",
    "homeassistant",
    "ntfy",
};

// Deeper files are refused as unreadable rather than risking the stack on the way in or out.
constexpr std::size_t maximumNesting = 512;

constexpr std::string_view invalidJSON = "bindings.json isn't valid JSON";
constexpr std::string_view noBindingsList = "bindings.json has no \"bindings\" list";

// Ends the reading of one entry; becomes a problem line with the entry's label.
struct BindingProblem {
    std::string message;
};

template <typename Value> using Reading = std::variant<Value, BindingProblem>;

template <typename Value> const BindingProblem* failure(const Reading<Value>& reading)
{
    return std::get_if<BindingProblem>(&reading);
}

std::string joined(auto begin, auto end, std::string_view separator)
{
    std::string result;
    for (auto it = begin; it != end; ++it) {
        if (!result.empty()) result += separator;
        result += *it;
    }
    return result;
}

bool nestsDeeperThan(std::string_view data, std::size_t limit)
{
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : data) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > limit) return true;
            break;
        case ']':
        case '}':
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return false;
}

std::optional<json> readJSON(std::string_view data)
{
    if (nestsDeeperThan(data, maximumNesting)) return std::nullopt;
    try {
        json document = json::parse(data.begin(), data.end(), nullptr, false);
        if (document.is_discarded()) return std::nullopt;
        return document;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

const json* member(const json& object, std::string_view key)
{
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const std::string* stringMember(const json& object, std::string_view key)
{
    const json* value = member(object, key);
    return value != nullptr && value->is_string() ? value->get_ptr<const std::string*>() : nullptr;
}

// A number whose value is a whole number (60 and 60.0 alike); booleans are not numbers.
std::optional<std::int64_t> integralValue(const json& value)
{
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(unsignedValue);
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Only the small range matters to callers; the bound keeps the conversion defined.
        if (!std::isfinite(number) || std::floor(number) != number || std::fabs(number) > 1e15) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool isColor(std::string_view text)
{
    if (text.size() != 7 || text[0] != '#') return false;
    for (char c : text.substr(1)) {
        if (!isHexDigit(c)) return false;
    }
    return true;
}

std::optional<URL> httpURL(const json& value)
{
    if (!value.is_string()) return std::nullopt;
    auto url = URL::parse(value.get_ref<const std::string&>());
    if (!url || !url->scheme().starts_with("http")) return std::nullopt;
    return url;
}

Reading<HTTPRequest> httpRequest(const json& value)
{
    if (auto url = httpURL(value)) return HTTPRequest{*url, "GET", std::nullopt, {}};
    if (value.is_object()) {
        const json* urlValue = member(value, "url");
        if (urlValue != nullptr) {
            if (auto url = httpURL(*urlValue)) {
                HTTPRequest request{*url, "GET", std::nullopt, {}};
                if (const auto* method = stringMember(value, "method")) request.method = uppercased(*method);
                if (const auto* body = stringMember(value, "body")) request.body = *body;
                const json* headers = member(value, "headers");
                if (headers != nullptr && headers->is_object()) {
                    std::map<std::string, std::string> fields;
                    bool allText = true;
                    for (const auto& [field, fieldValue] : headers->items()) {
                        if (!fieldValue.is_string()) {
                            allText = false;
                            break;
                        }
                        fields.emplace(field, fieldValue.get<std::string>());
                    }
                    if (allText) request.headers = std::move(fields);
                }
                return request;
            }
        }
    }
    return BindingProblem{"\"http\" needs an http(s) URL, or {\"url\": \u2026}"};
}

bool isUsableName(const std::string* text)
{
    return text != nullptr && !text->empty() && text->find('/') == std::string::npos;
}

Reading<PadAction> rokuAction(const json& value)
{
    if (value.is_string() && isUsableName(value.get_ptr<const std::string*>())) {
        return PadAction::roku(RokuCommand::key(value.get<std::string>()));
    }
    if (value.is_object()) {
        const auto* launch = stringMember(value, "launch");
        if (isUsableName(launch)) return PadAction::roku(RokuCommand::launch(*launch));
    }
    return BindingProblem{"\"roku\" is a remote key (\"VolumeUp\") or {\"launch\": app ID}"};
}

Reading<PadAction> actionFrom(const json& object)
{
    std::vector<std::string_view> present;
    for (std::string_view key : actionKeys) {
        if (member(object, key) != nullptr) present.push_back(key);
    }
    if (present.empty()) {
        return BindingProblem{"needs one action: " + joined(actionKeys.begin(), actionKeys.end(), ", ")};
    }
    if (present.size() > 1) {
        return BindingProblem{"has more than one action (" + joined(present.begin(), present.end(), ", ") + ")"};
    }

    const std::string_view key = present.front();
    const json& value = *member(object, key);
    if (key == "http") {
        auto request = httpRequest(value);
        if (const auto* problem = failure(request)) return *problem;
        return PadAction::http(std::get<HTTPRequest>(std::move(request)));
    }
    if (key == "roku") return rokuAction(value);

    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        std::string message = "\"";
        message.append(key).append("\" needs a string");
        return BindingProblem{std::move(message)};
    }
    std::string text = value.get<std::string>();
    if (key == "shell") return PadAction::shell(std::move(text));
    if (key == "open") return PadAction::open(std::move(text));
    if (key == "keystroke") return PadAction::keystroke(std::move(text));
    if (key == "text") return PadAction::text(std::move(text));
    if (key == "shortcut") return PadAction::shortcut(std::move(text));
    if (key == "ntfy") return PadAction::ntfy(std::move(text));
    if (key == "homeassistant") {
        if (text.find('/') != std::string::npos) return BindingProblem{"\"homeassistant\" is a webhook ID"};
        return PadAction::homeAssistant(std::move(text));
    }
    // What is left is "system".
    if (auto systemKey = systemKey::fromRawValue(lowercased(text))) return PadAction::system(*systemKey);
    std::vector<std::string> names;
    for (SystemKey known : systemKey::allCases)
        names.emplace_back(systemKey::rawValue(known));
    return BindingProblem{"\"system\" is one of " + joined(names.begin(), names.end(), ", ")};
}

bool holdsActionKey(const json& object)
{
    for (std::string_view key : actionKeys) {
        if (member(object, key) != nullptr) return true;
    }
    return false;
}

Reading<std::vector<std::string>> appsFrom(const json& entry)
{
    const json* when = member(entry, "when");
    if (when == nullptr) return std::vector<std::string>{};
    if (when->is_string()) return std::vector<std::string>{when->get<std::string>()};
    if (when->is_array() && !when->empty()) {
        std::vector<std::string> apps;
        for (const json& app : *when) {
            if (!app.is_string()) return BindingProblem{"\"when\" is an app name or a list of them"};
            apps.push_back(app.get<std::string>());
        }
        return apps;
    }
    return BindingProblem{"\"when\" is an app name or a list of them"};
}

// Reads the turns and press of a knob entry into the binding.
std::optional<BindingProblem> readKnobActions(const json& entry, PadBinding& binding)
{
    if (const auto* turn = stringMember(entry, "turn")) {
        const auto shorthand = knobTurn::fromRawValue(*turn);
        if (!shorthand) return BindingProblem{"\"turn\" is volume or brightness"};
        binding.turnLeft = PadAction::system(knobTurn::down(*shorthand));
        binding.turnRight = PadAction::system(knobTurn::up(*shorthand));
    }
    const std::pair<std::string_view, std::optional<PadAction>*> nested[] = {
        {"left", &binding.turnLeft},
        {"right", &binding.turnRight},
        {"press", &binding.press},
    };
    for (const auto& [key, field] : nested) {
        const json* object = member(entry, key);
        if (object == nullptr || !object->is_object()) continue;
        auto action = actionFrom(*object);
        if (const auto* problem = failure(action)) return *problem;
        *field = std::get<PadAction>(std::move(action));
    }
    // A knob may carry its press action directly, like a key.
    if (!binding.press && holdsActionKey(entry)) {
        auto action = actionFrom(entry);
        if (const auto* problem = failure(action)) return *problem;
        binding.press = std::get<PadAction>(std::move(action));
    }
    if (!binding.turnLeft && !binding.turnRight && !binding.press) {
        return BindingProblem{"a knob needs \"turn\", \"left\", \"right\" or \"press\""};
    }
    return std::nullopt;
}

Reading<PadBinding> parseBinding(const json& entry)
{
    const auto* controlName = stringMember(entry, "control");
    if (controlName == nullptr) return BindingProblem{"needs a \"control\""};
    const auto control = PadControl::fromConfigName(*controlName);
    if (!control) {
        return BindingProblem{"isn't a control (key 1\u20136, button 1\u20133, left/middle/right knob)"};
    }

    auto apps = appsFrom(entry);
    if (const auto* problem = failure(apps)) return *problem;

    const auto* name = stringMember(entry, "name");
    PadBinding binding(*control,
                       name != nullptr ? *name : control->description(),
                       std::get<std::vector<std::string>>(std::move(apps)));

    const auto* icon = stringMember(entry, "icon");
    if (icon != nullptr && !trimmedSpacesAndTabs(*icon).empty()) binding.icon = *icon;

    if (const auto* color = stringMember(entry, "color")) {
        if (!isColor(*color)) return BindingProblem{"\"color\" is #rrggbb"};
        binding.color = *color;
    }

    if (!control->isKnob()) {
        auto press = actionFrom(entry);
        if (const auto* problem = failure(press)) return *problem;
        binding.press = std::get<PadAction>(std::move(press));
        return binding;
    }
    if (auto problem = readKnobActions(entry, binding)) return *problem;
    return binding;
}

LayoutSettings parseSettings(const json& settings, std::vector<std::string>& problems)
{
    LayoutSettings result;
    if (const json* brightness = member(settings, "brightness")) {
        const auto value = integralValue(*brightness);
        if (value && *value >= 0 && *value <= 100) {
            result.brightness = static_cast<int>(*value);
        } else {
            problems.emplace_back("settings: brightness is 0\u2013100");
        }
    }
    if (const json* rotation = member(settings, "rotation")) {
        const auto value = integralValue(*rotation);
        if (value && *value >= 0 && *value <= 359 && *value % 90 == 0) {
            result.rotation = static_cast<int>(*value);
        } else {
            problems.emplace_back("settings: rotation is 0, 90, 180 or 270");
        }
    }
    const std::pair<std::string_view, std::string*> texts[] = {
        {"ntfy", &result.ntfy},
        {"roku", &result.roku},
        {"homeassistant", &result.homeAssistant},
    };
    for (const auto& [key, field] : texts) {
        const json* value = member(settings, key);
        if (value == nullptr) continue;
        if (value->is_string()) {
            *field = value->get<std::string>();
        } else {
            problems.push_back("settings: " + std::string(key) + " isn't usable");
        }
    }
    while (!result.homeAssistant.empty() && result.homeAssistant.back() == '/')
        result.homeAssistant.pop_back();
    return result;
}

// Which bindings a control already has: at most one general one, and the apps of the others.
struct TakenSlots {
    bool general = false;
    std::unordered_set<std::string> apps;

    bool clashesWith(const PadBinding& binding) const
    {
        if (binding.apps.empty()) return general;
        for (const auto& app : binding.apps) {
            if (apps.count(app) > 0) return true;
        }
        return false;
    }

    void take(const PadBinding& binding)
    {
        if (binding.apps.empty()) general = true;
        apps.insert(binding.apps.begin(), binding.apps.end());
    }
};

}  // namespace

BindingsFile BindingsFile::parse(std::string_view data)
{
    const auto document = readJSON(data);
    if (!document || !document->is_object()) return BindingsFile({}, {std::string(invalidJSON)});

    const json* entries = member(*document, "bindings");
    if (entries == nullptr || !entries->is_array()) return BindingsFile({}, {std::string(noBindingsList)});
    for (const json& entry : *entries) {
        if (!entry.is_object()) return BindingsFile({}, {std::string(noBindingsList)});
    }

    BindingsFile file;
    const json* settings = member(*document, "settings");
    if (settings != nullptr && settings->is_object()) file.settings = parseSettings(*settings, file.problems);

    std::unordered_map<PadControl, TakenSlots> taken;
    std::size_t position = 0;
    for (const json& entry : *entries) {
        ++position;
        const json* enabled = member(entry, "enabled");
        if (enabled != nullptr && enabled->is_boolean() && !enabled->get<bool>()) continue;

        const auto* controlName = stringMember(entry, "control");
        const std::string label = controlName != nullptr ? *controlName : "entry " + std::to_string(position);

        auto reading = parseBinding(entry);
        if (const auto* problem = failure(reading)) {
            file.problems.push_back(label + ": " + problem->message);
            continue;
        }
        auto& binding = std::get<PadBinding>(reading);
        auto& slots = taken[binding.control];
        if (slots.clashesWith(binding)) {
            file.problems.push_back(label + ": bound twice; the first one wins");
            continue;
        }
        slots.take(binding);
        file.bindings.push_back(std::move(binding));
    }
    return file;
}

}  // namespace quillon
