#pragma once

#include "base/NotificationCenter.h"
#include "gfx/Image.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
class ScrollView;
class View;
}  // namespace ui

namespace radio {

class CategoryDO;
class CategoryRowView;

// The overlay on which the listener chooses the all-programmes list's
// category: over a snapshot of the screen behind it, all categories first,
// the service's categories, and below a divider the channels of the
// edition, the current choice in bold. A choice (or the close button) tells
// the owner, takes a new snapshot of the screen behind, fades out and asks
// the owner to dismiss it; whatever is tapped meanwhile, that happens once.
class SelectCategoryViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(SelectCategoryViewController)
public:
    static constexpr double kFadeDuration = 0.5;
    static constexpr double kWhiteBackgroundAlpha = 0.95;
    static constexpr float kBottomMargin = 122.0f;
    static constexpr const char* kAllItemsId = "alle-kategorier";
    static constexpr const char* kAllItemsName = "Alle kategorier";
    static constexpr const char* kDividerNib = "SelectCategoryDivider";

    using SelectionChanged = std::function<void(const std::shared_ptr<CategoryDO>& category)>;

    static std::shared_ptr<SelectCategoryViewController> initWithBackground(std::shared_ptr<ui::View> background,
                                                                            SelectionChanged selectionChangedBlock,
                                                                            std::function<void()> dismissBlock,
                                                                            std::shared_ptr<CategoryDO> selectedCategory);
    // A new record each call: every programme, whatever the category.
    static std::shared_ptr<CategoryDO> allItemsCategory();
    // New records each call: the edition's channels as categories (none in
    // the second edition).
    std::vector<std::shared_ptr<CategoryDO>> channelCategories() const;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void categoriesUpdated(const base::Notification& notification);
    // The rows: one per category, the divider, one per channel.
    void render();
    // The row at the index (in categoryViews order) becomes the choice; the picker leaves.
    void selectedItem(long index);
    // Tells the owner, refreshes the background and fades out; once.
    void exit(ui::Control* sender);
    void categoryChanged();
    // The background holder shows only the view.
    void updateBg(const std::shared_ptr<ui::View>& view);
    static double pageWidth();
    // The view's hierarchy drawn into an image of its size.
    static gfx::ImagePtr convertViewToImage(ui::View& view);

    const std::vector<std::shared_ptr<CategoryDO>>& categories() const { return categories_; }
    const std::vector<std::shared_ptr<CategoryRowView>>& categoryViews() const { return categoryViews_; }
    const std::shared_ptr<CategoryDO>& selectedCategory() const { return selectedCategory_; }
    const std::shared_ptr<ui::View>& bg() const { return bg_; }
    bool isExiting() const { return exiting_; }

    std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_.lock(); }
    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<ui::View> whiteBackground() const { return whiteBackground_.lock(); }
    std::shared_ptr<ui::View> bgContainer() const { return bgContainer_.lock(); }
    std::shared_ptr<ui::ImageView> topLine() const { return topLine_.lock(); }
    std::shared_ptr<ui::Button> exitButton() const { return exitButton_.lock(); }
    std::shared_ptr<ui::ImageView> blurImage() const { return blurImage_.lock(); }

    SelectionChanged selectionChangedBlock;
    std::function<void()> dismissBlock;

private:
    void exitPressed(ui::Control& sender) { exit(&sender); }
    // The rows' scroll view, the rule and the close button fade in.
    void fadeInChoices();
    std::weak_ptr<SelectCategoryViewController> weakSelf();

    std::weak_ptr<ui::ScrollView> scrollView_;
    std::weak_ptr<ui::Label> titleLabel_;
    std::weak_ptr<ui::View> whiteBackground_;
    std::weak_ptr<ui::View> bgContainer_;
    std::weak_ptr<ui::ImageView> topLine_;
    std::weak_ptr<ui::Button> exitButton_;
    std::weak_ptr<ui::ImageView> blurImage_;
    std::shared_ptr<ui::View> bg_;
    std::vector<std::shared_ptr<CategoryDO>> categories_;
    std::vector<std::shared_ptr<CategoryRowView>> categoryViews_;
    std::shared_ptr<CategoryDO> selectedCategory_;
    base::ObserverToken categoriesToken_;
    bool exiting_ = false;
};

}  // namespace radio
