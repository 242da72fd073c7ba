#include "pages/players/ChannelScrubBarView.h"

#include "base/Shared.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(ChannelScrubBarView, ui::ScrollView)

namespace {

// Held strongly; kept for the life of the process.
std::shared_ptr<ChannelScrubBarView>& registeredBar() {
    static std::shared_ptr<ChannelScrubBarView> bar;
    static const bool registered = (base::Shared::registerReset([] {
                                        if (!bar) return false;
                                        bar.reset();
                                        return true;
                                    }),
                                    true);
    (void)registered;
    return bar;
}

}  // namespace

std::shared_ptr<ChannelScrubBarView> ChannelScrubBarView::exposeInstance(std::shared_ptr<ChannelScrubBarView> bar) {
    if (!bar) return registeredBar();
    registeredBar() = std::move(bar);
    return nullptr;
}

}  // namespace radio
