#pragma once

namespace radio {

// A front-page page that fetches its content again when asked.
class RefreshablePage {
public:
    virtual ~RefreshablePage() = default;
    virtual void refreshContent() = 0;
};

}  // namespace radio
