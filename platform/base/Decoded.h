#pragma once

#include "base/Error.h"

#include <optional>
#include <utility>

namespace base {

// The outcome of decoding something: the value, or the error that stopped it.
template <class T>
class Decoded {
public:
    Decoded(T value) : value_(std::move(value)) {}
    // A failure; the error must not be null.
    Decoded(ErrorPtr error) : error_(std::move(error)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    // The value; reading it from a failure is a programming error and throws.
    const T& value() const& { return value_.value(); }
    T& value() & { return value_.value(); }
    T&& value() && { return std::move(value_).value(); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

    // The error of a failure, null on success.
    const ErrorPtr& error() const { return error_; }

private:
    std::optional<T> value_;
    ErrorPtr error_;
};

}  // namespace base
