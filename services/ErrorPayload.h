#pragma once

#include "base/Error.h"
#include "base/Value.h"

#include <memory>

namespace radio {

// An error object as a payload of the notification bus, so that it can
// travel in a notification's user info like any record.
class ErrorPayload : public base::Object {
public:
    explicit ErrorPayload(base::ErrorPtr error) : error_(std::move(error)) {}

    // The error as a value; absent for no error.
    static base::Value valueFor(const base::ErrorPtr& error);
    // The error a value carries; none when it carries none.
    static base::ErrorPtr errorIn(const base::Value& value);

    const base::ErrorPtr& error() const { return error_; }
    std::string className() const override { return "ErrorPayload"; }
    std::string description() const override;

private:
    base::ErrorPtr error_;
};

}  // namespace radio
