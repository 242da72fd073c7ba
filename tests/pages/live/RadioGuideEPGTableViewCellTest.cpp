/*
 * Loads the radio guide's table cell from its interface file and checks its wiring and its reset
 * between rows. One test asks that the named elements exist and that selection draws nothing. The
 * other spoils one group of properties at a time, calls prepareForReuse and asks for the neutral
 * look again. Neutral means either a fixed value or the value the interface file gave, read before
 * anything is changed.
 */
#include "pages/live/RadioGuideEPGTableViewCell.h"

#include "uikit/HexColor.h"
#include "uikit/YoxLabel.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/InterfaceFile.h"
#include "ui/Label.h"

#include "support/RadioTest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace radio::test {
namespace {

using Cell = RadioGuideEPGTableViewCell;

class RadioGuideEPGTableViewCellTest : public RadioTest {
protected:
    // A failed load is recorded here with its error text. The result is null then, and also when
    // the first object in the file is not a Cell, so each test asserts it before going on.
    std::shared_ptr<Cell> load() {
        auto loaded = ui::InterfaceFile::load("RadioGuideEPGTableViewCell");
        EXPECT_TRUE(loaded.ok()) << (loaded.error ? loaded.error->description() : "");
        return std::dynamic_pointer_cast<Cell>(loaded.first());
    }
};

TEST_F(RadioGuideEPGTableViewCellTest, EveryElementIsConnectedAndATapShowsNoHighlight) {
    auto cell = load();
    ASSERT_TRUE(cell);
    // The reuse test below dereferences many of these elements without a null check of its own.
    EXPECT_TRUE(cell->playButton() && cell->iconClock() && cell->accessoryViewWhite() && cell->hatchingLines() &&
                cell->backgroundImage() && cell->accessoryViewBlack() && cell->separator() && cell->iconPlay() &&
                cell->title() && cell->programIDLabel() && cell->containerView() && cell->alphaView() &&
                cell->arcView() && cell->sectionTitle() && cell->timeStamp());
    EXPECT_EQ(cell->selectionStyle(), ui::CellSelectionStyle::None);
}

TEST_F(RadioGuideEPGTableViewCellTest, AReusedCellComesBackNeutral) {
    auto cell = load();
    ASSERT_TRUE(cell);
    const gfx::Color plain = HexColor::initWithHexString("#333333");
    // These three must be read before the first case runs, as later reads would see changed
    // values. Comparing with them lets the interface file change without touching the test.
    const auto fileBackground = cell->containerView()->backgroundColor();
    const bool fileSeparatorHidden = cell->separator()->isHidden();
    const double fileTimeAlpha = cell->timeStamp()->alpha();
    int taps = 0;

    // What the last row left on the cell, and what the reset must give back.
    struct Case {
        const char* what;
        std::function<void()> dirty;
        std::function<bool()> neutral;
    };
    const gfx::Color white(1, 1, 1, 1);
    // All cases share one cell and run in order. The lambdas capture locals by reference, so they
    // must not outlive this test.
    std::vector<Case> cases{
        {"texts drawn over an image", [&] { cell->title()->setTextColor(white); cell->timeStamp()->setTextColor(white);
                                            cell->sectionTitle()->setTextColor(white); },
         [&] { return cell->title()->textColor() == plain && cell->timeStamp()->textColor() == plain &&
                      cell->sectionTitle()->textColor() == plain; }},
        {"white accessory mark", [&] { cell->accessoryViewWhite()->setHidden(false); cell->accessoryViewBlack()->setHidden(true);
                                       cell->accessoryViewBlack()->setAlpha(0.2); },
         [&] { return cell->accessoryViewWhite()->isHidden() && !cell->accessoryViewBlack()->isHidden() &&
                      cell->accessoryViewBlack()->alpha() == 1.0 && cell->accessoryViewWhite()->alpha() == 1.0; }},
        {"title alpha", [&] { cell->title()->setAlpha(1.0); }, [&] { return cell->title()->alpha() == 0.6; }},
        {"hatching", [&] { cell->hatchingLines()->setHidden(false); }, [&] { return cell->hatchingLines()->isHidden(); }},
        {"programme id shown", [&] { cell->programIDLabel()->setHidden(false); },
         [&] { return cell->programIDLabel()->isHidden(); }},
        {"play button disabled, hidden, with a handler",
         [&] {
             cell->playButton()->setEnabled(false);
             cell->playButton()->setHidden(true);
             // The counter's address serves as the target, and the handler raises the counter.
             cell->playButton()->addTarget(&taps, [&](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
         },
         [&] {
             // Sending the event is the probe: a handler that survived the reset would make taps 1
             // and fail the case.
             cell->playButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
             return cell->playButton()->isEnabled() && !cell->playButton()->isHidden() && taps == 0;
         }},
        {"grouped row look", [&] { cell->containerView()->setBackgroundColor(gfx::Color(0.9, 0.9, 0.9, 1));
                                   // Inverting the file's own value guarantees a real change,
                                   // whichever way the file sets it.
                                   cell->separator()->setHidden(!fileSeparatorHidden); },
         [&] { return cell->containerView()->backgroundColor() == fileBackground &&
                      cell->separator()->isHidden() == fileSeparatorHidden; }},
        {"dimmed time", [&] { cell->timeStamp()->setAlpha(0.6); },
         [&] { return cell->timeStamp()->alpha() == fileTimeAlpha; }},
    };
    for (const auto& c : cases) {
        c.dirty();
        cell->prepareForReuse();
        // An expectation rather than an assertion, so one failing case does not stop the rest.
        EXPECT_TRUE(c.neutral()) << c.what;
    }
    // The programme id stays black after the resets, unlike the #333333 texts.
    EXPECT_EQ(cell->programIDLabel()->textColor(), gfx::Color(0, 0, 0, 1));
}

}  // namespace
}  // namespace radio::test
