/*
 * Turns notification posts into a signal. Each subscription registers an observer of its own, and
 * its token is shared so that every copy of the disposal action resets the same registration.
 */
#include "rx/NotificationSignal.h"

namespace rx {

Signal<base::Notification> signalForNotification(const std::string& name, const base::Object* sender) {
    return Signal<base::Notification>::createSignal([name, sender](Subscriber<base::Notification> s) {
        auto token = std::make_shared<base::ObserverToken>(base::NotificationCenter::defaultCenter()->observe(
            name, [s](const base::Notification& n) { s.sendNext(n); }, sender));
        return Disposable::create([token] { token->reset(); });
    });
}

}  // namespace rx
