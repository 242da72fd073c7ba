#pragma once

#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class Control;
class ImageView;
class ScrollView;
class View;
}  // namespace ui

namespace radio {

class ProgramDO;
class ProgramInfoButtonContainer;
class YoxLabelRegular;
class YoxLabelSemiBold;

// What is known about one programme: its title and date in a header, and
// below it up to two pages side by side, the programme's text and its
// contributors, chosen with the tabs or by swiping. The page fades in over
// the screen; its close button fades it out and then runs the back block.
class ProgramDetailsViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(ProgramDetailsViewController)
public:
    static constexpr double kFadeInDelay = 0.1;
    static constexpr double kFadeInDuration = 0.3;
    static constexpr double kFadeOutDuration = 0.5;
    static constexpr float kTopMargin = 15.0f;
    static constexpr const char* kContributorsTitle = "MEDVIRKENDE";

    static std::shared_ptr<ProgramDetailsViewController> initWithProgram(std::shared_ptr<ProgramDO> program,
                                                                         std::shared_ptr<ui::View> background,
                                                                         std::function<void()> backBlock);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Fades the page out, then runs the back block; once.
    void close(ui::Control* sender);
    // The pager moved: the marker follows.
    void scrollViewDidScroll(ui::ScrollView& scrollView);
    // The titles of the tabs and, in the same order, their pages.
    std::vector<std::string> tabTitles() const;
    std::shared_ptr<ui::ScrollView> createDescription(const std::shared_ptr<ProgramDO>& program);
    std::shared_ptr<ui::ScrollView> createContributors(const std::shared_ptr<ProgramDO>& program);
    static float pageWidth();

    const std::shared_ptr<ProgramDO>& program() const { return program_; }
    const std::shared_ptr<ui::View>& bgImage() const { return bgImage_; }
    const std::shared_ptr<ProgramInfoButtonContainer>& buttonContainer() const { return buttonContainer_; }
    const std::vector<std::shared_ptr<ui::ScrollView>>& pages() const { return pages_; }
    bool isSetup() const { return isSetup_; }

    std::shared_ptr<YoxLabelSemiBold> programTitle() const { return programTitle_.lock(); }
    std::shared_ptr<YoxLabelRegular> programDate() const { return programDate_.lock(); }
    std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_.lock(); }
    std::shared_ptr<ui::Button> closeButton() const { return closeButton_.lock(); }
    std::shared_ptr<ui::View> bgContainer() const { return bgContainer_.lock(); }
    std::shared_ptr<ui::ImageView> gradient() const { return gradient_.lock(); }

    std::function<void()> backBlock;

private:
    void closePressed(ui::Control& sender) { close(&sender); }
    void setupContent();
    void fadeIn();
    // The parts that fade: pager, tab bar, close button, title and date.
    std::vector<std::shared_ptr<ui::View>> fadingParts() const;
    std::shared_ptr<ui::ScrollView> makePage(const std::shared_ptr<ui::View>& text);
    std::weak_ptr<ProgramDetailsViewController> weakSelf();

    std::weak_ptr<YoxLabelSemiBold> programTitle_;
    std::weak_ptr<YoxLabelRegular> programDate_;
    std::weak_ptr<ui::ScrollView> scrollView_;
    std::weak_ptr<ui::Button> closeButton_;
    std::weak_ptr<ui::View> bgContainer_;
    std::weak_ptr<ui::ImageView> gradient_;
    std::shared_ptr<ProgramInfoButtonContainer> buttonContainer_;
    std::vector<std::shared_ptr<ui::ScrollView>> pages_;
    std::shared_ptr<ui::View> bgImage_;
    std::shared_ptr<ProgramDO> program_;
    bool isSetup_ = false;
    bool closing_ = false;
};

}  // namespace radio
