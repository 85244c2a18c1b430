#include "core/StarterBindings.h"

namespace quillon {

const std::string& starterBindingsText()
{
    // Icons and the en dashes of the two ranges are spelled by code point, so the source
    // stays plain ASCII.
    static const std::string text =
        "{\n"
        "  \"_comment\": \"Quillon reloads this file when you save. It's the same layout format as Lanyard, the "
        "standalone pad, so a layout moves between them. Controls: key 1\u20136 (screen keys: 1 2 3 on top, 4 5 6 "
        "below), button 1\u20133, left knob, middle knob, right knob; press one with the Quillon panel open to see "
        "its name. One action per control: open, shell, keystroke, text, system (volumeup, volumedown, mute, "
        "playpause, next, previous, brightnessup, brightnessdown), shortcut (a Shortcuts.app name), http (a URL, or "
        "{url, method, body, headers}), roku (a remote key like Power, or {launch: app id}; needs settings.roku), "
        "homeassistant (a webhook id; needs settings.homeassistant), ntfy (a message; needs settings.ntfy). Knobs "
        "take turn (volume or brightness), left, right and press. Screen keys show icon (an emoji) above name, on "
        "color (#rrggbb). Give a binding a when list of app names, like when: [Spotify], to use it only while one "
        "of them is in front; enabled: false switches one off.\",\n"
        "  \"settings\": { \"brightness\": 60, \"rotation\": 90, \"roku\": \"\", \"homeassistant\": \"\", "
        "\"ntfy\": \"\" },\n"
        "  \"bindings\": [\n"
        "    { \"control\": \"middle knob\", \"name\": \"Volume\", \"turn\": \"volume\", "
        "\"press\": { \"system\": \"mute\" } },\n"
        "    { \"control\": \"right knob\", \"name\": \"Tracks\", \"left\": { \"system\": \"previous\" }, "
        "\"right\": { \"system\": \"next\" },\n"
        "      \"press\": { \"system\": \"playpause\" } },\n"
        "    { \"control\": \"left knob\", \"name\": \"Brightness\", \"turn\": \"brightness\", \"enabled\": false },\n"
        "\n"
        "    { \"control\": \"key 1\", \"name\": \"Play\", \"icon\": \"\u23EF\uFE0F\", \"color\": \"#2c2c2e\", "
        "\"system\": \"playpause\" },\n"
        "    { \"control\": \"key 2\", \"name\": \"Next\", \"icon\": \"\u23ED\uFE0F\", \"color\": \"#2c2c2e\", "
        "\"system\": \"next\" },\n"
        "    { \"control\": \"key 3\", \"name\": \"Spotify\", \"icon\": \"\U0001F3B5\", \"color\": \"#1db954\", "
        "\"open\": \"Spotify\" },\n"
        "    { \"control\": \"key 3\", \"when\": [\"Spotify\"], \"name\": \"Like\", \"icon\": \"\U0001F49A\", "
        "\"color\": \"#121212\",\n"
        "      \"keystroke\": \"alt shift b\" },\n"
        "    { \"control\": \"key 4\", \"name\": \"Screenshot\", \"icon\": \"\U0001F4F8\", \"color\": \"#0a84ff\", "
        "\"keystroke\": \"cmd shift 4\" },\n"
        "    { \"control\": \"key 5\", \"name\": \"Lock\", \"icon\": \"\U0001F512\", \"color\": \"#3a3a3c\", "
        "\"shell\": \"pmset displaysleepnow\" },\n"
        "    { \"control\": \"key 6\", \"name\": \"TV\", \"icon\": \"\U0001F4FA\", \"color\": \"#6f1ab1\", "
        "\"roku\": \"Power\" },\n"
        "\n"
        "    { \"control\": \"button 1\", \"name\": \"Lights Off\", \"shortcut\": \"Lights Off\", "
        "\"enabled\": false },\n"
        "    { \"control\": \"button 2\", \"name\": \"Buzz My Phone\", \"ntfy\": \"Hello from Quillon\", "
        "\"enabled\": false }\n"
        "  ]\n"
        "}\n";
    return text;
}

}  // namespace quillon
