#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

struct ContractViolation {
    std::string field;
    std::string message;

    std::string description() const { return field + ": " + message; }
    friend bool operator==(const ContractViolation&, const ContractViolation&) = default;
};

struct SemanticVersion {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;

    static std::optional<SemanticVersion> parse(std::string_view text);
    friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

// The operating system's version: major.minor or major.minor.patch.
struct OperatingSystemVersion {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;

    static std::optional<OperatingSystemVersion> parse(std::string_view text);
    friend bool operator==(const OperatingSystemVersion&, const OperatingSystemVersion&) = default;
};

// What the build embeds about the installed program; a field is absent when the build says nothing.
struct BundleInfo {
    std::optional<std::string> displayName;
    std::optional<std::string> name;
    std::optional<std::string> shortVersion;
    std::optional<std::string> version;
    std::optional<std::string> minimumSystemVersion;
};

// Which product the host carries, and the rules its texts must keep.
struct AppIdentity {
    std::string name;
    std::string slug;
    std::string bundleIdentifier;
    std::string version;
    std::string build;
    std::string minimumMacOS;
    std::string tagline;
    std::optional<std::string> repositoryURL;
    std::string bundleNamespace;

    static constexpr std::string_view productSlug = "quillon";
    static constexpr std::string_view productTagline =
        "Drive a Soomfon control pad from the menu bar, no vendor software.";

    static std::string builtInBundleNamespace();
    static std::string builtInBundleIdentifier();

    // The product's record: the bundle's texts when the running bundle is ours, else the fallbacks.
    static AppIdentity product(const std::optional<std::string>& runningBundleIdentifier,
                               const std::optional<BundleInfo>& info);

    std::vector<ContractViolation> violations() const;

    // $XDG_STATE_HOME/quillon/<name>.log, by default ~/.local/state/quillon/<name>.log.
    std::filesystem::path logURL() const;

    friend bool operator==(const AppIdentity&, const AppIdentity&) = default;
};

namespace HouseBrand {
std::string website();
}

// Digits with at most one leading sign ("+" always, "-" only when negative values are allowed).
std::optional<std::int64_t> readSignedDecimal(std::string_view text);
std::optional<std::uint64_t> readUnsignedDecimal(std::string_view text);

}  // namespace quillon
