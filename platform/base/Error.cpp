/*
 * Words an error: its own description, else one built from domain and code.
 */
#include "base/Error.h"

namespace base {

std::string Error::localizedDescription() const {
    if (!description_.empty()) return description_;
    return "The operation couldn't be completed. (" + domain_ + " error " + std::to_string(code_) + ".)";
}

}  // namespace base
