#include "shell/AuditExceptions.h"

#include "Classes/Pages/Discover/DiscoverViewController.h"
#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "shell/RootViewController.h"

namespace radio {

const std::vector<ui::ScreenAudit::Exception>& AuditExceptions::all() {
    // {check, class, accessibility identifier (empty: every view of the class), reason}; the
    // switches' identifiers are those of the settings screen's interface files.
    static const std::vector<ui::ScreenAudit::Exception> exceptions = {
        {"resolution", "ImageView", "districtChooser.background",
         "the district chooser's background is the card's programme picture, desaturated and blurred on purpose and "
         "laid under a tint of 0.8 over the whole screen: a picture of 600 pixels can only fill the screen blown up, "
         "and the blur leaves no detail to lose"},
        // The live player's skip buttons stand 40 points either side of the
        // centre on phones 320 points wide, and play/pause between them
        // keeps its 44 points: there the skips are 36 points wide, touching
        // it (44 from 375 points up).
        {"hit-region", "Button", "liveBack15",
         "on 320-point phones the skip buttons' centres stand 40 points from play/pause's"},
        {"hit-region", "Button", "liveForward15",
         "on 320-point phones the skip buttons' centres stand 40 points from play/pause's"},
        // The live buffer explanation lays the programme's picture, blurred
        // and desaturated, over the whole screen: the blur takes away far
        // more than the enlargement does.
        {"resolution", "ImageView", "bufferInfoBackdrop",
         "the live buffer explanation's backdrop is the programme picture blurred over the whole screen"},
        {"hit-region", "Button", RootViewController::kMenuButtonIdentifier,
         "the navigation bar's menu button is 40 x 40 points in its 50 x 38 bar container, a fixed layout"},
        {"hit-region", "Button", RootViewController::kSearchButtonIdentifier,
         "the navigation bar's search button is 40 x 40 points at (40, 0) of its 80 x 40 bar container, a fixed layout"},
        {"hit-region", "CastButton", RootViewController::kCastButtonIdentifier,
         "every cast button is the cast sender's 24 x 24 point button at (6, 6) of the bar or header that holds it, a "
         "fixed layout"},
        {"hit-region", "Button", SeriesPageViewController::kBackButtonIdentifier,
         "the series page's back arrow is 40 x 40 points, centred 23 points from the left and 50 from the top over "
         "the series picture, a fixed layout"},
        {"hit-region", "Button", SeriesPageViewController::kTryAgainIdentifier,
         "the error panel's try-again button is 40 points high, its pill's fixed size, with 40 points of clear space "
         "above it and nothing else tappable near it"},
        {"hit-region", "Switch", "largerFonts",
         "a switch keeps the platform's own 51 x 31 point size whatever frame it is given; it stands alone at the end "
         "of a row more than 44 points high"},
        {"hit-region", "Switch", "cellularDownloads",
         "a switch keeps the platform's own 51 x 31 point size whatever frame it is given; it stands alone at the end "
         "of a row more than 44 points high"},
        {"hit-region", "GoToSeriesView", "",
         "a Discover episode tile's series bar is 40 points high over the whole 300-point width of the tile, with the "
         "body 5 points below it, a fixed layout"},
        {"glyphs", "YoxLabelBold", DiscoverViewController::kErrorHeadingIdentifier,
         "the Discover error heading begins with a face-palm emoji by design; a phone draws it with its emoji face, "
         "and the faces here have none"},
        {"hit-region", "Button", DiscoverViewController::kTryAgainIdentifier,
         "the error panel's pill-shaped try-again button is 40 points high by its fixed layout, and as wide as its "
         "title with 40 points either side"},
        {"clipped", "YoxLabelSemiBold", "seasonTab.title",
         "the older seasons list's tabs are 95 points wide side by side in a strip that scrolls sideways, as the "
         "list lays them out: on a phone the tab at the strip's end shows in part, which tells that more seasons "
         "follow, and the strip scrolls the chosen tab to its start"},
    };
    return exceptions;
}

}  // namespace radio
