#pragma once

#include "ui/ScrollView.h"

#include <memory>

namespace radio {

// The live player's scrub bar: a strip of the live buffer's waveform under
// a fixed play head. The most recent bar is the one the now-playing
// aggregation redraws when it renews the waveform.
class ChannelScrubBarView : public ui::ScrollView {
    UI_VIEW_CLASS(ChannelScrubBarView)
public:
    // With a bar: it becomes the registered one (replacing any earlier
    // bar) and the answer is none. With none: the registered bar, or none
    // when no bar was ever made.
    static std::shared_ptr<ChannelScrubBarView> exposeInstance(std::shared_ptr<ChannelScrubBarView> bar);

    // Brings the strip up to date with the live buffer and redraws it.
    virtual void updateScrubBar() {}
};

}  // namespace radio
