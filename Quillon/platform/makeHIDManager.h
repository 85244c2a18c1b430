#pragma once

#include <memory>

#include "Quillon/platform/HIDManager.h"

namespace quillon {

// The environment variable that swaps the real pad for the virtual one; it holds the path of
// the socket the virtual pad listens on.
inline constexpr const char* virtualPadVariable = "QUILLON_VIRTUAL_PAD";

// The virtual pad when QUILLON_VIRTUAL_PAD is set, else the hidraw backend.
std::shared_ptr<HIDManager> makeHIDManager();

}  // namespace quillon
