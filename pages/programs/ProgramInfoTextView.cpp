/*
 * Fills one label with a run of regular and bold pieces, either a programme's facts or a list of
 * contributors. The two factory methods load the view and hand over to the matching setup method,
 * which clears the label, appends the pieces in reading order and then sets the line spacing. The
 * label's frame is left alone until fixText is called, which has to come after the text is in
 * place and the label has its final width.
 */
#include "pages/programs/ProgramInfoTextView.h"

#include "core/ContributorDO.h"
#include "core/ISO8601DurationHelper.h"
#include "core/ProgramDO.h"
#include "core/ProgramTransmissionDO.h"
#include "core/UsageRightsDO.h"
#include "core/YoxDateFormatter.h"
#include "uikit/SimpleAttributed.h"

#include "base/Bundle.h"
#include "ui/Label.h"

#include <algorithm>

namespace radio {

// The outlet is held weakly and the view tree keeps the label alive, so label() can give null and
// each method that uses it checks first.
UI_DEFINE_VIEW_CLASS(ProgramInfoTextView, ComponentView,
    cls.connections().outlet("label", &ProgramInfoTextView::label_);
)

namespace {
std::string localized(const std::string& key) { return base::Bundle::main()->localizedString(key); }
}  // namespace

std::shared_ptr<ProgramInfoTextView> ProgramInfoTextView::make() {
    // The label is a plain one: the text is all runs in the edition's faces,
    // which the appearance of the label family would flatten into one face
    // when the page enters the window. With larger fonts on, its first run
    // takes 1.2 times the file's size and the later runs that of the first
    // (SimpleAttributed), so the label's own font stays as the file has it.
    return ComponentView::view<ProgramInfoTextView>();
}

std::shared_ptr<ProgramInfoTextView> ProgramInfoTextView::viewWithProgram(const std::shared_ptr<ProgramDO>& program) {
    auto view = make();
    view->setupWithProgram(program);
    return view;
}

std::shared_ptr<ProgramInfoTextView> ProgramInfoTextView::viewWithContributors(
    const std::vector<std::shared_ptr<ContributorDO>>& contributors) {
    auto view = make();
    view->setupWithContributors(contributors);
    return view;
}

std::optional<std::string> ProgramInfoTextView::descriptionOf(const ProgramDO& program) {
    // Only the long text is tested for being empty; an empty short one comes back as it is, not as
    // none.
    if (auto text = program.longDescription(); text && !text->empty()) return text;
    return program.shortDescription();
}

void ProgramInfoTextView::setupWithProgram(const std::shared_ptr<ProgramDO>& program) {
    auto label = this->label();
    if (!label) return;
    label->setText("");
    // The pieces below are appended, so without this a second setup would continue the first text.
    SimpleAttributed::clearAttributedString(*label);
    if (!program) return;
    auto& l = *label;
    auto regular = [&](const std::optional<std::string>& text) { SimpleAttributed::appendRegularText(l, text); };
    auto bold = [&](const std::string& key) { SimpleAttributed::appendBoldText(l, localized(key)); };
    // When it was sent, or, for one still planned, when it is to be sent;
    // a transmission with neither date gets no line.
    auto dateOf = [](const std::shared_ptr<ProgramTransmissionDO>& t) -> std::optional<std::string> {
        if (!t) return std::nullopt;
        // The date's string decides whether there is a date, and the parsed date is what gets
        // printed. The actual date wins when both are there.
        if (!t->actualTransmissionDate().value_or("").empty())
            return YoxDateFormatter::timeStringDDMMYYYHHMM(t->actualTransmissionNSDate());
        if (!t->publicationDate().value_or("").empty())
            return YoxDateFormatter::timeStringDDMMYYYHHMM(t->publicationNSDate());
        return std::nullopt;
    };

    regular(descriptionOf(*program));
    regular("\n\n");
    bold("programinfo.availablein");
    const auto rights = program->usageRights();
    // Missing rights, or rights without the flag, count as not blocked.
    regular(rights && rights->isGeoBlocked().value_or(false) ? kGeoBlocked : kWorldwide);
    regular("\n");
    // Bold key, date and line break stand or fall together, so a missing date leaves no stray key
    // behind.
    if (const auto first = dateOf(program->firstTimeTransmitted())) {
        bold("programinfo.firsttimesent");
        regular(first);
        regular("\n");
    }
    if (const auto last = dateOf(program->lastTimeTransmitted())) {
        bold("programinfo.lasttimesent");
        regular(last);
        regular("\n");
    }
    const auto planned = program->nextPlannedTransmissions();
    // Only the first planned transmission is shown; an empty list goes through dateOf as null and
    // gives no line.
    if (const auto next = dateOf(planned.empty() ? nullptr : planned.front())) {
        bold("programinfo.scheduled");
        regular(next);
        regular("\n\n");
    } else {
        // The line before has already ended, so one break is enough here for the same blank line
        // that the branch above makes with two.
        regular("\n");
    }
    bold("programinfo.seriestitle");
    regular(program->seriesTitle());
    regular("\n");
    bold("programinfo.episodetitle");
    regular(program->title());
    regular("\n");
    bold("programinfo.duration");
    regular(ISO8601DurationHelper::parseISO8601Time(program->duration()));
    // These breaks belong to the text, so they are part of what fixText measures.
    regular(std::string(8, '\n'));
    SimpleAttributed::setLineSpacing(l, kProgramLineSpacing);
}

void ProgramInfoTextView::setupWithContributors(const std::vector<std::shared_ptr<ContributorDO>>& contributors) {
    auto label = this->label();
    if (!label) return;
    SimpleAttributed::clearAttributedString(*label);
    for (const auto& contributor : contributors) {
        if (!contributor) continue;
        // Each contributor becomes one line, with the role and the colon in bold and the name in
        // regular. Null entries leave no line.
        SimpleAttributed::appendBoldText(*label, contributor->role());
        SimpleAttributed::appendBoldText(*label, ": ");
        SimpleAttributed::appendRegularText(*label, contributor->name());
        SimpleAttributed::appendRegularText(*label, "\n");
    }
    // Appended for an empty list too, which then holds nothing but these four breaks.
    SimpleAttributed::appendRegularText(*label, "\n\n");
    SimpleAttributed::appendRegularText(*label, "\n\n");
    SimpleAttributed::setLineSpacing(*label, kContributorsLineSpacing);
}

void ProgramInfoTextView::fixText() {
    auto label = this->label();
    if (!label) return;
    const auto f = label->frame();
    // The text is wrapped at the label's present width, so a later change of width calls for
    // another fixText. A label at y = 10 whose text needs 300 points gives a view 330 high: 10 +
    // 300 + 20.
    const double height = label->sizeThatFits({f.width(), 0}).height;
    label->setFrame({f.x(), f.y(), f.width(), height});
    const auto own = frame();
    setFrame({own.x(), own.y(), own.width(), f.y() + height + kBottomMargin});
}

}  // namespace radio
