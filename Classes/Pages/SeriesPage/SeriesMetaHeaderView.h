#pragma once

#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace radio {

class YoxLabelBold;
class YoxLabelRegular;

// The series title in large bold type and its description under it, at
// most three lines until a tap on it shows all of it; a second tap folds it
// again. Each change reports the header's new content height, so that the
// page can move what lies below.
class SeriesMetaHeaderView : public ui::View {
    UI_VIEW_CLASS(SeriesMetaHeaderView)
public:
    static constexpr int kCollapsedLines = 3;
    static constexpr double kToggleDuration = 0.3;

    SeriesMetaHeaderView();
    void initWithFrame(const gfx::Rect& frame) override;
    // Built in code only: an interface file cannot make one.
    base::ErrorPtr initWithCoder() override;

    const std::shared_ptr<YoxLabelBold>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<YoxLabelRegular>& descriptionLabel() const { return descriptionLabel_; }
    double bottomPadding() const { return bottomPadding_; }

    const std::string& title() const { return title_; }
    // Reports no height.
    void setTitle(std::string title);
    const std::string& descriptionText() const { return descriptionText_; }
    // Reports the height for the description as it stands, folded or not.
    void setDescriptionText(std::string text);

    const std::function<void(double)>& onContentHeightDidChange() const { return onContentHeightDidChange_; }
    void setOnContentHeightDidChange(std::function<void(double)> action) { onContentHeightDidChange_ = std::move(action); }

    // Lays the header out and answers the description's bottom edge and the
    // padding under it.
    double currentHeight();
    // The header's width, and the description's bottom edge as laid out,
    // rounded up to a whole point (without the padding).
    gfx::Size intrinsicContentSize() const override;

    // Folds or unfolds the description inside one animation, reporting the
    // new height there, so that what the page moves in answer animates too.
    void toggleDescriptionSize();

private:
    void setup();
    void updateAccessibilityLabel();

    std::string title_;
    std::string descriptionText_;
    double bottomPadding_ = 20;
    std::shared_ptr<YoxLabelBold> titleLabel_;
    std::shared_ptr<YoxLabelRegular> descriptionLabel_;
    std::function<void(double)> onContentHeightDidChange_ = [](double) {};
};

}  // namespace radio
