#pragma once

#include "rx/Disposable.h"

#include <vector>

namespace rx {

// Holds subscriptions for an owner and disposes of them all when it goes
// away (or at dispose(), after which it takes new ones again).
class DisposeBag {
public:
    DisposeBag() = default;
    ~DisposeBag();
    DisposeBag(const DisposeBag&) = delete;
    DisposeBag& operator=(const DisposeBag&) = delete;

    void insert(Disposable disposable);
    void dispose();

private:
    std::vector<Disposable> disposables_;
};

}  // namespace rx
