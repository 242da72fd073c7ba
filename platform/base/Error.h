#pragma once

#include "base/Value.h"

#include <memory>
#include <string>

namespace base {

// An error value: where it came from (domain), a code and a readable text.
class Error {
public:
    // A text that cannot be read as JSON or as a property list, as the
    // platform's readers report it.
    static constexpr const char* kReadingErrorDomain = "NSCocoaErrorDomain";
    static constexpr long kUnreadableDataCode = 3840;

    Error(std::string domain, long code, std::string description = {}, Value userInfo = {})
        : domain_(std::move(domain)), code_(code), description_(std::move(description)),
          userInfo_(std::move(userInfo)) {}

    static std::shared_ptr<const Error> make(std::string domain, long code, std::string description = {},
                                             Value userInfo = {}) {
        return std::make_shared<const Error>(std::move(domain), code, std::move(description), std::move(userInfo));
    }

    const std::string& domain() const { return domain_; }
    long code() const { return code_; }
    // The readable text; when none was given, "The operation couldn't be
    // completed. (<domain> error <code>.)" as the platform words it.
    std::string localizedDescription() const;
    const std::string& description() const { return description_; }
    const Value& userInfo() const { return userInfo_; }

private:
    std::string domain_;
    long code_;
    std::string description_;
    Value userInfo_;
};

using ErrorPtr = std::shared_ptr<const Error>;

}  // namespace base
