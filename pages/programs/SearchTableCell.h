#pragma once

#include "ui/TableViewCell.h"

#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace radio {

// A hit row of the search results: the hit's picture under a darkening
// layer, its titles (in the plain pair of labels, or beside the play button
// in the other pair), a play button with a listening arc for playable hits
// that are not series, a not-available label for hits that cannot be
// played, and an arrow for hits that open. The search screen fills it.
class SearchTableCell : public ui::TableViewCell {
    UI_VIEW_CLASS(SearchTableCell)
public:
    static constexpr const char* kReuseIdentifier = "SearchTableCell";
    static constexpr double kRowHeight = 170;

    std::shared_ptr<ui::ImageView> responseHitImage() const { return responseHitImage_.lock(); }
    std::shared_ptr<ui::ImageView> arcView() const { return arcView_.lock(); }
    std::shared_ptr<ui::Button> playButton() const { return playButton_.lock(); }
    std::shared_ptr<ui::View> darkView() const { return darkView_.lock(); }
    std::shared_ptr<ui::Label> noLongerAvailableLabel() const { return noLongerAvailableLabel_.lock(); }
    std::shared_ptr<ui::Label> titleWithPlayLabel() const { return titleWithPlayLabel_.lock(); }
    std::shared_ptr<ui::Label> descriptionWithPlayLabel() const { return descriptionWithPlayLabel_.lock(); }
    std::shared_ptr<ui::Label> descriptionLabel() const { return descriptionLabel_.lock(); }
    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<ui::ImageView> playImage() const { return playImage_.lock(); }
    std::shared_ptr<ui::ImageView> arrowImage() const { return arrowImage_.lock(); }

    // The picture goes, and one still loading for the hit shown before
    // never lands here.
    void prepareForReuse() override;

private:
    std::weak_ptr<ui::ImageView> responseHitImage_;
    std::weak_ptr<ui::ImageView> arcView_;
    std::weak_ptr<ui::Button> playButton_;
    std::weak_ptr<ui::View> darkView_;
    std::weak_ptr<ui::Label> noLongerAvailableLabel_;
    std::weak_ptr<ui::Label> titleWithPlayLabel_;
    std::weak_ptr<ui::Label> descriptionWithPlayLabel_;
    std::weak_ptr<ui::Label> descriptionLabel_;
    std::weak_ptr<ui::Label> titleLabel_;
    std::weak_ptr<ui::ImageView> playImage_;
    std::weak_ptr<ui::ImageView> arrowImage_;
};

}  // namespace radio
