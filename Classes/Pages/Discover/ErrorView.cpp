/*
 * Builds an error panel whose button runs an action supplied by its owner. initWithFrame styles
 * the button, then the labels, and centres all three on the view. A tap goes from the button
 * through a weak reference to tryAgain, which runs whatever action is stored at that moment.
 */
#include "Classes/Pages/Discover/ErrorView.h"

#include "ui/Button.h"
#include "ui/LayoutConstraint.h"
#include "uikit/CornerRadius.h"
#include "uikit/HexColor.h"
#include "uikit/SimpleAttributed.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(ErrorView, ui::View)

namespace {

constexpr double kFontSize = 12;

}  // namespace

ErrorView::ErrorView()
    : headerLabel_(ui::View::make<YoxLabelBold>()),
      messageLabel_(ui::View::make<YoxLabelRegular>()),
      tryAgainButton_(ui::Button::withType(ui::ButtonType::Custom)) {}

// Setup runs here and not in the constructor because wiring the button calls sharedFromThis, which
// needs the panel to be held by a shared_ptr already.
void ErrorView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setupViews();
}

base::ErrorPtr ErrorView::initWithCoder() {
    return base::Error::make("ErrorView", 1, "init(coder:) has not been implemented");
}

void ErrorView::setupViews() {
    styleTryAgainButton();
    const gfx::Color text = HexColor::initWithHexString("#414445");
    headerLabel_->setTextColor(text);
    messageLabel_->setTextColor(text);
    SimpleAttributed::changeFontSizeWithNewSize(*headerLabel_, kFontSize);
    SimpleAttributed::changeFontSizeWithNewSize(*messageLabel_, kFontSize);
    setBackgroundColor(std::nullopt);
    setOpaque(false);

    for (const std::shared_ptr<ui::View>& v : {std::static_pointer_cast<ui::View>(headerLabel_),
                                              std::static_pointer_cast<ui::View>(messageLabel_),
                                              std::static_pointer_cast<ui::View>(tryAgainButton_)}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(v);
    }
    // The message is the anchor: the header is stacked above it and the button below, so a longer
    // message pushes both apart. With a panel centre at 200 and a message 14 high, the message
    // spans 173 to 187, the header ends at 163 and the button spans 227 to 267.
    ui::LayoutConstraint::activate({
        headerLabel_->centerXAnchor().constraintEqualTo(centerXAnchor()),
        headerLabel_->bottomAnchor().constraintEqualTo(messageLabel_->topAnchor(), -10),
        messageLabel_->centerXAnchor().constraintEqualTo(centerXAnchor()),
        messageLabel_->centerYAnchor().constraintEqualTo(centerYAnchor(), -20),
        tryAgainButton_->centerXAnchor().constraintEqualTo(centerXAnchor()),
        tryAgainButton_->topAnchor().constraintEqualTo(messageLabel_->bottomAnchor(), 40),
        tryAgainButton_->heightAnchor().constraintEqualToConstant(40),
    });
}

void ErrorView::styleTryAgainButton() {
    auto& button = *tryAgainButton_;
    // Half of the button's fixed height of 40, which makes its ends full semicircles. Change the
    // two together.
    CornerRadius::setCornerRadiusWithCornerRadius(button, 20);
    button.layer()->setBorderColor(HexColor::initWithHexString("#2f2f2f"));
    button.layer()->setBorderWidth(1);
    // The button has no width constraint; its width follows from the title plus 40 points on
    // either side.
    button.setContentEdgeInsets({0, 40, 0, 40});
    // When the helper has no font for the label class, the title keeps its own font and only its
    // size is changed.
    if (auto font = YoxAppearanceHelper::fontForLabelClass(YoxLabelRegular::viewClass(), float(kFontSize)))
        button.titleLabel()->setFont(*font);
    else
        SimpleAttributed::changeFontSizeWithNewSize(*button.titleLabel(), kFontSize);
    button.setTitleColor(HexColor::initWithHexString("#040404"), ui::ControlState::Normal);
    // The panel owns the button and the button keeps this handler, so a strong reference here
    // would keep both alive for good.
    std::weak_ptr<ErrorView> weak = std::static_pointer_cast<ErrorView>(sharedFromThis());
    button.addTarget(this, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->tryAgain();
    }, ui::ControlEvent::TouchUpInside);
}

void ErrorView::tryAgain() {
    // Read now: the owner may have put another action in place since it showed the panel.
    auto action = onTryAgain_;
    // Running a local copy lets the action replace the stored one while it is still executing. An
    // empty function is skipped, since calling it would throw.
    if (action) action();
}

}  // namespace radio
