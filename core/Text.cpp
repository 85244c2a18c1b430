#include "core/Text.h"

#include <cstdint>

#include <utf8proc.h>

namespace quillon {

namespace {

constexpr char32_t capitalIWithDot = 0x0130;

template <typename Map> std::string mappedCodePoints(std::string_view text, Map map)
{
    std::string result;
    result.reserve(text.size());
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    auto remaining = static_cast<utf8proc_ssize_t>(text.size());
    while (remaining > 0) {
        utf8proc_int32_t codePoint = 0;
        // Plain ASCII needs no table lookup to decode.
        const utf8proc_ssize_t length =
            *bytes < 0x80 ? (codePoint = *bytes, 1) : utf8proc_iterate(bytes, remaining, &codePoint);
        if (length <= 0) {
            result += static_cast<char>(*bytes);
            ++bytes;
            --remaining;
            continue;
        }
        map(codePoint, result);
        bytes += length;
        remaining -= length;
    }
    return result;
}

void append(std::string& out, utf8proc_int32_t codePoint)
{
    utf8proc_uint8_t buffer[4];
    const utf8proc_ssize_t length = utf8proc_encode_char(codePoint, buffer);
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

// Decodes the code point that ends at `end`, or returns 0 bytes when there is none.
utf8proc_ssize_t lastCodePoint(std::string_view text, utf8proc_int32_t& codePoint)
{
    for (std::size_t length = 1; length <= 4 && length <= text.size(); ++length) {
        const auto* start = reinterpret_cast<const utf8proc_uint8_t*>(text.data() + text.size() - length);
        if ((*start & 0xC0) == 0x80) continue;
        const utf8proc_ssize_t decoded = utf8proc_iterate(start, static_cast<utf8proc_ssize_t>(length), &codePoint);
        return decoded == static_cast<utf8proc_ssize_t>(length) ? decoded : 0;
    }
    return 0;
}

bool isUnicodeWhitespace(utf8proc_int32_t c)
{
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
    const utf8proc_category_t category = utf8proc_category(c);
    return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL || category == UTF8PROC_CATEGORY_ZP;
}

}  // namespace

std::string lowercased(std::string_view text)
{
    return mappedCodePoints(text, [](utf8proc_int32_t c, std::string& out) {
        // The one full lower-case mapping that is longer than its simple one.
        if (c == static_cast<utf8proc_int32_t>(capitalIWithDot)) {
            out += "i\u0307";
            return;
        }
        if (c < 0x80) {
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            return;
        }
        append(out, utf8proc_tolower(c));
    });
}

std::string uppercased(std::string_view text)
{
    return mappedCodePoints(text, [](utf8proc_int32_t c, std::string& out) { append(out, utf8proc_toupper(c)); });
}

std::string_view trimmedWhitespace(std::string_view text)
{
    while (!text.empty()) {
        utf8proc_int32_t c = 0;
        const auto length = utf8proc_iterate(
            reinterpret_cast<const utf8proc_uint8_t*>(text.data()), static_cast<utf8proc_ssize_t>(text.size()), &c);
        if (length <= 0 || !isUnicodeWhitespace(c)) break;
        text.remove_prefix(static_cast<std::size_t>(length));
    }
    while (!text.empty()) {
        utf8proc_int32_t c = 0;
        const auto length = lastCodePoint(text, c);
        if (length <= 0 || !isUnicodeWhitespace(c)) break;
        text.remove_suffix(static_cast<std::size_t>(length));
    }
    return text;
}

std::string_view trimmedSpacesAndTabs(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace quillon
