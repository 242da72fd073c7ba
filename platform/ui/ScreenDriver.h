#pragma once

#include "ui/ViewTree.h"

#include <functional>
#include <string>

namespace ui {

class View;

// What a person does on the key window's screen, in the console's words,
// for the console host and screen tests alike. A view is named by its
// accessibility label, its text or a tree path (ViewTree::find). Each
// action answers "" when it went as asked, else what stood in its way
// ("No view "Play" on the screen") or went otherwise ("The tap went to
// NavigationBar 0.0.1"). Main loop only.
class ScreenDriver {
public:
    static ViewTree::Found find(const std::string& what);
    // A finger down and up on the part of the view that can be seen.
    static std::string tap(const std::string& what);
    // A finger from the view by dx, dy over the seconds, so that what it
    // drags moves the whole distance; a scroll holds still before it lets
    // go, so that nothing flies on, a drag lets go moving.
    static std::string drag(const std::string& what, double dx, double dy, double seconds = 0.25);
    static std::string scroll(const std::string& what, double dx, double dy, double seconds = 0.25);
    // A finger held still on the view for the seconds, then lifted (a long
    // press); the wait lets the clock run meanwhile.
    static std::string hold(const std::string& what, double seconds, const std::function<void(double)>& wait);
    // A quick flick (a SwipeDirection value).
    static std::string swipe(const std::string& what, unsigned direction);
    // Into a text field or text view, which takes the keyboard first.
    static std::string type(const std::string& what, const std::string& text);
    // The key window's screen as the console prints it, and the texts a
    // person can read on it.
    static std::string screen();
    static std::string textOnScreen();
    // Whether a view the words name can be seen now.
    static bool isOnScreen(const std::string& what);

private:
    static std::string move(const std::string& what, double dx, double dy, double seconds, bool hold);
};

}  // namespace ui
