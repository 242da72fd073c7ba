/*
 * Builds one recent-search row from its nib and hands a press on the covering button to the
 * caller's block. The label shows the query while VoiceOver meets only the button, which carries
 * the query as its value.
 */
#include "pages/programs/SearchHistoryEntryView.h"

#include "base/Bundle.h"
#include "gfx/ImageContext.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(SearchHistoryEntryView, ComponentView,
    cls.connections()
        .outlet("title", &SearchHistoryEntryView::title_)
        .outlet("button", &SearchHistoryEntryView::button_)
        .action("press", &SearchHistoryEntryView::press);
)

std::shared_ptr<SearchHistoryEntryView> SearchHistoryEntryView::viewWithTitle(const std::string& query,
                                                                           std::function<void()> pressBlock) {
    auto view = ComponentView::view<SearchHistoryEntryView>();
    if (auto label = view->title()) {
        label->setText(query);
        // The button lies over the label and already speaks the query, so a second element would
        // read it twice.
        label->setIsAccessibilityElement(false);
    }
    if (auto button = view->button()) {
        button->setAccessibilityLabel(base::Bundle::main()->localizedString(kAccessibilityKey));
        // The query is the entry's value: VoiceOver reads which search it is.
        button->setAccessibilityValue(query);
        const gfx::Rect area(0, 0, button->frame().width(), button->frame().height());
        button->setBackgroundImage(imageWithColor(gfx::Color(0, 0, 0, 0), area), ui::ControlState::Normal);
        button->setBackgroundImage(imageWithColor(gfx::Color(0, 0, 0, kHighlightAlpha), area),
                                   ui::ControlState::Highlighted);
    }
    view->pressedBlock = std::move(pressBlock);
    return view;
}

// Only the size of the rectangle counts, as its origin is dropped: one at (5, 5) measuring 10 by
// 20 gives a fully filled 10 by 20 image.
gfx::ImagePtr SearchHistoryEntryView::imageWithColor(const gfx::Color& color, const gfx::Rect& rect) {
    gfx::ImageContext context(rect.size, false, ui::Screen::main()->scale());
    context.setFillColor(color);
    context.fillRect(gfx::Rect(0, 0, rect.width(), rect.height()));
    return context.image();
}

void SearchHistoryEntryView::press(ui::Control&) {
    if (pressedBlock) pressedBlock();
}

}  // namespace radio
