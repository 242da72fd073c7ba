#include "rx/DisposeBag.h"

namespace rx {

DisposeBag::~DisposeBag() { dispose(); }

void DisposeBag::insert(Disposable disposable) { disposables_.push_back(std::move(disposable)); }

void DisposeBag::dispose() {
    // A disposal may insert into this bag again; those wait for the next round.
    auto held = std::move(disposables_);
    disposables_.clear();
    for (auto& d : held) d.dispose();
}

}  // namespace rx
