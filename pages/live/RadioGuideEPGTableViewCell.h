#pragma once

#include "ui/TableViewCell.h"

#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace radio {

class YoxLabelRegular;
class YoxLabelSemiBold;

// One row of the radio guide, laid out in its interface file. The guide's
// row decoration sets everything a row shows; the cell itself only turns the
// selection highlight off and puts its elements back into a neutral state
// when the table hands it out again.
class RadioGuideEPGTableViewCell : public ui::TableViewCell {
    UI_VIEW_CLASS(RadioGuideEPGTableViewCell)
public:
    static constexpr const char* kTextColor = "#333333";

    std::shared_ptr<ui::Button> playButton() const { return playButton_.lock(); }
    std::shared_ptr<ui::ImageView> iconClock() const { return iconClock_.lock(); }
    std::shared_ptr<ui::ImageView> accessoryViewWhite() const { return accessoryViewWhite_.lock(); }
    std::shared_ptr<ui::ImageView> hatchingLines() const { return hatchingLines_.lock(); }
    std::shared_ptr<ui::ImageView> backgroundImage() const { return backgroundImage_.lock(); }
    std::shared_ptr<ui::ImageView> accessoryViewBlack() const { return accessoryViewBlack_.lock(); }
    std::shared_ptr<ui::View> separator() const { return separator_.lock(); }
    std::shared_ptr<ui::ImageView> iconPlay() const { return iconPlay_.lock(); }
    std::shared_ptr<YoxLabelRegular> title() const { return title_.lock(); }
    std::shared_ptr<ui::Label> programIDLabel() const { return programIDLabel_.lock(); }
    std::shared_ptr<ui::View> containerView() const { return containerView_.lock(); }
    std::shared_ptr<ui::View> alphaView() const { return alphaView_.lock(); }
    std::shared_ptr<ui::ImageView> arcView() const { return arcView_.lock(); }
    std::shared_ptr<YoxLabelSemiBold> sectionTitle() const { return sectionTitle_.lock(); }
    std::shared_ptr<YoxLabelSemiBold> timeStamp() const { return timeStamp_.lock(); }

    // No selection highlight.
    void awakeFromNib() override;
    // Texts in the plain colour, the black accessory mark, no hatching, the
    // play button enabled and shown without a handler; and, so that a plain
    // row never keeps the look of a grouped or dimmed one, the interface
    // file's background, separator and time alpha, and no picture loading.
    void prepareForReuse() override;

private:
    std::weak_ptr<ui::Button> playButton_;
    std::weak_ptr<ui::ImageView> iconClock_;
    std::weak_ptr<ui::ImageView> accessoryViewWhite_;
    std::weak_ptr<ui::ImageView> hatchingLines_;
    std::weak_ptr<ui::ImageView> backgroundImage_;
    std::weak_ptr<ui::ImageView> accessoryViewBlack_;
    std::weak_ptr<ui::View> separator_;
    std::weak_ptr<ui::ImageView> iconPlay_;
    std::weak_ptr<YoxLabelRegular> title_;
    std::weak_ptr<ui::Label> programIDLabel_;
    std::weak_ptr<ui::View> containerView_;
    std::weak_ptr<ui::View> alphaView_;
    std::weak_ptr<ui::ImageView> arcView_;
    std::weak_ptr<YoxLabelSemiBold> sectionTitle_;
    std::weak_ptr<YoxLabelSemiBold> timeStamp_;
    // What the interface file gave the elements the decoration changes only
    // for some rows.
    std::optional<gfx::Color> containerBackground_;
    bool separatorHidden_ = false;
    double timeStampAlpha_ = 1.0;
};

}  // namespace radio
