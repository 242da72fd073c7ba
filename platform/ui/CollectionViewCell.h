#pragma once

#include "ui/View.h"

#include <string>

namespace ui {

// One item of a collection view; what it shows lives in its content view.
class CollectionViewCell : public View {
    UI_VIEW_CLASS(CollectionViewCell)
public:
    CollectionViewCell();

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string r) { reuseIdentifier_ = std::move(r); }
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> v);
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> v);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool s);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool h);
    // Called when the collection view hands the cell out again.
    virtual void prepareForReuse() {}

    View& subviewContainer() override { return *contentView_; }
    void layoutSubviews() override;

private:
    void updateSelectionLook();
    std::shared_ptr<View> contentView_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace ui
