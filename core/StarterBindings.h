#pragma once

#include <string>

namespace quillon {

// The layout a new user starts from, as the text written to a missing bindings.json: UTF-8,
// laid out for reading, ending with a line feed.
const std::string& starterBindingsText();

}  // namespace quillon
