#include "core/PadModel.h"

namespace quillon {

const std::vector<PadModel>& PadModel::supported()
{
    // A function-local static is initialised exactly once, whichever thread asks first.
    static const std::vector<PadModel> models{
        {"Soomfon Stream Controller SE", 0x1500, 0x3001},
    };
    return models;
}

std::optional<PadModel> PadModel::matching(std::int64_t vendorID, std::int64_t productID)
{
    for (const auto& model : supported()) {
        if (model.vendorID == vendorID && model.productID == productID) return model;
    }
    return std::nullopt;
}

}  // namespace quillon
