/*
 * Lets the user choose the server address, the Chromecast receiver and the User-Agent that
 * RuntimeSettings keeps. The lists of choices come in when the controller is created; loading the
 * view stacks three blocks from top to bottom, and each appearance puts the stored address and
 * receiver back in their fields and looks them up in the pickers. A picked entry passes through
 * two steps: the choose button copies the picker's row into the text field, and the storing button
 * hands the field's text to RuntimeSettings.
 */
#include "shell/SelectAPIVC.h"

#include "core/RuntimeSettings.h"
#include "pages/programs/OlderProgramPages.h"
#include "shell/RootViewController.h"

#include "base/Bundle.h"
#include "gfx/Font.h"
#include "ui/AlertAction.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/PickerView.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

#include <algorithm>
#include <utility>

namespace radio {

// The names tie the interface file's outlets and actions to these members, so both sides must
// spell them alike. The three storing buttons have no action here because the layout methods
// attach theirs in code.
UI_DEFINE_CONTROLLER_CLASS(SelectAPIVC, ui::ViewController,
    cls.connections()
        .outlet("userAgentLabel", &SelectAPIVC::userAgentLabel_)
        .outlet("userAgentField", &SelectAPIVC::userAgentField_)
        .outlet("setUserAgentButton", &SelectAPIVC::setUserAgentButton_)
        .outlet("mainTitleLabel", &SelectAPIVC::mainTitleLabel_)
        .outlet("selectedAddressTextField", &SelectAPIVC::selectedAddressTextField_)
        .outlet("useSelectedButton", &SelectAPIVC::useSelectedButton_)
        .outlet("endPointPicker", &SelectAPIVC::endPointPicker_)
        .outlet("chooseEP", &SelectAPIVC::chooseEP_)
        .outlet("selectChromecastLabel", &SelectAPIVC::selectChromecastLabel_)
        .outlet("selectedChromecastTextField", &SelectAPIVC::selectedChromecastTextField_)
        .outlet("setChromecastReceiverButton", &SelectAPIVC::setChromecastReceiverButton_)
        .outlet("chromecastPicker", &SelectAPIVC::chromecastPicker_)
        .outlet("chooseCC", &SelectAPIVC::chooseCC_)
        .outlet("olderProgramPageButton", &SelectAPIVC::olderProgramPageButton_)
        .action("onChooseEP:", &SelectAPIVC::onChooseEP)
        .action("onChooseCC:", &SelectAPIVC::onChooseCC)
        .action("openOlderProgramPage:", &SelectAPIVC::openOlderProgramPage);
)

namespace {

const gfx::Color kBorderColor(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 1.0);  // light grey
// A finger's width, the least a button is wide.
constexpr double kLeastButtonWidth = 44;

// Moves the view and changes its size only where a width or height is given. A view of 80 by 20
// placed at (10, 50) with width 200 ends up 200 by 20.
void place(ui::View& view, double x, double y, std::optional<double> width = std::nullopt,
           std::optional<double> height = std::nullopt) {
    gfx::Rect frame = view.frame();
    frame.origin = {x, y};
    if (width) frame.size.width = *width;
    if (height) frame.size.height = *height;
    view.setFrame(frame);
}

double bottomOf(const ui::View& view) { return view.frame().maxY(); }

// The entry of the list at the row, as text; none outside the list.
std::optional<std::string> entryAt(const base::Value& list, long row) {
    // The sign is tested before the cast, as a negative row has no unsigned counterpart. With
    // three entries, rows 0 to 2 give text, while -1 and 3 give none.
    if (row < 0 || std::size_t(row) >= list.size()) return std::nullopt;
    return list[std::size_t(row)].string();
}

}  // namespace

// The lists must be filled before the view loads: the pickers ask for their rows by index into
// them.
void SelectAPIVC::initWithNibName(std::optional<std::string> nibName, std::shared_ptr<base::Bundle> bundle) {
    ui::ViewController::initWithNibName(std::move(nibName), std::move(bundle));
    availableAddresses_ = RuntimeSettings::getListOfServerAddresses();
    availableReceivers_ = RuntimeSettings::getListOfChromecastReceivers();
}

void SelectAPIVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The layout comes first, since the steps below resize the storing buttons inside the frames
    // it gave them and read one of those frames back.
    setup();
    const auto& bundle = base::Bundle::main();
    if (auto label = userAgentLabel()) label->setText(bundle->localizedString("selectapi.useuseragent"));
    if (auto label = mainTitleLabel()) label->setText(bundle->localizedString("selectapi.maintitle"));
    if (auto label = selectChromecastLabel()) label->setText(bundle->localizedString("selectapi.chromecasttitle"));
    if (auto button = useSelectedButton()) button->setTitle(bundle->localizedString("selectapi.useselectedbutton"));
    if (auto button = setUserAgentButton()) button->setTitle(bundle->localizedString("selectapi.useuseragent"));
    if (auto button = setChromecastReceiverButton()) button->setTitle(bundle->localizedString("selectapi.usechromecast"));
    for (const auto& button : {chooseCC(), chooseEP()})
        if (button) button->setTitle(bundle->localizedString("selectapi.choose"));
    if (auto button = olderProgramPageButton()) button->setTitle(bundle->localizedString("selectapi.olderprogrampage"));

    // Each field is named by the title above it; the storing buttons are as
    // wide as their titles, which so line up with the titles at the left edge.
    const std::pair<std::shared_ptr<ui::Label>, std::shared_ptr<ui::View>> named[] = {
        {userAgentLabel(), userAgentField()},
        {mainTitleLabel(), selectedAddressTextField()},
        {selectChromecastLabel(), selectedChromecastTextField()},
    };
    // This has to follow the setting of the titles above, because it copies the text the label
    // holds at this moment.
    for (const auto& [title, field] : named)
        if (title && field) field->setAccessibilityLabel(title->text());
    for (const auto& button : {setUserAgentButton(), useSelectedButton(), setChromecastReceiverButton()})
        if (button) {
            gfx::Rect frame = button->frame();
            // Only the width changes; the position and height from the layout stay. A title that
            // needs 30 points still gets a button of 44, one that needs 120 gets 120.
            frame.size.width = std::max(kLeastButtonWidth, button->sizeThatFits(frame.size).width);
            button->setFrame(frame);
        }
    // The way to the older programme page stands at the right end of the
    // address's storing button: below the blocks it would lie under the
    // mini-player on the shortest phones.
    if (auto button = olderProgramPageButton()) {
        const double screenWidth = ui::Screen::main()->bounds().width();
        const double buttonWidth = std::max(kLeastButtonWidth, button->sizeThatFits({screenWidth, kRowHeight}).width);
        const auto store = useSelectedButton();
        // Without the storing button there is no row to share, so the top margin serves instead.
        const double top = store ? store->frame().y() : kTop;
        // The left edge is worked back from the right one: on a screen 320 wide, a button 44 wide
        // starts at 276 less the margin kLeft.
        place(*button, screenWidth - kLeft - buttonWidth, top, buttonWidth, kRowHeight);
    }
}

void SelectAPIVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Text typed but not stored in the address and receiver fields is replaced here on each
    // appearance. The User-Agent field is filled during layout instead and is left as it is.
    refreshContent();
}

// Shows the stored values and turns each picker to the first entry that matches. A stored value
// that is in no list still appears in its field, while the picker stays on the row it had.
void SelectAPIVC::refreshContent() {
    const std::string server = RuntimeSettings::SELECTED_SERVER_URL();
    if (auto field = selectedAddressTextField()) field->setText(server);
    if (auto picker = endPointPicker())
        for (std::size_t i = 0; i < availableAddresses_.size(); ++i)
            if (availableAddresses_[i].string() == server) {
                picker->selectRow(long(i), 0, true);
                break;
            }

    const std::string receiver = RuntimeSettings::SELECTED_CHROMECAST_ID();
    if (auto field = selectedChromecastTextField()) field->setText(receiver);
    if (auto picker = chromecastPicker())
        for (std::size_t i = 0; i < availableReceivers_.size(); ++i) {
            auto entry = availableReceivers_[i].string();
            // Only the start of an entry is the receiver's id, so the comparison uses the same cut
            // as onChooseCC. If the two cuts differed, a receiver chosen from the picker would not
            // be found again.
            if (entry && entry->substr(0, kReceiverIdLength) == receiver) {
                picker->selectRow(long(i), 0, true);
                break;
            }
        }
}

// The limit itself does not count as tall; the height must exceed it.
bool SelectAPIVC::isTallScreen() const { return ui::Screen::main()->bounds().height() > kTallScreenHeight; }

// Stacks the blocks by handing each one the bottom edge of the block before. It is meant to run
// once for a loaded view: the User-Agent block adds to the field's present height, so on a tall
// screen a second run would make the field grow again.
void SelectAPIVC::setup() {
    const double width = ui::Screen::main()->bounds().width();
    auto& root = *view();
    place(root, root.frame().x(), kTop, width);
    double y = root.frame().y();
    y = layoutUserAgentBlock(y);
    y = layoutPickerBlock({mainTitleLabel(), selectedAddressTextField(), useSelectedButton(), endPointPicker(), chooseEP()},
                          y, &SelectAPIVC::useSelectedButtonPressed);
    layoutPickerBlock({selectChromecastLabel(), selectedChromecastTextField(), setChromecastReceiverButton(),
                       chromecastPicker(), chooseCC()},
                      y, &SelectAPIVC::useChromeCastReceiverButtonPressed);
}

double SelectAPIVC::layoutUserAgentBlock(double y) {
    const double width = ui::Screen::main()->bounds().width();
    auto label = userAgentLabel();
    auto field = userAgentField();
    auto button = setUserAgentButton();
    // A block with a missing part is left untouched and returns the y it was given, so the next
    // block moves up into its place.
    if (!label || !field || !button) return y;
    place(*label, kLeft, y);
    const double fieldHeight = field->frame().height() + (isTallScreen() ? kTallExtra : 0);
    place(*field, kLeft, bottomOf(*label) + kSpacing, width - kFieldInset, fieldHeight);
    field->setText(RuntimeSettings::chosenUserAgent());
    field->layer()->setBorderWidth(kBorderWidth);
    field->layer()->setBorderColor(kBorderColor);
    field->layer()->setCornerRadius(kBorderCornerRadius);
    place(*button, kLeft, bottomOf(*field) + kSpacing);
    // The button keeps this closure and the controller keeps the button's view, so a strong
    // reference would hold the controller alive in a circle. sharedFromThis also requires that a
    // shared pointer already owns the controller, which rules out calling this from the
    // constructor.
    std::weak_ptr<SelectAPIVC> weak = std::static_pointer_cast<SelectAPIVC>(sharedFromThis());
    button->addTarget(this, [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->useUserAgentButtonPressed(sender);
    }, ui::ControlEvent::TouchUpInside);
    return bottomOf(*button);
}

// Lays out the address and the receiver block alike; the member function pointer is what makes
// each storing button save its own value. As above, one missing part skips the whole block.
double SelectAPIVC::layoutPickerBlock(const PickerBlock& block, double y, void (SelectAPIVC::*action)(ui::Control&)) {
    if (!block.label || !block.field || !block.button || !block.picker || !block.choose) return y;
    const double width = ui::Screen::main()->bounds().width();
    const bool tall = isTallScreen();
    becomeDelegateOf(*block.picker);
    place(*block.label, kLeft, y + kSpacing + (tall ? kTallExtra : 0));
    place(*block.field, kLeft, bottomOf(*block.label) + kSpacing, width - kFieldInset);
    becomeDelegateOf(*block.field);
    place(*block.button, kLeft, bottomOf(*block.field) + kSpacing);
    std::weak_ptr<SelectAPIVC> weak = std::static_pointer_cast<SelectAPIVC>(sharedFromThis());
    block.button->addTarget(this, [weak, action](ui::Control& sender) {
        if (auto self = weak.lock()) ((*self).*action)(sender);
    }, ui::ControlEvent::TouchUpInside);
    // The picker begins right at the button's lower edge, with no spacing between them.
    place(*block.picker, kLeft, bottomOf(*block.button), width - kPickerInset, tall ? kTallPickerHeight : kPickerHeight);
    const gfx::Rect pickerFrame = block.picker->frame();
    const gfx::Rect chooseFrame = block.choose->frame();
    // Centres the button on the picker's height: a picker from 200 to 360 has its middle at 280,
    // so a button 30 high starts at 265. The right margin is measured from the button's present
    // width.
    place(*block.choose, width - kChooseRightMargin - chooseFrame.width(),
          pickerFrame.midY() - chooseFrame.height() / 2);
    return bottomOf(*block.picker);
}

// The return key only puts the keyboard away. Nothing is stored when editing ends, so the storing
// button remains the one way to save the text.
void SelectAPIVC::becomeDelegateOf(ui::TextField& field) {
    field.should_return = [](ui::TextField& f) {
        f.resignFirstResponder();
        return true;
    };
    field.should_end_editing = [](ui::TextField&) { return true; };
    field.did_end_editing = [](ui::TextField&) {};
}

// Tells the pickers apart by address, which lets both use the same callbacks. The result points
// into this controller, so a caller must keep the controller alive while using it; an unknown
// picker gives null.
const base::Value* SelectAPIVC::listOf(const ui::PickerView& picker) const {
    if (&picker == endPointPicker().get()) return &availableAddresses_;
    if (&picker == chromecastPicker().get()) return &availableReceivers_;
    return nullptr;
}

// The callbacks hold the controller weakly and lock it for the length of each call. Once it is
// gone, the picker has no rows and its texts are empty.
void SelectAPIVC::becomeDelegateOf(ui::PickerView& picker) {
    std::weak_ptr<SelectAPIVC> weak = std::static_pointer_cast<SelectAPIVC>(sharedFromThis());
    picker.number_of_components = [](ui::PickerView&) -> long { return 1; };
    picker.number_of_rows_in_component = [weak](ui::PickerView& p, long) -> long {
        auto self = weak.lock();
        const base::Value* list = self ? self->listOf(p) : nullptr;
        return list ? long(list->size()) : 0;
    };
    picker.title_for_row = [weak](ui::PickerView& p, long row, long) -> std::optional<std::string> {
        auto self = weak.lock();
        const base::Value* list = self ? self->listOf(p) : nullptr;
        return list ? entryAt(*list, row).value_or("") : "";
    };
    picker.view_for_row = [weak](ui::PickerView& p, long row, long,
                                 std::shared_ptr<ui::View> reusing) -> std::shared_ptr<ui::View> {
        // The cast also gives null when there is no view to reuse, so both cases lead to a new
        // label.
        auto label = std::dynamic_pointer_cast<ui::Label>(reusing);
        if (!label) {
            label = ui::View::make<ui::Label>(gfx::Rect{});
            // The named font may be unavailable; the system font of the same size then takes its
            // place.
            if (auto font = gfx::Font::named(kPickerFontName, kPickerFontSize))
                label->setFont(*font);
            else
                label->setFont(gfx::Font::systemFont(kPickerFontSize));
        }
        auto self = weak.lock();
        const base::Value* list = self ? self->listOf(p) : nullptr;
        // The text is set on reused labels too, as they still carry the text of an earlier row.
        label->setText(list ? entryAt(*list, row).value_or("") : "");
        return label;
    };
}

// Copies the picked address into the field, where it can still be edited, and stores nothing yet.
// With no valid row selected the field keeps its text.
void SelectAPIVC::onChooseEP(ui::Control&) {
    auto picker = endPointPicker();
    auto field = selectedAddressTextField();
    if (!picker || !field) return;
    if (auto entry = entryAt(availableAddresses_, picker->selectedRowInComponent(0))) field->setText(*entry);
}

void SelectAPIVC::onChooseCC(ui::Control&) {
    auto picker = chromecastPicker();
    auto field = selectedChromecastTextField();
    if (!picker || !field) return;
    // Drops what follows the id in the entry; an entry shorter than kReceiverIdLength is taken
    // whole.
    if (auto entry = entryAt(availableReceivers_, picker->selectedRowInComponent(0)))
        field->setText(entry->substr(0, kReceiverIdLength));
}

void SelectAPIVC::useUserAgentButtonPressed(ui::Control&) {
    auto field = userAgentField();
    if (!field) return;
    // An empty text keeps the stored User-Agent.
    if (!field->text().empty()) RuntimeSettings::userAgentChosen(field->text());
    field->resignFirstResponder();
}

// Hands over whatever the field holds, whether picked or typed by hand, then puts the keyboard
// away.
void SelectAPIVC::useSelectedButtonPressed(ui::Control&) {
    auto field = selectedAddressTextField();
    if (!field) return;
    RuntimeSettings::serverAddressChosen(field->text());
    field->resignFirstResponder();
}

void SelectAPIVC::useChromeCastReceiverButtonPressed(ui::Control&) {
    auto field = selectedChromecastTextField();
    if (!field) return;
    RuntimeSettings::chromecastReceiverChosen(field->text());
    field->resignFirstResponder();
}

// The button stays disabled while the request runs, so a second tap cannot start another one. It
// is enabled again only by the completion, which comes before the error check so that success and
// failure both restore it.
void SelectAPIVC::openOlderProgramPage(ui::Control&) {
    auto button = olderProgramPageButton();
    if (button) button->setEnabled(false);
    // The screen may be closed before the answer arrives; the weak reference lets the button go in
    // the meantime.
    std::weak_ptr<ui::Button> weakButton = button;
    OlderProgramPages::openNewestEpisodeOfSeries(kOlderPagesSeriesId, [weakButton](const base::ErrorPtr& error) {
        if (auto b = weakButton.lock()) b->setEnabled(true);
        if (!error) return;
        auto alert = ui::AlertController::withTitle(std::string("Feil"), error->localizedDescription(),
                                                    ui::AlertControllerStyle::Alert);
        alert->addAction(ui::AlertAction::withTitle("OK", ui::AlertActionStyle::Cancel));
        // The root controller presents the alert, so it does not depend on this screen still being
        // there.
        RootViewController::shared()->presentViewController(alert, true, {});
    });
}

// A touch outside the text inputs puts the keyboard away. Only direct subviews are searched, so an
// input nested deeper in the view would keep its focus.
void SelectAPIVC::touchesBegan(const std::vector<std::shared_ptr<ui::Touch>>& touches) {
    for (const auto& subview : view()->subviews())
        if ((dynamic_cast<ui::TextField*>(subview.get()) || dynamic_cast<ui::TextView*>(subview.get())) &&
            subview->isFirstResponder())
            subview->resignFirstResponder();
    ui::ViewController::touchesBegan(touches);
}

}  // namespace radio
