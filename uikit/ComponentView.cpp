/*
 * Fills a view from an interface file that the view itself owns. Both ways of making a component,
 * in code and from another interface file, lead to createUsingNib, which loads the file, lets the
 * loader connect contentView, and then calls viewDidLoad to adopt it. They differ in what happens
 * to an error: the first logs it, the second returns it.
 */
#include "uikit/ComponentView.h"

#include "base/SystemConsole.h"
#include "ui/InterfaceFile.h"

namespace radio {

// The outlet name must match the one in the interface file; if it is not connected, contentView_
// stays null and viewDidLoad logs that.
UI_DEFINE_VIEW_CLASS(ComponentView, ui::View,
    cls.connections().outlet("contentView", &ComponentView::contentView_);
)

std::shared_ptr<ui::View> ComponentView::viewFromNib(const std::string& name) {
    auto result = ui::InterfaceFile::load(name);
    if (!result.ok()) {
        base::SystemConsole::log(result.error->description());
        return nullptr;
    }
    return result.last();
}

std::string ComponentView::nibNameForClassName(const std::string& className) {
    // "radio.PlayerView" gives "PlayerView"; a name without a dot is used whole.
    const auto dot = className.rfind('.');
    return dot == std::string::npos ? className : className.substr(dot + 1);
}

void ComponentView::initWithFrame(const gfx::Rect& frame) { initWithFrame(frame, nibNameForClassName(className())); }

void ComponentView::initWithFrame(const gfx::Rect& frame, const std::string& nibName) {
    // The frame is set before the file loads, because viewDidLoad keeps its origin.
    ui::View::initWithFrame(frame);
    // Made in code, a component has no caller to hand an error to.
    if (auto error = createUsingNib(nibName)) base::SystemConsole::log(error->description());
}

base::ErrorPtr ComponentView::initWithCoder() {
    if (auto e = ui::View::initWithCoder()) return e;
    return createUsingNib(nibNameForClassName(className()));
}

base::ErrorPtr ComponentView::createUsingNib(const std::string& name) {
    auto result = ui::InterfaceFile::load(name, this);
    // On failure viewDidLoad does not run, so a subclass's set-up there can count on a loaded
    // file, though not on a connected contentView.
    if (!result.ok()) return result.error;
    viewDidLoad();
    return nullptr;
}

void ComponentView::viewDidLoad() {
    // Works on a copy of the list, since each removal changes the original.
    for (auto& s : std::vector<std::shared_ptr<ui::View>>(subviews())) s->removeFromSuperview();
    if (!contentView_) {
        base::SystemConsole::log(className() + ": the interface file connects no contentView");
        return;
    }
    const gfx::Rect f = frame();
    // The position stays and the size is the content's: a frame at (10, 20) of size 0 x 0 with 320
    // x 80 content becomes (10, 20, 320, 80).
    setFrame(gfx::Rect(f.origin, contentView_->frame().size));
    addSubview(contentView_);
}

}  // namespace radio
