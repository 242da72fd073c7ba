#pragma once

#include "web/URLRequest.h"

namespace web {

enum class NavigationType { LinkActivated, FormSubmitted, BackForward, Reload, FormResubmitted, Other };
enum class NavigationActionPolicy { Cancel, Allow };

// A navigation the web view asks its delegate about before it starts.
struct NavigationAction {
    URLRequest request;
    NavigationType navigationType = NavigationType::Other;
    bool targetsMainFrame = true;
};

}  // namespace web
