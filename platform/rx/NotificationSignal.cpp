#include "rx/NotificationSignal.h"

namespace rx {

Signal<base::Notification> signalForNotification(const std::string& name, const base::Object* sender) {
    return Signal<base::Notification>::createSignal([name, sender](Subscriber<base::Notification> s) {
        const auto& center = base::NotificationCenter::defaultCenter();
        auto token = center->addObserverForName(name, [s](const base::Notification& n) { s.sendNext(n); }, sender);
        std::weak_ptr<base::NotificationCenter> weak = center;
        return Disposable::create([weak, token] {
            if (auto c = weak.lock()) c->removeObserver(token);
        });
    });
}

}  // namespace rx
