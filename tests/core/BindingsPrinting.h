#pragma once

// Readable failure messages for the bindings values.

#include <ostream>

#include "core/Bindings.h"

namespace quillon {

inline void PrintTo(const PadControl& control, std::ostream* out) { *out << control.configName(); }

inline void PrintTo(const PadAction& action, std::ostream* out)
{
    *out << action.description();
    if (const auto* http = std::get_if<PadAction::Http>(&action.value)) {
        if (http->request.body) *out << " body=" << *http->request.body;
        for (const auto& [field, value] : http->request.headers)
            *out << " [" << field << ": " << value << "]";
    }
}

inline void PrintTo(const HTTPRequest& request, std::ostream* out) { PrintTo(PadAction::http(request), out); }

inline void PrintTo(const std::optional<PadAction>& action, std::ostream* out)
{
    if (action) {
        PrintTo(*action, out);
    } else {
        *out << "none";
    }
}

inline void PrintTo(const PadBinding& binding, std::ostream* out)
{
    *out << "{" << binding.control.configName() << " \"" << binding.name << "\" apps=[";
    for (const auto& app : binding.apps)
        *out << app << ";";
    *out << "] press=";
    PrintTo(binding.press, out);
    *out << " left=";
    PrintTo(binding.turnLeft, out);
    *out << " right=";
    PrintTo(binding.turnRight, out);
    *out << " icon=" << binding.icon.value_or("none") << " color=" << binding.color.value_or("none") << "}";
}

inline void PrintTo(const LayoutSettings& settings, std::ostream* out)
{
    *out << "{brightness " << settings.brightness << ", rotation " << settings.rotation << ", ntfy \"" << settings.ntfy
         << "\", roku \"" << settings.roku << "\", homeassistant \"" << settings.homeAssistant << "\"}";
}

inline void PrintTo(const BindingsFile::RequestProblem& problem, std::ostream* out) { *out << problem.description; }

}  // namespace quillon
