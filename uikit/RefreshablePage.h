#pragma once

namespace radio {

// A page that can fetch and redraw what it shows when asked: the root of
// the navigation stack and the front page's own pages.
class RefreshablePage {
public:
    virtual ~RefreshablePage() = default;
    virtual void refreshContent() = 0;
};

}  // namespace radio
