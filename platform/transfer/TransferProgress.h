#pragma once

#include "transfer/Progress.h"

#include <memory>
#include <string>

namespace transfer {

// The progress of one transfer of a Session, kept by its identifier: the
// identifier and the progress object whose completed fraction follows the
// bytes on disk against the expected length.
class TransferProgress {
public:
    explicit TransferProgress(std::string identifier)
        : identifier_(std::move(identifier)), nativeProgress_(std::make_shared<Progress>()) {}

    const std::string& identifier() const { return identifier_; }
    const std::shared_ptr<Progress>& nativeProgress() const { return nativeProgress_; }

private:
    std::string identifier_;
    std::shared_ptr<Progress> nativeProgress_;
};

}  // namespace transfer
