#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quillon {

// An absolute URL (RFC 3986: a scheme, then the rest), kept as the text it was read from.
// Only a text that parses whole becomes one; a space or any other stray character is refused.
class URL {
public:
    static std::optional<URL> parse(std::string_view text);

    const std::string& text() const { return text_; }
    // As written: "HTTP" stays upper case.
    const std::string& scheme() const { return scheme_; }
    // As written, percent-encoding kept; empty when the URL has no authority.
    const std::string& host() const { return host_; }

    friend bool operator==(const URL&, const URL&) = default;

private:
    URL(std::string text, std::string scheme, std::string host) :
        text_(std::move(text)),
        scheme_(std::move(scheme)),
        host_(std::move(host))
    {
    }

    std::string text_;
    std::string scheme_;
    std::string host_;
};

}  // namespace quillon
