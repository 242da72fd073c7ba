#pragma once

#include "ui/View.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Label;

// The side index of a table: its section index titles in a column along
// the right edge, in the table's index colours. A touch on a title tells
// the table which one it was. Each title is found by the identifier
// "index <title>" (what a test or the console taps); VoiceOver does not
// read them.
class TableViewIndex : public View {
    UI_VIEW_CLASS(TableViewIndex)
public:
    static constexpr double kWidth = 15;
    static constexpr double kFontSize = 10;

    void setTitles(const std::vector<std::string>& titles);
    const std::vector<std::string>& titles() const { return titles_; }
    // The titles' colour; the platform's blue unless set.
    void setTitleColor(std::optional<gfx::Color> color);
    std::function<void(std::size_t index)> on_touch;

    void layoutSubviews() override;
    void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches) override {}

private:
    void touchAt(const std::vector<std::shared_ptr<Touch>>& touches);
    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<Label>> labels_;
    std::optional<gfx::Color> titleColor_;
};

}  // namespace ui
