#pragma once

#include "base/Error.h"
#include "base/NotificationCenter.h"
#include "ui/ViewController.h"
#include "web/NavigationAction.h"

#include <memory>
#include <string>

namespace cast {
class CastButton;
class MiniMediaControlsViewController;
}  // namespace cast

namespace ui {
class Button;
class Control;
class View;
}  // namespace ui

namespace web {
class WebView;
}

namespace radio {

// The tablet shell: the broadcaster's radio site in a web view below a
// 55-point bar with back, forward, home and open-in-the-browser buttons.
// The site's own player plays in the page; the shell hears its play, pause
// and seek through scripts it injects (event addresses, which it cancels),
// sends social and store links out of the application, shows a page of its
// own when a load fails, and casts: it carries a cast button and the mini
// media controls, hands the page's item and time to the receiver when a
// device connects while the page plays or the page plays while one is
// connected, follows the page's seeks there, and keeps the page silent
// while casting.
class RootIpad : public ui::ViewController {
    UI_CONTROLLER_CLASS(RootIpad)
public:
    static constexpr double kBarHeight = 55;
    static constexpr double kCastButtonGap = 10;           // right of the forward button, at first
    static constexpr double kCastButtonRightMargin = 21;   // from the view's right edge
    static constexpr double kControlBarsAnimationDuration = 0.3;

    // The deployment's fixed settings. The domain counts for its own host
    // and every host below it.
    static constexpr const char* kDomain = "yox.example";
    static constexpr const char* kNoNetPageAddress = "https://radio.yox.example/nonet.html";
    static constexpr const char* kFacebookPrefix = "https://www.facebook.com/";
    static constexpr const char* kSocialPrefix = "http://www.kvitre.example/";
    static constexpr const char* kSocialScheme = "kvitre";
    static constexpr const char* kStorePrefix = "http://itunes.apple.com/";
    static constexpr const char* kStoreSecurePrefix = "https://itunes.apple.com/";
    static constexpr const char* kSecondStorePrefix = "http://apps.butikk.example/";

    // The page player, as the page scripts name it.
    static constexpr const char* kPlayerExpression = "document.querySelectorAll('.pexo-player')[0]";

    // Whether the address is of the broadcaster's own site: a web address
    // whose host is the domain or ends with "." and the domain.
    static bool isInDomain(const std::string& url);

    const std::shared_ptr<web::WebView>& webView() const { return webView_; }
    std::shared_ptr<ui::Button> bwdBtn() const { return bwdBtn_.lock(); }
    std::shared_ptr<ui::Button> fwdBtn() const { return fwdBtn_.lock(); }
    // The last address of the site the web view was asked to open; the
    // start address until then.
    const std::string& lastLoadedURL() const { return lastLoadedURL_; }
    bool webPlayerIsPlaying() const { return webPlayerIsPlaying_; }
    void setWebPlayerIsPlaying(bool playing);
    const std::shared_ptr<cast::CastButton>& chromecastButton() const { return chromecastButton_; }
    const std::shared_ptr<cast::MiniMediaControlsViewController>& miniMediaControlsViewController() const {
        return miniMediaControlsViewController_;
    }
    const std::shared_ptr<ui::View>& miniControlsContainer() const { return miniControlsContainer_; }
    bool chromecastEnabled() const { return chromecastEnabled_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool canBecomeFirstResponder() const override { return true; }
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    void setupWebView();
    void setupObservers();
    void setupChromeCast();

    // The bar's buttons.
    void home();
    void home(ui::Control& sender) { home(); }
    void bwd(ui::Control& sender);
    void fwd(ui::Control& sender);
    void open(ui::Control& sender);

    // The web view's navigation delegate.
    web::NavigationActionPolicy decidePolicyForNavigationAction(const web::NavigationAction& action);
    void didFinishNavigation();
    void didFailNavigation(const base::Error& error);

    // The page player.
    void injectListenersForEvents();
    void injectSeekCode();
    void stopPlaybackInWebView();
    void handleEventWithURL(const std::string& url);
    void continuePlaybackInWebViewWithProgress(double progress, const std::string& programId);
    void setMetadataForUrl(const std::string& url);
    // The page that stands in for one that failed to load.
    void noNetWarning();

    // The mini media controls' delegate.
    void miniMediaControlsViewController(cast::MiniMediaControlsViewController& controller, bool shouldAppear);
    void updateControlBarsVisibility(bool shouldAppear);

private:
    void castStateDidChange(const base::Notification& notification);
    void castPageAt(float position);
    double webViewBottom();

    std::shared_ptr<web::WebView> webView_;
    std::weak_ptr<ui::Button> bwdBtn_;
    std::weak_ptr<ui::Button> fwdBtn_;
    std::string lastLoadedURL_;
    bool webPlayerIsPlaying_ = false;
    std::shared_ptr<cast::CastButton> chromecastButton_;
    std::shared_ptr<cast::MiniMediaControlsViewController> miniMediaControlsViewController_;
    std::shared_ptr<ui::View> miniControlsContainer_;
    bool chromecastEnabled_ = false;
    base::ObserverToken castStateObserver_;
    // The documents the web view has shown, and the one that has the seek
    // listener: it is injected once per document.
    long documents_ = 0;
    long seekListenerDocument_ = -1;
};

}  // namespace radio
