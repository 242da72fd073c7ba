/*
 * Puts the form for the server address, the Chromecast receiver and the user agent through its
 * paces: layout, typing, tapping, and then what was stored and what a request carried. SetUp
 * points the application at the test server through the contentPort launch setting, and requests
 * built from SELECTED_SERVER_URL arrive there to be counted and read. Cases that tap or type open
 * the controller in the real window with show, while the layout case only loads its view. Stored
 * user defaults and the values in use are checked apart, since only the user agent passes from one
 * to the other.
 */
#include "shell/SelectAPIVC.h"

#include "core/RuntimeSettings.h"
#include "services/APISupport.h"
#include "services/JsonHttpRequest.h"
#include "services/NSUrlRequestFactory.h"

#include "ScreenTest.h"
#include "base/LaunchSettings.h"
#include "base/UserDefaults.h"
#include "support/TableRows.h"
#include "support/TestHttpServer.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/PickerView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace radio {
namespace {

class SelectAPIVCTest : public test::ScreenTest {
protected:
    // The server member is constructed before SetUp runs, so its port is already known here. The
    // setting has to be in place before a case makes a screen or a request, because both read the
    // server address.
    void SetUp() override {
        ScreenTest::SetUp();
        base::LaunchSettings::set("contentPort", std::to_string(server.port()));
        server.answer("/check", test::TestHttpServer::Answer::json("[]"));
    }

    // One request on the web-service road; the User-Agent the server saw.
    std::optional<std::string> userAgentOfNextRequest() {
        // A case may call this more than once. Dropping the earlier requests lets the count below
        // cover this one alone.
        server.clearRequests();
        bool done = false;
        // Only the third callback ends the wait. The success and failure callbacks do nothing, so
        // the result is judged by what the server saw and not by the answer.
        JsonHttpRequest::getDataUsingRequest(
            NSUrlRequestFactory::createRequestAgainstUrl(RuntimeSettings::SELECTED_SERVER_URL() + "/check"),
            [](const base::Value&) {}, [](const base::ErrorPtr&) {},
            [&](const base::Value&, const base::ErrorPtr&) { done = true; });
        EXPECT_TRUE(runUntil([&] { return done; }));
        auto seen = server.requestsFor("/check");
        // No request and a repeated one both give nullopt, so a comparison with an expected agent
        // fails instead of indexing an empty list.
        if (seen.size() != 1) return std::nullopt;
        return seen[0].header("User-Agent");
    }

    // Replaces the text as a person would: the field takes the keyboard.
    static void retype(ui::TextView& view, const std::string& text) {
        // Focus comes first, so a later check that the field is no longer first responder says
        // something about the button tapped in between. The old text is cleared because insertText
        // adds to what is there; retyping "" therefore leaves the view empty.
        view.becomeFirstResponder();
        view.setText("");
        view.insertText(text);
    }
    static void retype(ui::TextField& field, const std::string& text) {
        field.becomeFirstResponder();
        field.setText("");
        field.insertText(text);
    }

    // Each case gets a new fixture and with it a new server. As a member it lives until after
    // TearDown, so it outlasts the window and its screen.
    test::TestHttpServer server;
};

TEST_F(SelectAPIVCTest, TheBlocksAreLaidOutForTheScreen) {
    struct Case {
        const char* name;
        gfx::Size phone;
        double textViewHeight;  // the interface file's 50, 10 more on tall screens
        double blockGap;        // 5 before each picker block, 10 more on tall screens
        double pickerHeight;
    };
    test::forEachRow(std::vector<Case>{{"small", {320, 568}, 50, 5, 70}, {"tall", {375, 667}, 60, 15, 90}},
                     [&](const Case& c) {
                         // The bounds are set before the controller exists, since the expected
                         // frames depend on the phone's size. No window is opened: loading the
                         // view is enough to have frames to measure.
                         ui::Screen::main()->setBounds(gfx::Rect({0, 0}, c.phone));
                         auto screen = ui::ViewController::make<SelectAPIVC>();
                         screen->loadViewIfNeeded();
                         const double w = c.phone.width;
                         EXPECT_EQ(screen->view()->frame().y(), 5);
                         EXPECT_EQ(screen->view()->frame().width(), w);

                         auto& label = *screen->userAgentLabel();
                         auto& text = *screen->userAgentField();
                         auto& store = *screen->setUserAgentButton();
                         EXPECT_EQ(label.frame().origin, gfx::Point(20, 5));
                         // The text view keeps 20 points on both sides: 280 by 50 on the small
                         // phone, 335 by 60 on the tall one.
                         EXPECT_EQ(text.frame(), gfx::Rect(20, label.frame().maxY() + 5, w - 40, c.textViewHeight));
                         EXPECT_EQ(text.layer()->borderWidth(), 0.5);
                         EXPECT_EQ(text.layer()->cornerRadius(), 5);
                         EXPECT_EQ(store.frame().origin, gfx::Point(20, text.frame().maxY() + 5));

                         // Holds the bottom edge of whatever lies above the next block: the store
                         // button for the first, the first block's picker for the second. With y
                         // at 200, the title would start at 205 on the small phone and 215 on the
                         // tall one.
                         double y = store.frame().maxY();
                         for (auto [title, field, use, picker, choose] :
                              {std::tuple{screen->mainTitleLabel(), screen->selectedAddressTextField(),
                                          screen->useSelectedButton(), screen->endPointPicker(), screen->chooseEP()},
                               std::tuple{screen->selectChromecastLabel(), screen->selectedChromecastTextField(),
                                          screen->setChromecastReceiverButton(), screen->chromecastPicker(),
                                          screen->chooseCC()}}) {
                             EXPECT_EQ(title->frame().origin, gfx::Point(20, y + c.blockGap));
                             EXPECT_EQ(field->frame().origin, gfx::Point(20, title->frame().maxY() + 5));
                             EXPECT_EQ(field->frame().width(), w - 40);
                             EXPECT_EQ(use->frame().origin, gfx::Point(20, field->frame().maxY() + 5));
                             EXPECT_EQ(field->accessibilityLabel(), title->text()) << "named by its title";
                             // Heights are lower bounds while positions are exact. That works
                             // because each position is reckoned from the real bottom edge of the
                             // view above, whatever its height turned out to be.
                             EXPECT_GE(field->frame().height(), 44);
                             EXPECT_GE(use->frame().height(), 44);
                             EXPECT_GE(choose->frame().height(), 44);
                             // The picker ends 80 points short of the right edge and the choose
                             // button 20 short of it. On the small phone the picker runs from 20
                             // to 240 and the button ends at 300.
                             EXPECT_EQ(picker->frame(), gfx::Rect(20, use->frame().maxY(), w - 100, c.pickerHeight));
                             EXPECT_EQ(choose->frame().maxX(), w - 20);
                             EXPECT_EQ(choose->frame().midY(), picker->frame().midY());
                             y = picker->frame().maxY();
                         }
                     });
}

TEST_F(SelectAPIVCTest, TheFieldsShowWhatIsInUseAndTheEmptyPickersChooseNothing) {
    auto screen = show(ui::ViewController::make<SelectAPIVC>());
    // Shows that the port from SetUp took effect; the field comparisons after it rest on this
    // address.
    ASSERT_EQ(RuntimeSettings::SELECTED_SERVER_URL(), server.baseURL());
    EXPECT_EQ(screen->selectedAddressTextField()->text(), RuntimeSettings::SELECTED_SERVER_URL());
    EXPECT_EQ(screen->selectedChromecastTextField()->text(), RuntimeSettings::SELECTED_CHROMECAST_ID());
    EXPECT_EQ(screen->userAgentField()->text(), NSUrlRequestFactory::customUserAgent());
    EXPECT_EQ(screen->userAgentLabel()->text(), "Bruk denne user agent");
    EXPECT_EQ(screen->chooseEP()->titleForState(ui::ControlState::Normal), std::optional<std::string>("Velg"));

    // Both pickers have one component without rows, and a selected row of -1 means that nothing is
    // selected.
    for (const auto& picker : {screen->endPointPicker(), screen->chromecastPicker()}) {
        EXPECT_EQ(picker->numberOfComponents(), 1);
        EXPECT_EQ(picker->numberOfRowsInComponent(0), 0);
        EXPECT_EQ(picker->selectedRowInComponent(0), -1);
    }
    // The taps are asserted because unchanged fields prove nothing unless the buttons were really
    // pressed. With -1 selected, choosing must leave both texts as they were.
    ASSERT_TRUE(tap(*screen->chooseEP()));
    ASSERT_TRUE(tap(*screen->chooseCC()));
    EXPECT_EQ(screen->selectedAddressTextField()->text(), RuntimeSettings::SELECTED_SERVER_URL());
    EXPECT_EQ(screen->selectedChromecastTextField()->text(), RuntimeSettings::SELECTED_CHROMECAST_ID());
}

TEST_F(SelectAPIVCTest, PickerRowsAreLabelsInHelvetica12) {
    auto screen = show(ui::ViewController::make<SelectAPIVC>());
    for (const auto& picker : {screen->endPointPicker(), screen->chromecastPicker()}) {
        // The pickers have no rows, so the row view is asked for directly. Passing null as the
        // view to reuse makes a new one, and row 0, which has no entry behind it, must give an
        // empty label. A view of another type becomes null in the cast and stops the case.
        auto row = std::dynamic_pointer_cast<ui::Label>(picker->view_for_row(*picker, 0, 0, nullptr));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->font().fontName(), "Helvetica");
        EXPECT_EQ(row->font().pointSize(), 12);
        // The font keeps the name it was asked for, while the family tells which face is used.
        // That face is among the bundle fonts ScreenTest registers in its SetUp.
        EXPECT_EQ(row->font().familyName(), "Open Sans") << "the bundle's face stands in";
        EXPECT_EQ(row->text(), "");
        EXPECT_EQ(picker->view_for_row(*picker, 0, 0, row), row) << "a row view is reused";
    }
}

TEST_F(SelectAPIVCTest, AStoredUserAgentIsWhatTheNextRequestCarries) {
    auto screen = show(ui::ViewController::make<SelectAPIVC>());
    // The starting point: before anything is stored, the request carries the agent the field was
    // filled with.
    EXPECT_EQ(userAgentOfNextRequest(), NSUrlRequestFactory::customUserAgent());

    // The ø is outside ASCII, so the case also covers such a text on its way through the defaults
    // and the request header.
    retype(*screen->userAgentField(), "Lyttetest/2.0 (prøve)");
    ASSERT_TRUE(tap(*screen->setUserAgentButton()));
    EXPECT_FALSE(screen->userAgentField()->isFirstResponder()) << "the keyboard goes";
    EXPECT_EQ(base::UserDefaults::standard()->stringForKey("userAgent"), std::optional<std::string>("Lyttetest/2.0 (prøve)"));
    EXPECT_EQ(userAgentOfNextRequest(), std::optional<std::string>("Lyttetest/2.0 (prøve)"));

    // An empty text keeps the stored one.
    retype(*screen->userAgentField(), "");
    ASSERT_TRUE(tap(*screen->setUserAgentButton()));
    EXPECT_EQ(userAgentOfNextRequest(), std::optional<std::string>("Lyttetest/2.0 (prøve)"));

    // The window goes before the restart, so show builds a new one afterwards and no screen from
    // the earlier launch stays on view.
    closeWindow();
    simulateRestart();
    // SetUp does not run again after a simulated restart, so the port is given again before the
    // new screen is made.
    base::LaunchSettings::set("contentPort", std::to_string(server.port()));
    auto again = show(ui::ViewController::make<SelectAPIVC>());
    EXPECT_EQ(again->userAgentField()->text(), "Lyttetest/2.0 (prøve)") << "kept across launches";
}

TEST_F(SelectAPIVCTest, AStoredServerOrReceiverChangesNeitherTheRequestsNorTheCastReceiver) {
    auto screen = show(ui::ViewController::make<SelectAPIVC>());
    // From here on the name server means this string and not the fixture's HTTP server. Both
    // values are taken before anything is stored, to compare with afterwards.
    const std::string server = RuntimeSettings::SELECTED_SERVER_URL();
    const std::string receiver = RuntimeSettings::SELECTED_CHROMECAST_ID();

    // This address differs from the test server's, so if requests followed the stored value, the
    // user agent check further down would find none.
    retype(*screen->selectedAddressTextField(), "http://127.0.0.1:9/other");
    ASSERT_TRUE(tap(*screen->useSelectedButton()));
    retype(*screen->selectedChromecastTextField(), "ZZZZ9999");
    ASSERT_TRUE(tap(*screen->setChromecastReceiverButton()));
    EXPECT_FALSE(screen->selectedChromecastTextField()->isFirstResponder());
    auto& defaults = base::UserDefaults::standard();
    EXPECT_EQ(defaults->stringForKey("ServerAddress"), std::optional<std::string>("http://127.0.0.1:9/other"));
    EXPECT_EQ(defaults->stringForKey("chromecastReceiver"), std::optional<std::string>("ZZZZ9999"));

    EXPECT_EQ(RuntimeSettings::SELECTED_SERVER_URL(), server);
    EXPECT_EQ(RuntimeSettings::SELECTED_CHROMECAST_ID(), receiver);
    // rfind with position 0 matches only at the very start, which makes this a "starts with" test.
    // The address must go on with a query after the endpoint.
    EXPECT_EQ(APISupport::constructAPIUrlForEndpoint("/check").rfind(server + "/check?", 0), 0u);
    EXPECT_TRUE(userAgentOfNextRequest().has_value()) << "requests still reach the server in use";

    // The next appearance shows what is in use, not what was stored; an
    // empty text is stored as it is.
    show(ui::ViewController::make<SelectAPIVC>());
    auto next = show(ui::ViewController::make<SelectAPIVC>());
    EXPECT_EQ(next->selectedAddressTextField()->text(), server);
    retype(*next->selectedAddressTextField(), "");
    ASSERT_TRUE(tap(*next->useSelectedButton()));
    // Unlike the user agent, where an empty text keeps the stored value, an empty server address
    // replaces it.
    EXPECT_EQ(defaults->stringForKey("ServerAddress"), std::optional<std::string>(""));
}

TEST_F(SelectAPIVCTest, ReturnAndATouchBesideTheFieldsCloseTheKeyboard) {
    auto screen = show(ui::ViewController::make<SelectAPIVC>());
    auto& field = *screen->selectedAddressTextField();
    field.becomeFirstResponder();
    field.pressReturn();
    EXPECT_FALSE(field.isFirstResponder());

    screen->userAgentField()->becomeFirstResponder();
    // Without focus at this point, the last check would pass even if the touch did nothing.
    ASSERT_TRUE(screen->userAgentField()->isFirstResponder());
    // Beside the store button, where nothing else takes the touch.
    const gfx::Rect beside(screen->view()->frame().width() - 30, screen->setUserAgentButton()->frame().midY(), 1, 1);
    // The driver takes window coordinates, and converting to a null view gives those. The
    // one-point rectangle only carries the position, 30 points in from the right edge: x is 345 in
    // a view 375 wide.
    ui::TouchDriver::tapAt(window(), screen->view()->convertRect(beside, nullptr).origin);
    // The touch driver is called directly here, so the settling that the fixture's tap does has to
    // be done by hand.
    settle();
    EXPECT_FALSE(screen->userAgentField()->isFirstResponder());
}

}  // namespace
}  // namespace radio
