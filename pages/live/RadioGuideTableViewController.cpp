#include "pages/live/RadioGuideTableViewController.h"

#include "core/ChannelDO.h"

#include "base/Shared.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(RadioGuideTableViewController, ui::ViewController)

const std::shared_ptr<RadioGuideTableViewController>& RadioGuideTableViewController::shared() {
    static base::SharedSlot<RadioGuideTableViewController> slot;
    return slot.get([] { return ui::ViewController::make<RadioGuideTableViewController>(); });
}

void RadioGuideTableViewController::initWithChannel(const std::shared_ptr<ChannelDO>& channel,
                                                   const std::optional<std::string>& programId,
                                                   std::function<void()> onClose) {
    channel_ = channel;
    currentProgramId_ = programId;
    onClose_ = std::move(onClose);
}

void RadioGuideTableViewController::updateCurrentProgramId(const std::optional<std::string>& programId) {
    currentProgramId_ = programId;
}

void RadioGuideTableViewController::didMoveToParentViewController(ui::ViewController* parent) {
    ui::ViewController::didMoveToParentViewController(parent);
    // Popped, replaced by the side menu or dropped with its stack: whoever
    // opened the guide hears it once, so nothing keeps feeding a closed guide.
    if (parent) return;
    if (auto close = std::move(onClose_)) {
        onClose_ = nullptr;
        close();
    }
}

}  // namespace radio
