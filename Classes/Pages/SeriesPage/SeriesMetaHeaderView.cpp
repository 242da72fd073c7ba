#include "Classes/Pages/SeriesPage/SeriesMetaHeaderView.h"

#include "ui/GestureRecognizer.h"
#include "ui/LayoutConstraint.h"
#include "uikit/HexColor.h"
#include "uikit/SimpleAttributed.h"
#include "uikit/YoxLabel.h"

#include <cmath>

namespace radio {

UI_DEFINE_VIEW_CLASS(SeriesMetaHeaderView, ui::View)

namespace {

constexpr float kLineSpacing = 1.4f;

}  // namespace

SeriesMetaHeaderView::SeriesMetaHeaderView()
    : titleLabel_(ui::View::make<YoxLabelBold>()), descriptionLabel_(ui::View::make<YoxLabelRegular>()) {}

void SeriesMetaHeaderView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setup();
}

base::ErrorPtr SeriesMetaHeaderView::initWithCoder() {
    return base::Error::make("SeriesMetaHeaderView", 1, "init(coder:) has not been implemented");
}

void SeriesMetaHeaderView::setup() {
    setBackgroundColor(gfx::Color::whiteColor());

    auto& title = *titleLabel_;
    title.setTextAlignment(gfx::TextAlignment::Center);
    SimpleAttributed::changeFontSizeWithNewSize(title, 26);
    title.setNumberOfLines(0);
    addSubview(titleLabel_);

    auto& description = *descriptionLabel_;
    description.setTextAlignment(gfx::TextAlignment::Center);
    description.setNumberOfLines(kCollapsedLines);
    description.setContentMode(ui::ContentMode::Top);
    description.setTextColor(HexColor::initWithHexString("#26292A"));
    SimpleAttributed::changeFontSizeWithNewSize(description, 13);
    addSubview(descriptionLabel_);
    // A tap anywhere on the header folds or unfolds the description: the
    // description alone may be a single line, too small to hit.
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    std::weak_ptr<SeriesMetaHeaderView> weak = std::static_pointer_cast<SeriesMetaHeaderView>(sharedFromThis());
    tap->addTarget(this, [weak](ui::GestureRecognizer& recognizer) {
        if (recognizer.state() != ui::GestureState::Recognized) return;
        if (auto self = weak.lock()) self->toggleDescriptionSize();
    });
    addGestureRecognizer(tap);

    title.setText(title_);
    description.setText(descriptionText_);
    SimpleAttributed::setLineSpacing(description, kLineSpacing);

    title.setTranslatesAutoresizingMaskIntoConstraints(false);
    description.setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::LayoutConstraint::activate({
        title.leftAnchor().constraintEqualTo(leftAnchor(), 20),
        title.rightAnchor().constraintEqualTo(rightAnchor(), -20),
        title.topAnchor().constraintEqualTo(topAnchor(), 22),
        description.topAnchor().constraintEqualTo(title.bottomAnchor(), 14),
        description.leftAnchor().constraintEqualTo(leftAnchor(), 20),
        description.rightAnchor().constraintEqualTo(rightAnchor(), -20),
    });
    description.setNeedsLayout();
    description.layoutIfNeeded();
    layoutIfNeeded();
}

void SeriesMetaHeaderView::setTitle(std::string title) {
    title_ = std::move(title);
    titleLabel_->setText(title_);
    updateAccessibilityLabel();
}

void SeriesMetaHeaderView::updateAccessibilityLabel() {
    // The header is one tap target; VoiceOver names it by what it shows.
    std::string label = title_;
    if (!label.empty() && !descriptionText_.empty()) label += ", ";
    setAccessibilityLabel(label + descriptionText_);
}

void SeriesMetaHeaderView::setDescriptionText(std::string text) {
    descriptionText_ = std::move(text);
    descriptionLabel_->setText(descriptionText_);
    SimpleAttributed::setLineSpacing(*descriptionLabel_, kLineSpacing);
    updateAccessibilityLabel();
    if (auto report = onContentHeightDidChange_) report(currentHeight());
}

double SeriesMetaHeaderView::currentHeight() {
    layoutIfNeeded();
    return descriptionLabel_->frame().maxY() + bottomPadding_;
}

gfx::Size SeriesMetaHeaderView::intrinsicContentSize() const {
    return {frame().width(), std::ceil(descriptionLabel_->frame().maxY())};
}

void SeriesMetaHeaderView::toggleDescriptionSize() {
    ui::View::animate(kToggleDuration, [this] {
        auto& description = *descriptionLabel_;
        description.setNumberOfLines(description.numberOfLines() == kCollapsedLines ? 0 : kCollapsedLines);
        description.setNeedsLayout();
        description.layoutIfNeeded();
        if (auto report = onContentHeightDidChange_) report(currentHeight());
    });
}

}  // namespace radio
