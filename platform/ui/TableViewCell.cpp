#include "ui/TableViewCell.h"

#include "ui/InterfaceValues.h"

namespace ui {

UI_DEFINE_VIEW_CLASS(TableViewCell, View,
    cls.property<TableViewCell>("reuseIdentifier", [](TableViewCell& c, const base::Value& v) -> base::ErrorPtr {
        auto s = v.string();
        if (!s) return InterfaceValues::badValue("reuseIdentifier", v);
        c.setReuseIdentifier(*s);
        return nullptr;
    });
)

TableViewCell::TableViewCell() : contentView_(View::make()) {
    contentView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(contentView_);
}

void TableViewCell::layoutSubviews() {
    View::layoutSubviews();
    contentView_->setFrame(bounds());
}

}  // namespace ui
