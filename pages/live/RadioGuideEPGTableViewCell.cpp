/*
 * Keeps one guide row reusable. awakeFromNib records the look the interface file gave the
 * container, the separator and the time; prepareForReuse writes those values back and resets what
 * RadioGuideTableViewController::decorateCell changes for single rows. The decoration relies on
 * this, since it sets several of these properties for certain kinds of row and never back again.
 */
#include "pages/live/RadioGuideEPGTableViewCell.h"

#include "uikit/AsyncLoading.h"
#include "uikit/HexColor.h"
#include "uikit/YoxLabel.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(RadioGuideEPGTableViewCell, ui::TableViewCell,
    cls.connections()
        .outlet("playButton", &RadioGuideEPGTableViewCell::playButton_)
        .outlet("iconClock", &RadioGuideEPGTableViewCell::iconClock_)
        .outlet("accessoryViewWhite", &RadioGuideEPGTableViewCell::accessoryViewWhite_)
        .outlet("hatchingLines", &RadioGuideEPGTableViewCell::hatchingLines_)
        .outlet("backgroundImage", &RadioGuideEPGTableViewCell::backgroundImage_)
        .outlet("accessoryViewBlack", &RadioGuideEPGTableViewCell::accessoryViewBlack_)
        .outlet("separator", &RadioGuideEPGTableViewCell::separator_)
        .outlet("iconPlay", &RadioGuideEPGTableViewCell::iconPlay_)
        .outlet("title", &RadioGuideEPGTableViewCell::title_)
        .outlet("programIDLabel", &RadioGuideEPGTableViewCell::programIDLabel_)
        .outlet("containerView", &RadioGuideEPGTableViewCell::containerView_)
        .outlet("alphaView", &RadioGuideEPGTableViewCell::alphaView_)
        .outlet("arcView", &RadioGuideEPGTableViewCell::arcView_)
        .outlet("sectionTitle", &RadioGuideEPGTableViewCell::sectionTitle_)
        .outlet("timeStamp", &RadioGuideEPGTableViewCell::timeStamp_);
)

void RadioGuideEPGTableViewCell::awakeFromNib() {
    ui::TableViewCell::awakeFromNib();
    setSelectionStyle(ui::CellSelectionStyle::None);
    // Recorded here because the outlets are connected by now and no decoration has touched them
    // yet; read later, the values could be those of a grouped or dimmed row.
    if (auto container = containerView()) containerBackground_ = container->backgroundColor();
    if (auto line = separator()) separatorHidden_ = line->isHidden();
    if (auto time = timeStamp()) timeStampAlpha_ = time->alpha();
}

// The base class resets first, so the values below have the last word.
void RadioGuideEPGTableViewCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    const gfx::Color text = HexColor::initWithHexString(kTextColor);
    if (auto label = title()) label->setTextColor(text);
    if (auto label = timeStamp()) label->setTextColor(text);
    if (auto label = sectionTitle()) label->setTextColor(text);
    if (auto label = programIDLabel()) label->setTextColor(gfx::Color(0, 0, 0, 1));
    // The title rests at 0.6; decorateCell raises it to 1.0 for the row on air and for rows whose
    // play button stays visible.
    if (auto label = title()) label->setAlpha(0.6);
    if (auto mark = accessoryViewWhite()) mark->setAlpha(1.0);
    if (auto mark = accessoryViewBlack()) mark->setAlpha(1.0);
    if (auto mark = accessoryViewBlack()) mark->setHidden(false);
    if (auto mark = accessoryViewWhite()) mark->setHidden(true);
    // The label is hidden but still used: decorateCell stores the programme id in its text and
    // playTapped reads it back.
    if (auto label = programIDLabel()) label->setHidden(true);
    if (auto lines = hatchingLines()) lines->setHidden(true);
    if (auto button = playButton()) {
        // A null target removes the handlers of all targets. decorateCell adds a new one for each
        // row it fills, so one left behind would also play the row this cell showed before.
        button->removeTarget(nullptr, ui::ControlEvent::TouchUpInside);
        button->setEnabled(true);
        button->setHidden(false);
    }
    // A plain row restores what only grouped and dimmed rows change, and a
    // picture still on its way for the last row never lands on this one.
    if (auto container = containerView()) container->setBackgroundColor(containerBackground_);
    if (auto line = separator()) line->setHidden(separatorHidden_);
    if (auto time = timeStamp()) time->setAlpha(timeStampAlpha_);
    if (auto image = backgroundImage()) {
        // Cancelled before the picture is cleared, so that a late load cannot put it back.
        AsyncLoading::cancelImageLoad(*image);
        image->setImage(nullptr);
    }
}

}  // namespace radio
