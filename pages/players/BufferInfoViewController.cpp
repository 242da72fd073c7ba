/*
 * Shows a scrolling page of localized text with an illustration between two bodies, over a tinted,
 * blurred picture. viewDidLoad sizes the view and sets the fonts first; setupTextAndView then
 * fills, measures and stacks the labels, so a later font change would need the stack built again.
 * Closing brings the status bar back, tells a presenting live player and has the presenter dismiss
 * the page.
 */
#include "pages/players/BufferInfoViewController.h"

#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "shell/SettingsViewController.h"
#include "uikit/AsyncLoading.h"
#include "uikit/BlurHelper.h"
#include "uikit/DesaturationHelper.h"
#include "uikit/EasyAdding.h"
#include "uikit/SimpleAttributed.h"
#include "uikit/YoxColors.h"

#include "core/ChannelDO.h"

#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(BufferInfoViewController, ui::ViewController,
    cls.connections()
        .outlet("tintView", &BufferInfoViewController::tintView_)
        .outlet("imageView", &BufferInfoViewController::imageView_)
        .outlet("scrollView", &BufferInfoViewController::scrollView_)
        .outlet("titleLabel", &BufferInfoViewController::titleLabel_)
        .outlet("bufferInfo", &BufferInfoViewController::bufferInfo_)
        .outlet("bufferImage", &BufferInfoViewController::bufferImage_)
        .outlet("brufferinfo2", &BufferInfoViewController::brufferinfo2_)
        .outlet("channelIcon", &BufferInfoViewController::channelIcon_)
        .outlet("okbuttun", &BufferInfoViewController::okbuttun_)
        .action("close:", static_cast<void (BufferInfoViewController::*)(ui::Control&)>(&BufferInfoViewController::close));
)

namespace {

std::string localized(const std::string& key) { return base::Bundle::main()->localizedString(key); }

void setFrameHeight(ui::View& view, double height) {
    gfx::Rect frame = view.frame();
    frame.size.height = height;
    view.setFrame(frame);
}

// sizeToFit comes last because the line spacing changes the height it measures; text and font must
// be set before this call.
void styleBody(ui::Label& label) {
    SimpleAttributed::setLineSpacing(label, 1.2f);
    label.setShadowOffset(gfx::Size(1, 1));
    label.sizeToFit();
}

}  // namespace

std::shared_ptr<BufferInfoViewController> BufferInfoViewController::initWithParentChannel(
    std::shared_ptr<ChannelDO> channel, std::string imageURL) {
    auto controller = ui::ViewController::make<BufferInfoViewController>();
    controller->parentChannel_ = std::move(channel);
    controller->imageURL_ = std::move(imageURL);
    return controller;
}

// The height is cut to a whole number first, so 500.9 counts as 500 and gives 13. A height of 568
// gives 14, 667 gives 15, and anything from 701 up gives 18.
float BufferInfoViewController::textSizeForScreenHeight(double height) {
    const int h = static_cast<int>(height);
    if (h <= 500) return 13;
    if (h <= 600) return 14;
    if (h <= 700) return 15;
    return 18;
}

void BufferInfoViewController::viewDidLoad() {
    // The texts are measured at the screen's width: the view takes it first.
    view()->setFrame(ui::Screen::main()->bounds());
    statusBarHidden_ = true;
    setNeedsStatusBarAppearanceUpdate();
    const auto channelId = parentChannel_ ? parentChannel_->channelId() : std::nullopt;
    // The transparency sits in the colour, so the tint view's own alpha is left alone.
    if (auto tint = tintView()) tint->setBackgroundColor(YoxColors::colorForChannelId(channelId).withAlpha(0.8));
    createBackgroundImage();

    const float size = textSizeForScreenHeight(ui::Screen::main()->bounds().height());
    for (const auto& body : {bufferInfo(), brufferinfo2()})
        if (body) body->setFont(body->font().withSize(size));
    if (auto heading = titleLabel()) {
        // With this setting on, the heading takes the body size and a fixed height of 110, which
        // setupTextAndView raises to 130. Otherwise it is 4 points larger than the body, for
        // example 18 over 14 on a screen 568 high.
        if (SettingsViewController::accesibilityEnabled()) {
            heading->setFont(heading->font().withSize(size));
            setFrameHeight(*heading, 110);
        } else {
            heading->setFont(heading->font().withSize(size + 4));
        }
    }
    for (const auto& label : {titleLabel(), bufferInfo(), brufferinfo2()})
        if (label) label->setTextColor(gfx::Color::whiteColor());
    setupTextAndView();
}

void BufferInfoViewController::createBackgroundImage() {
    auto picture = imageView();
    if (!picture) return;
    // Stays invisible until the processed picture is in place, so the fade below starts from
    // nothing.
    picture->setAlpha(0);
    if (imageURL_.empty()) return;
    // The id is copied out here, so the load callback needs neither the controller nor the channel
    // to be alive.
    const std::string channelId = parentChannel_ ? parentChannel_->channelId().value_or("") : std::string();
    std::weak_ptr<ui::ImageView> weakPicture = picture;
    // A picture that does not load leaves the tint alone behind the text.
    AsyncLoading::setImageWithURL(picture, imageURL_, nullptr,
                                  [weakPicture, channelId](const auto&, const auto&, const gfx::ImagePtr& image) {
                                      auto view = weakPicture.lock();
                                      if (!view || !image) return;
                                      view->setImage(BlurHelper::blurImage(
                                          DesaturationHelper::desaturateImage(image, channelId), 6.0f));
                                      ui::View::animate(0.5, [weakPicture] {
                                          if (auto v = weakPicture.lock()) v->setAlpha(1.0);
                                      });
                                  });
}

void BufferInfoViewController::setupTextAndView() {
    auto scroll = scrollView();
    if (!scroll) return;
    // The stacked views are held here while the stack is emptied: the
    // outlets alone would let them go.
    const auto heading = titleLabel();
    const auto firstBody = bufferInfo();
    const auto illustration = bufferImage();
    const auto secondBody = brufferinfo2();
    EasyAdding::empty(*scroll);
    EasyAdding::pushMargin(*scroll, 30);
    if (heading) {
        // The append calls add to what the label already holds, so any earlier text has to go
        // first.
        SimpleAttributed::clearAttributedString(*heading);
        SimpleAttributed::appendBoldText(*heading, localized("buffer.firstboldtext"));
        SimpleAttributed::setLineSpacing(*heading, 1.2f);
        heading->setShadowOffset(gfx::Size(1, 1));
        // The heading is not fitted to its text like the bodies: it keeps its frame height plus
        // 20. Each run adds another 20, so this method should run once per loaded view.
        setFrameHeight(*heading, heading->frame().height() + 20);
        EasyAdding::pushView(*scroll, heading);
    }
    if (const auto& body = firstBody) {
        SimpleAttributed::clearAttributedString(*body);
        // The three texts go into one label in reading order, so styleBody measures them as a
        // single block.
        for (const char* key : {"buffer.firstbooktext", "buffer.secondbooktext", "buffer.thirdbooktext"})
            SimpleAttributed::appendBookText(*body, localized(key));
        styleBody(*body);
        EasyAdding::pushView(*scroll, body);
    }
    // This margin and the one after the illustration are added even when there is no illustration,
    // and the two bodies then stand 45 apart.
    EasyAdding::pushMargin(*scroll, 15);
    if (illustration) EasyAdding::pushView(*scroll, illustration);
    EasyAdding::pushMargin(*scroll, 30);
    if (const auto& body = secondBody) {
        SimpleAttributed::clearAttributedString(*body);
        SimpleAttributed::appendBookText(*body, localized("buffer.fourthbooktext"));
        styleBody(*body);
        EasyAdding::pushView(*scroll, body);
    }
    EasyAdding::pushMargin(*scroll, 20);
    EasyAdding::forceScroll(*scroll);
}

// The status bar is restored before the presenter is looked up, so it comes back even when nobody
// presents this page. A live player is told before the dismissal starts; any other presenter is
// only asked to dismiss.
void BufferInfoViewController::close() {
    statusBarHidden_ = false;
    setNeedsStatusBarAppearanceUpdate();
    ui::ViewController* presenting = presentingViewController();
    if (!presenting) return;
    if (auto* live = dynamic_cast<FullscreenPlayerChannelViewController*>(presenting)) live->setBufferInfoClosed();
    presenting->dismissViewControllerAnimated(true);
}

}  // namespace radio
