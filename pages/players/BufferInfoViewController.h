#pragma once

#include "ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
class ScrollView;
class View;
}  // namespace ui

namespace radio {

class ChannelDO;

// What the live buffer is, told over a blurred, desaturated picture of what
// is on air in the channel's colour. Closing it sends setBufferInfoClosed
// to the live player that presented it, which then jumps back.
class BufferInfoViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(BufferInfoViewController)
public:
    static std::shared_ptr<BufferInfoViewController> initWithParentChannel(std::shared_ptr<ChannelDO> channel,
                                                                           std::string imageURL);

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return statusBarHidden_; }
    // The close button: the only way out.
    void close(ui::Control& sender) { close(); }
    void close();

    // The body text size for a screen of that height, in points.
    static float textSizeForScreenHeight(double height);

    const std::shared_ptr<ChannelDO>& parentChannel() const { return parentChannel_; }
    const std::string& imageURL() const { return imageURL_; }
    std::shared_ptr<ui::View> tintView() const { return tintView_.lock(); }
    std::shared_ptr<ui::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_.lock(); }
    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<ui::Label> bufferInfo() const { return bufferInfo_.lock(); }
    std::shared_ptr<ui::ImageView> bufferImage() const { return bufferImage_.lock(); }
    std::shared_ptr<ui::Label> brufferinfo2() const { return brufferinfo2_.lock(); }

private:
    void createBackgroundImage();
    void setupTextAndView();

    std::shared_ptr<ChannelDO> parentChannel_;
    std::string imageURL_;
    std::weak_ptr<ui::View> tintView_;
    std::weak_ptr<ui::ImageView> imageView_;
    std::weak_ptr<ui::ScrollView> scrollView_;
    std::weak_ptr<ui::Label> titleLabel_;
    std::weak_ptr<ui::Label> bufferInfo_;
    std::weak_ptr<ui::ImageView> bufferImage_;
    std::weak_ptr<ui::Label> brufferinfo2_;
    std::weak_ptr<ui::ImageView> channelIcon_;
    std::weak_ptr<ui::Button> okbuttun_;
    bool statusBarHidden_ = false;
};

}  // namespace radio
