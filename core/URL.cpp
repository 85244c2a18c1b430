#include "core/URL.h"

#include <uriparser/Uri.h>

namespace quillon {

namespace {

std::string rangeText(const UriTextRangeA& range)
{
    if (range.first == nullptr || range.afterLast == nullptr) return {};
    return std::string(range.first, range.afterLast);
}

}  // namespace

std::optional<URL> URL::parse(std::string_view text)
{
    // uriparser wants the range as pointers; an empty text has nothing to point at.
    if (text.empty()) return std::nullopt;

    UriUriA uri;
    const char* errorPos = nullptr;
    const int result = uriParseSingleUriExA(&uri, text.data(), text.data() + text.size(), &errorPos);
    if (result != URI_SUCCESS) return std::nullopt;

    std::optional<URL> parsed;
    if (uri.scheme.first != nullptr && uri.scheme.afterLast != uri.scheme.first) {
        parsed = URL(std::string(text), rangeText(uri.scheme), rangeText(uri.hostText));
    }
    uriFreeUriMembersA(&uri);
    return parsed;
}

}  // namespace quillon
