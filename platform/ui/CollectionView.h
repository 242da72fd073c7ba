#pragma once

#include "ui/CellReuseQueue.h"
#include "ui/CollectionViewCell.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/IndexPath.h"
#include "ui/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace base {
class Bundle;
}

namespace ui {

enum class CollectionViewScrollPosition { None, Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };

// A scroll view of items in sections, placed by a flow layout. As with
// tables, counts and sizes are asked for by reloadData, cells when their
// items come into view, and cells go back to a pool by reuse identifier.
class CollectionView : public ScrollView {
    UI_VIEW_CLASS(CollectionView)
public:
    CollectionView();
    ~CollectionView() override;
    static std::shared_ptr<CollectionView> withLayout(const gfx::Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout);

    const std::shared_ptr<CollectionViewFlowLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool a) { allowsMultipleSelection_ = a; }
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> v);

    void registerClass(const ViewClass& cellClass, const std::string& identifier);
    template <class T>
    void registerClass(const std::string& identifier) {
        registerClass(T::viewClass(), identifier);
    }
    void registerNib(const std::string& interfaceFile, const std::string& identifier,
                     std::shared_ptr<base::Bundle> bundle = nullptr);
    // A pooled cell (after prepareForReuse) or a new registered one; an
    // unregistered identifier is a console line and none.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier, IndexPath indexPath);
    // The same as the class asked for: a cell of another class under the
    // identifier is a console line and none.
    template <class T>
    std::shared_ptr<T> dequeueReusableCell(const std::string& identifier, IndexPath indexPath) {
        auto cell = dequeueReusableCell(identifier, indexPath);
        auto typed = std::dynamic_pointer_cast<T>(cell);
        if (cell && !typed) wrongCellClass(*cell, T::viewClass(), identifier);
        return typed;
    }

    void reloadData();
    long numberOfSections();
    long numberOfItemsInSection(long section);
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(IndexPath indexPath);
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell);
    std::optional<IndexPath> indexPathForItemAtPoint(gfx::Point p);
    // The item's frame in the content.
    gfx::Rect frameForItemAtIndexPath(IndexPath indexPath);
    void scrollToItemAtIndexPath(IndexPath indexPath, CollectionViewScrollPosition position, bool animated);

    std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
    void selectItemAtIndexPath(std::optional<IndexPath> indexPath, bool animated, CollectionViewScrollPosition position);
    void deselectItemAtIndexPath(IndexPath indexPath, bool animated);
    // A tap on the item by the user (tests and the console).
    void userSelectItem(IndexPath indexPath);

    // The data source.
    std::function<long(CollectionView&)> number_of_sections;
    std::function<long(CollectionView&, long section)> number_of_items_in_section;
    std::function<std::shared_ptr<CollectionViewCell>(CollectionView&, IndexPath)> cell_for_item;
    // The flow layout's delegate; unset, the layout's own values.
    std::function<gfx::Size(CollectionView&, IndexPath)> size_for_item;
    std::function<gfx::EdgeInsets(CollectionView&, long section)> inset_for_section;
    std::function<double(CollectionView&, long section)> minimum_line_spacing_for_section;
    std::function<double(CollectionView&, long section)> minimum_interitem_spacing_for_section;
    // The delegate.
    std::function<void(CollectionView&, CollectionViewCell&, IndexPath)> will_display_cell;
    std::function<void(CollectionView&, CollectionViewCell&, IndexPath)> did_end_displaying_cell;
    std::function<bool(CollectionView&, IndexPath)> should_select_item;
    std::function<void(CollectionView&, IndexPath)> did_select_item;
    std::function<void(CollectionView&, IndexPath)> did_deselect_item;

    void layoutSubviews() override;
    void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches) override {}
    void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesCancelled(const std::vector<std::shared_ptr<Touch>>& touches) override;

protected:
    void contentOffsetDidChange() override;

private:
    void computeLayout();
    void ensureLayout();
    void updateVisibleCells();
    void recycle(const std::shared_ptr<CollectionViewCell>& cell, IndexPath ip);
    void recycleAll();
    std::shared_ptr<CollectionViewCell> makeCell(const std::string& identifier);
    void wrongCellClass(const CollectionViewCell& cell, const ViewClass& wanted, const std::string& identifier);
    CollectionViewCell* cellUnder(const Touch& touch);

    std::shared_ptr<CollectionViewFlowLayout> layout_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    std::shared_ptr<View> backgroundView_;
    CellReuseQueue<CollectionViewCell> reuse_;
    std::vector<std::vector<gfx::Rect>> frames_;
    bool layoutDirty_ = true;
    gfx::Size layoutBounds_;
    bool updatingCells_ = false;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> cells_;
    std::set<IndexPath> selected_;
    std::weak_ptr<CollectionViewCell> touchedCell_;
};

}  // namespace ui
