#include "uikit/NibLoadable.h"

#include "base/SystemConsole.h"
#include "ui/InterfaceFile.h"
#include "uikit/ComponentView.h"

namespace radio {

std::shared_ptr<ui::View> NibLoadable::loadFromNib(const ui::ViewClass& cls) {
    // The class itself owns the file: it takes no connections of its own.
    auto result = ui::InterfaceFile::load(ComponentView::nibNameForClassName(cls.name()));
    if (!result.ok()) {
        base::SystemConsole::log(result.error->description());
        return nullptr;
    }
    return result.first();
}

}  // namespace radio
