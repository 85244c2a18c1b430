#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Unicode-aware lower-casing, the one used wherever application names and ids are compared.
// Bytes that are not valid UTF-8 pass through unchanged.
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);

// The text without Unicode white space (spaces, tabs, line breaks, no-break spaces...) at either end.
std::string_view trimmedWhitespace(std::string_view text);

// The text without spaces and tabs at either end; nothing else counts.
std::string_view trimmedSpacesAndTabs(std::string_view text);

}  // namespace quillon
