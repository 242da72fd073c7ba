// Interface files: loaded without an owner, then laid out, measured and
// printed as the console prints a screen.
#include "FuzzTarget.h"

#include "ui/InterfaceFile.h"
#include "ui/View.h"
#include "ui/ViewTree.h"

#include <functional>
#include <string_view>

RADIO_FUZZ_TARGET(interfaceFile) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto result = ui::InterfaceFile::loadText(text, nullptr, "fuzz");
    RADIO_FUZZ_REQUIRE(result.ok() != (result.error != nullptr), "views or an error");
    std::function<void(ui::View&)> visit = [&](ui::View& v) {
        v.layoutIfNeeded();
        v.sizeThatFits({320, 480});
        v.intrinsicContentSize();
        v.convertPoint({1, 1}, nullptr);
        for (const auto& s : v.subviews()) visit(*s);
    };
    for (const auto& view : result.topLevelObjects) {
        ui::ViewTree::describe(*view);
        view->setFrame(gfx::Rect(0, 0, 375, 667));
        visit(*view);
        ui::ViewTree::describe(*view);
    }
    return 0;
}
