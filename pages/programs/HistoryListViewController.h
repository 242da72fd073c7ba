#pragma once

#include "uikit/RefreshablePage.h"

#include "ui/ViewController.h"

namespace radio {

// The listening history, the front page's second page ("my content"). Its
// rows come with the history list itself; until then the page is empty.
class HistoryListViewController : public ui::ViewController, public RefreshablePage {
    UI_CONTROLLER_CLASS(HistoryListViewController)
public:
    void refreshContent() override { ++refreshCount_; }
    // How often the page was asked to refresh.
    int refreshCount() const { return refreshCount_; }

private:
    int refreshCount_ = 0;
};

}  // namespace radio
