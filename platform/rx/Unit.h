#pragma once

namespace rx {

// The value of a stream that carries no data, only the fact that something
// happened.
struct Unit {
    bool operator==(const Unit&) const = default;
};

}  // namespace rx
