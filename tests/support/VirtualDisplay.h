#pragma once

#include <string>

namespace radio::test {

// An X server of the test process's own (Xvfb, on a free display number),
// started once for the process and ended with it; DISPLAY names it. An
// empty text when it runs, else why it does not.
std::string startVirtualDisplay();

}  // namespace radio::test
