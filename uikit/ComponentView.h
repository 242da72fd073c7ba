#pragma once

#include "base/Error.h"
#include "ui/View.h"

#include <memory>
#include <string>

namespace ui {
class ScrollView;
}

namespace radio {

// The base of the views whose content comes from an interface file named
// after their class: the component is the file's owner, the file's top view
// becomes its contentView (its only subview), and the component takes that
// view's size.
class ComponentView : public ui::View {
    UI_VIEW_CLASS(ComponentView)
public:
    // A component of the class with a zero frame (through initWithFrame).
    template <class T = ComponentView>
    static std::shared_ptr<T> view() {
        return ui::View::make<T>(gfx::Rect{});
    }
    // A component of the class whose content comes from the named file.
    template <class T = ComponentView>
    static std::shared_ptr<T> viewWithNibName(const std::string& name) {
        auto v = std::make_shared<T>();
        v->initWithFrame(gfx::Rect{}, name);
        return v;
    }
    // The last top-level object of the named file, loaded with no owner.
    static std::shared_ptr<ui::View> viewFromNib(const std::string& name);
    // The last "."-separated part of a class name.
    static std::string nibNameForClassName(const std::string& className);

    void initWithFrame(const gfx::Rect& frame) override;
    virtual void initWithFrame(const gfx::Rect& frame, const std::string& nibName);
    base::ErrorPtr initWithCoder() override;
    // Loads the file with this component as its owner, then viewDidLoad.
    base::ErrorPtr createUsingNib(const std::string& name);
    // Subclasses finish their set-up here and call the base first.
    virtual void viewDidLoad();
    // The scroll view or table that holds the component moved or changed.
    virtual void respondToParentScrollView(ui::View* scrollView) {}

    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }

protected:
    std::shared_ptr<ui::View> contentView_;
};

}  // namespace radio
