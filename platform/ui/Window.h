#pragma once

#include "ui/View.h"

#include <memory>
#include <vector>

namespace ui {

class Touch;
class ViewController;

// The root of a view tree on the screen. Touches enter the tree here: a
// finger down hits the deepest interactive view, whose gesture recognizers
// (and those of the views around it) see the touch before the view does.
// Controllers hang their root views here (the part of the view layer that
// adds them builds on the window's root view).
class Window : public View {
    UI_VIEW_CLASS(Window)
public:
    Window();
    ~Window() override;
    static std::shared_ptr<Window> makeWithScreenBounds();

    // The controller whose view fills the window. While the window is
    // visible a new root appears (will-appear now, did-appear on the next
    // turn of the run loop) and the old one disappears.
    const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> root);
    bool isVisible() const { return visible_; }
    // The responder chain ends at the application.
    Responder* nextResponder() const override;

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    static Window* keyWindow();
    static std::vector<Window*> windows();
    double windowLevel() const { return level_; }
    void setWindowLevel(double l) { level_ = l; }

    // Touch delivery (window coordinates).
    void touchBegan(const std::shared_ptr<Touch>& touch);
    void touchMoved(const std::shared_ptr<Touch>& touch);
    void touchEnded(const std::shared_ptr<Touch>& touch);
    void touchCancelled(const std::shared_ptr<Touch>& touch);

    // Plans one layout pass of every window on the main loop.
    static void scheduleLayoutPass();

private:
    struct Tracking;
    std::vector<std::shared_ptr<Tracking>> tracking_;
    std::shared_ptr<Tracking> trackingFor(const Touch* touch) const;
    void finishTracking(const std::shared_ptr<Tracking>& t, bool cancelled);
    void afterRecognizers(Tracking& t);
    void rootAppears();
    double level_ = 0;
    std::shared_ptr<ViewController> root_;
    bool visible_ = false;
};

}  // namespace ui
