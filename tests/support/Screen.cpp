/*
 * Passes each action to ui::ScreenDriver and turns the problem text it hands back into a test
 * failure. The plain queries at the end go straight through and record no failure.
 */
#include "support/Screen.h"

#include "base/RunLoop.h"
#include "ui/ScreenDriver.h"

#include <gtest/gtest.h>

namespace radio::test {

namespace {
// An empty message means success. Otherwise the failure shows the call as written, such as
// tap("Row 2"), with the printed screen below it, and the test carries on.
bool done(const std::string& action, const std::string& what, const std::string& message) {
    if (message.empty()) return true;
    ADD_FAILURE() << action << "(\"" << what << "\"): " << message << "\n" << ui::ScreenDriver::screen();
    return false;
}
}  // namespace

ui::View* find(const std::string& what) {
    auto found = ui::ScreenDriver::find(what);
    done("find", what, found.problem);
    return found.view;
}

bool tap(const std::string& what) { return done("tap", what, ui::ScreenDriver::tap(what)); }

bool scroll(const std::string& what, double dx, double dy) { return done("scroll", what, ui::ScreenDriver::scroll(what, dx, dy)); }

bool drag(const std::string& what, double dx, double dy) { return done("drag", what, ui::ScreenDriver::drag(what, dx, dy)); }

bool type(const std::string& what, const std::string& text) { return done("type", what, ui::ScreenDriver::type(what, text)); }

bool hold(const std::string& what, double seconds) {
    // The driver is handed the run loop's advance as its way to let time pass, so the seconds are
    // not slept here.
    return done("hold", what, ui::ScreenDriver::hold(what, seconds, [](double s) { base::RunLoop::main().advance(s); }));
}

std::string textOnScreen() { return ui::ScreenDriver::textOnScreen(); }

std::string screen() { return ui::ScreenDriver::screen(); }

bool isOnScreen(const std::string& what) { return ui::ScreenDriver::isOnScreen(what); }

}  // namespace radio::test
