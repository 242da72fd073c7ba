/*
 * Builds the shared error on first use and returns a reference.
 */
#include "core/YoxRadio.h"

namespace radio {

const base::ErrorPtr& YoxRadio::defaultError() {
    static const base::ErrorPtr error = base::Error::make("", 0);
    return error;
}

}  // namespace radio
