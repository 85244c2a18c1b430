#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

// One pad model we know how to drive, by its USB identity.
struct PadModel {
    std::string name;
    std::int64_t vendorID = 0;
    std::int64_t productID = 0;

    // Every model we drive; built once and shared.
    static const std::vector<PadModel>& supported();

    // The first supported model with exactly these IDs.
    static std::optional<PadModel> matching(std::int64_t vendorID, std::int64_t productID);

    friend bool operator==(const PadModel&, const PadModel&) = default;
};

}  // namespace quillon
