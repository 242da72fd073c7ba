#pragma once

#include "ui/ViewController.h"

namespace radio {

// The editorial Discover page, the front page's third page. Its sections
// come with the Discover page itself; until then the page is empty.
class DiscoverViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(DiscoverViewController)
public:
    // Loads the page's content again; the front page asks whenever the page
    // becomes the current one.
    virtual void updateContent() { ++updateCount_; }
    int updateCount() const { return updateCount_; }

private:
    int updateCount_ = 0;
};

}  // namespace radio
