#pragma once

#include "uikit/ComponentView.h"

#include <memory>
#include <vector>

namespace ui {
class Label;
}

namespace radio {

class ContributorDO;
class ProgramDO;

// One text block of the programme details page: the programme's text (its
// description, where it can be heard, when it was and will be sent, its
// series, title and duration) or its contributors, in the edition's regular
// and bold faces.
class ProgramInfoTextView : public ComponentView {
    UI_VIEW_CLASS(ProgramInfoTextView)
public:
    static constexpr float kProgramLineSpacing = 1.2f;
    static constexpr float kContributorsLineSpacing = 1.3f;
    static constexpr double kBottomMargin = 20;
    static constexpr const char* kGeoBlocked = "Norge";
    static constexpr const char* kWorldwide = "Verden";

    static std::shared_ptr<ProgramInfoTextView> viewWithProgram(const std::shared_ptr<ProgramDO>& program);
    static std::shared_ptr<ProgramInfoTextView> viewWithContributors(
        const std::vector<std::shared_ptr<ContributorDO>>& contributors);

    void setupWithProgram(const std::shared_ptr<ProgramDO>& program);
    void setupWithContributors(const std::vector<std::shared_ptr<ContributorDO>>& contributors);
    // The label as tall as its text; the view ends 20 points below it.
    void fixText();

    // The description the page shows: the long one when it has text, else
    // the short one; none when neither is there.
    static std::optional<std::string> descriptionOf(const ProgramDO& program);

    std::shared_ptr<ui::Label> label() const { return label_.lock(); }

private:
    static std::shared_ptr<ProgramInfoTextView> make();
    std::weak_ptr<ui::Label> label_;
};

}  // namespace radio
