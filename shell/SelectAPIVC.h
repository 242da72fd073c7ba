#pragma once

#include "uikit/RefreshablePage.h"

#include "base/Value.h"
#include "ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class Control;
class Label;
class PickerView;
class TextField;
class TextView;
}  // namespace ui

namespace radio {

// The testers' screen: the User-Agent text every web-service request
// carries, to read and replace, and pickers for the server address and the
// cast receiver. Only the User-Agent takes effect; the other two choices are
// stored and read by nothing, and their lists are empty. A last row opens
// the older programme page, which no other screen opens, on the newest
// episode of a series of the catalogue, over that series' seasons list.
class SelectAPIVC : public ui::ViewController, public RefreshablePage {
    UI_CONTROLLER_CLASS(SelectAPIVC)
public:
    static constexpr double kTop = 5;
    static constexpr double kLeft = 20;
    static constexpr double kSpacing = 5;
    static constexpr double kFieldInset = 40;
    static constexpr double kPickerInset = 100;
    static constexpr double kPickerHeight = 70;
    static constexpr double kTallPickerHeight = 90;
    // Screens taller than this get the taller text view, lower picker
    // blocks and taller pickers.
    static constexpr double kTallScreenHeight = 568;
    static constexpr double kTallExtra = 10;
    static constexpr double kChooseRightMargin = 20;
    static constexpr double kBorderWidth = 0.5;
    static constexpr double kBorderCornerRadius = 5;
    static constexpr double kPickerFontSize = 12;
    static constexpr const char* kPickerFontName = "Helvetica";
    // A receiver entry begins with the receiver's identifier.
    static constexpr std::size_t kReceiverIdLength = 8;
    // The series whose newest episode the older programme page shows.
    static constexpr const char* kOlderPagesSeriesId = "rundt-i-landet";
    static constexpr double kRowHeight = 44;

    void initWithNibName(std::optional<std::string> nibName, std::shared_ptr<base::Bundle> bundle = nullptr) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The fields show the addresses in use; a picker selects its entry.
    void refreshContent() override;
    // Lays the three blocks out one below the other.
    void setup();

    // The address field takes the picker's entry; nothing without one.
    void onChooseEP(ui::Control& sender);
    // The receiver field takes the picker entry's identifier; nothing without one.
    void onChooseCC(ui::Control& sender);
    // Stores the text view's text as the User-Agent, unless it is empty.
    void useUserAgentButtonPressed(ui::Control& sender);
    void useSelectedButtonPressed(ui::Control& sender);
    void useChromeCastReceiverButtonPressed(ui::Control& sender);
    // Opens the older programme page (the row is let go until it shows, or
    // the failure is told).
    void openOlderProgramPage(ui::Control& sender);
    // A touch outside the fields closes the keyboard.
    void touchesBegan(const std::vector<std::shared_ptr<ui::Touch>>& touches) override;

    const base::Value& availableAddresses() const { return availableAddresses_; }
    const base::Value& availableReceivers() const { return availableReceivers_; }
    std::shared_ptr<ui::Label> userAgentLabel() const { return userAgentLabel_.lock(); }
    std::shared_ptr<ui::TextView> userAgentField() const { return userAgentField_.lock(); }
    std::shared_ptr<ui::Button> setUserAgentButton() const { return setUserAgentButton_.lock(); }
    std::shared_ptr<ui::Label> mainTitleLabel() const { return mainTitleLabel_.lock(); }
    std::shared_ptr<ui::TextField> selectedAddressTextField() const { return selectedAddressTextField_.lock(); }
    std::shared_ptr<ui::Button> useSelectedButton() const { return useSelectedButton_.lock(); }
    std::shared_ptr<ui::PickerView> endPointPicker() const { return endPointPicker_.lock(); }
    std::shared_ptr<ui::Button> chooseEP() const { return chooseEP_.lock(); }
    std::shared_ptr<ui::Label> selectChromecastLabel() const { return selectChromecastLabel_.lock(); }
    std::shared_ptr<ui::TextField> selectedChromecastTextField() const { return selectedChromecastTextField_.lock(); }
    std::shared_ptr<ui::Button> setChromecastReceiverButton() const { return setChromecastReceiverButton_.lock(); }
    std::shared_ptr<ui::PickerView> chromecastPicker() const { return chromecastPicker_.lock(); }
    std::shared_ptr<ui::Button> chooseCC() const { return chooseCC_.lock(); }
    std::shared_ptr<ui::Button> olderProgramPageButton() const { return olderProgramPageButton_.lock(); }

private:
    struct PickerBlock {
        std::shared_ptr<ui::Label> label;
        std::shared_ptr<ui::TextField> field;
        std::shared_ptr<ui::Button> button;
        std::shared_ptr<ui::PickerView> picker;
        std::shared_ptr<ui::Button> choose;
    };
    double layoutUserAgentBlock(double y);
    double layoutPickerBlock(const PickerBlock& block, double y, void (SelectAPIVC::*action)(ui::Control&));
    void becomeDelegateOf(ui::TextField& field);
    void becomeDelegateOf(ui::PickerView& picker);
    // The picker's list; none for any other picker.
    const base::Value* listOf(const ui::PickerView& picker) const;
    bool isTallScreen() const;

    base::Value availableAddresses_;
    base::Value availableReceivers_;
    std::weak_ptr<ui::Label> userAgentLabel_;
    std::weak_ptr<ui::TextView> userAgentField_;
    std::weak_ptr<ui::Button> setUserAgentButton_;
    std::weak_ptr<ui::Label> mainTitleLabel_;
    std::weak_ptr<ui::TextField> selectedAddressTextField_;
    std::weak_ptr<ui::Button> useSelectedButton_;
    std::weak_ptr<ui::PickerView> endPointPicker_;
    std::weak_ptr<ui::Button> chooseEP_;
    std::weak_ptr<ui::Label> selectChromecastLabel_;
    std::weak_ptr<ui::TextField> selectedChromecastTextField_;
    std::weak_ptr<ui::Button> setChromecastReceiverButton_;
    std::weak_ptr<ui::PickerView> chromecastPicker_;
    std::weak_ptr<ui::Button> chooseCC_;
    std::weak_ptr<ui::Button> olderProgramPageButton_;
};

}  // namespace radio
