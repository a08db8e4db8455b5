// The name of the running program's file, which names the application when nothing else does.
#pragma once

#include <string>

namespace detail {

// The executable's file name without folder and extension; "application" when the system
// does not say.
std::string ExecutableStem();

}  // namespace detail
