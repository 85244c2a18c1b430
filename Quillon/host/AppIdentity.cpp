#include "Quillon/host/AppIdentity.h"

#include "Quillon/host/BuildInfo.h"
#include "core/Text.h"

#include <charconv>
#include <cstdlib>

namespace quillon {

namespace {

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ^[A-Z][A-Za-z0-9 ]*$
bool isValidName(std::string_view text)
{
    if (text.empty() || !isUpper(text[0])) return false;
    for (char c : text.substr(1)) {
        if (!isUpper(c) && !isLower(c) && !isDigit(c) && c != ' ') return false;
    }
    return true;
}

// ^[a-z][a-z0-9-]*$
bool isValidSlug(std::string_view text)
{
    if (text.empty() || !isLower(text[0])) return false;
    for (char c : text.substr(1)) {
        if (!isLower(c) && !isDigit(c) && c != '-') return false;
    }
    return true;
}

bool allDigits(std::string_view text)
{
    if (text.empty()) return false;
    for (char c : text) {
        if (!isDigit(c)) return false;
    }
    return true;
}

std::vector<std::string_view> splitAtDots(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = text.find('.', start);
        if (dot == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
}

std::optional<std::vector<std::int64_t>> nonNegativePieces(std::string_view text)
{
    std::vector<std::int64_t> values;
    for (auto piece : splitAtDots(text)) {
        auto value = readSignedDecimal(piece);
        if (!value || *value < 0) return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

// Nothing but white space and line breaks, Unicode ones included.
bool isBlank(std::string_view text) { return trimmedWhitespace(text).empty(); }

}  // namespace

std::optional<std::int64_t> readSignedDecimal(std::string_view text)
{
    // from_chars takes a leading "-" itself, but not a "+".
    std::size_t digitsFrom = 0;
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    else if (!text.empty() && text[0] == '-')
        digitsFrom = 1;
    if (!allDigits(text.substr(digitsFrom))) return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> readUnsignedDecimal(std::string_view text)
{
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    if (!allDigits(text)) return std::nullopt;
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<SemanticVersion> SemanticVersion::parse(std::string_view text)
{
    auto values = nonNegativePieces(text);
    if (!values || values->size() != 3) return std::nullopt;
    return SemanticVersion{(*values)[0], (*values)[1], (*values)[2]};
}

std::optional<OperatingSystemVersion> OperatingSystemVersion::parse(std::string_view text)
{
    auto values = nonNegativePieces(text);
    if (!values || values->size() < 2 || values->size() > 3) return std::nullopt;
    return OperatingSystemVersion{(*values)[0], (*values)[1], values->size() == 3 ? (*values)[2] : 0};
}

std::string AppIdentity::builtInBundleNamespace() { return buildinfo::bundleNamespace; }

std::string AppIdentity::builtInBundleIdentifier() { return builtInBundleNamespace() + "." + std::string(productSlug); }

AppIdentity AppIdentity::product(const std::optional<std::string>& runningBundleIdentifier,
                                 const std::optional<BundleInfo>& info)
{
    AppIdentity identity{
        .name = "Quillon",
        .slug = std::string(productSlug),
        .bundleIdentifier = builtInBundleIdentifier(),
        .version = "0.4.0",
        .build = "1",
        .minimumMacOS = "14.0",
        .tagline = std::string(productTagline),
        .repositoryURL = std::nullopt,
        .bundleNamespace = builtInBundleNamespace(),
    };
    if (runningBundleIdentifier == identity.bundleIdentifier && info) {
        if (info->displayName)
            identity.name = *info->displayName;
        else if (info->name)
            identity.name = *info->name;
        if (info->shortVersion) identity.version = *info->shortVersion;
        if (info->version) identity.build = *info->version;
        if (info->minimumSystemVersion) identity.minimumMacOS = *info->minimumSystemVersion;
    }
    return identity;
}

std::vector<ContractViolation> AppIdentity::violations() const
{
    std::vector<ContractViolation> found;
    if (!isValidName(name)) {
        found.push_back({"name", "must begin uppercase and contain letters, digits, or spaces"});
    }
    if (!isValidSlug(slug)) found.push_back({"slug", "must match [a-z][a-z0-9-]*"});
    if (bundleIdentifier != bundleNamespace + "." + slug) {
        found.push_back({"bundleIdentifier", "must be " + bundleNamespace + "." + slug});
    }
    if (!SemanticVersion::parse(version)) found.push_back({"version", "must be semantic x.y.z"});
    auto buildNumber = readUnsignedDecimal(build);
    if (!buildNumber || *buildNumber == 0) found.push_back({"build", "must be a positive integer"});
    if (!OperatingSystemVersion::parse(minimumMacOS)) found.push_back({"minimumMacOS", "must look like 12.0"});
    if (isBlank(tagline)) found.push_back({"tagline", "must not be empty"});
    return found;
}

std::filesystem::path AppIdentity::logURL() const
{
    std::filesystem::path state;
    const char* xdgState = std::getenv("XDG_STATE_HOME");
    if (xdgState && xdgState[0] == '/') {
        state = xdgState;
    } else {
        const char* home = std::getenv("HOME");
        state = std::filesystem::path(home ? home : "") / ".local" / "state";
    }
    return state / slug / (name + ".log");
}

std::string HouseBrand::website() { return buildinfo::website; }

}  // namespace quillon
