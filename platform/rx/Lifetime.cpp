/*
 * Sends one value, then completion, when the owner's field is destroyed.
 */
#include "rx/Lifetime.h"

namespace rx {

Lifetime::Lifetime() : ended_(1) {}

Lifetime::~Lifetime() {
    ended_.onNext(Unit{});
    ended_.onCompleted();
}

}  // namespace rx
