#pragma once

#include "ui/View.h"

#include <string>

namespace ui {

class Label;
class ImageView;

enum class CellSelectionStyle { None, Blue, Gray, Default };
enum class CellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class CellStyle { Default, Value1, Value2, Subtitle };

// One row of a table: what it shows lives in its content view, which fills
// it (less the accessory at the right). Subviews an interface file gives a
// cell go into the content view, so a view there finds its cell as its
// superview's superview. The selected background shows behind the content
// while the cell is selected or highlighted.
class TableViewCell : public View {
    UI_VIEW_CLASS(TableViewCell)
public:
    static constexpr double kAccessoryWidth = 20;
    static constexpr double kAccessoryMargin = 15;
    static constexpr double kSeparatorInset = 15;

    TableViewCell();
    static std::shared_ptr<TableViewCell> withStyle(CellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string r) { reuseIdentifier_ = std::move(r); }
    CellStyle cellStyle() const { return style_; }
    CellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(CellSelectionStyle s) { selectionStyle_ = s; }
    CellAccessoryType accessoryType() const { return accessory_; }
    void setAccessoryType(CellAccessoryType a);
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> v);
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> v);
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> v);
    // The labels and the image view of the platform's cell styles, made on
    // first use in the content view. The image stands at the left, the
    // labels after it.
    const std::shared_ptr<Label>& textLabel();
    const std::shared_ptr<Label>& detailTextLabel();
    const std::shared_ptr<ImageView>& imageView();

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    // Called when the table hands the cell out again.
    virtual void prepareForReuse() {}

    View& subviewContainer() override { return *contentView_; }
    void layoutSubviews() override;
    // The separator line its table asks for, along the bottom.
    void draw(gfx::ImageContext& context, const gfx::Rect& rect) override;

private:
    friend class TableView;
    void setSeparator(std::optional<gfx::Color> color);
    std::optional<gfx::Color> separator_;
    void updateSelectionLook();
    std::shared_ptr<View> contentView_;
    std::string reuseIdentifier_;
    CellStyle style_ = CellStyle::Default;
    CellSelectionStyle selectionStyle_ = CellSelectionStyle::Default;
    CellAccessoryType accessory_ = CellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace ui
