#pragma once

#include <string>

namespace ui {
class View;
}

namespace radio::test {

// A person using the application on the key window's screen, in the
// console's words: views are named by their accessibility label, text or
// tree path. Each action fails the test with the console's message when
// the screen does not let it through (no such view, several, one that
// cannot be seen, a tap that something else takes), and says whether it
// went through.
//
//   tap("Row 2");
//   scroll("Row 1", 0, -600);
//   EXPECT_NE(textOnScreen().find("Morgenshow"), std::string::npos);

// The one view a person can see under those words; none (and a failure)
// when there is none or more than one.
ui::View* find(const std::string& what);
bool tap(const std::string& what);
// The content under the finger moves the whole distance; a scroll holds
// still before it lets go, a drag lets go while it moves.
bool scroll(const std::string& what, double dx, double dy);
bool drag(const std::string& what, double dx, double dy);
bool type(const std::string& what, const std::string& text);
// A finger held still on the view for the seconds (the clock runs
// meanwhile), then lifted: a long press.
bool hold(const std::string& what, double seconds = 1.0);
// The texts a person can read, one a line, and the screen as printed.
std::string textOnScreen();
std::string screen();
bool isOnScreen(const std::string& what);

}  // namespace radio::test
