#include "web/WebView.h"

#include "base/RunLoop.h"
#include "base/SystemConsole.h"
#include "gfx/ImageContext.h"
#include "web/WebEngine.h"
#include "web/WebSite.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace web {

UI_DEFINE_VIEW_CLASS(WebView, ui::View)

namespace {

constexpr const char* kWebKitErrorDomain = "WebKitErrorDomain";
// The longest a picture of the page may take.
constexpr double kSnapshotSeconds = 3;

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c == '\n' ? ' ' : c;
    }
    return out + "\"";
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The engine's errors in the platform's domains, as the delegate expects
// them: cancelled loads as "NSURLErrorDomain" -999, the engine's policy and
// plug-in errors as "WebKitErrorDomain" with their codes, failures of the
// network by what went wrong.
base::ErrorPtr platformError(const GError* e) {
    const std::string domain = g_quark_to_string(e->domain);
    const std::string text = e->message ? e->message : "";
    auto url = [&](long code) { return base::Error::make(WebSite::kURLErrorDomain, code, text); };
    if (e->domain == WEBKIT_NETWORK_ERROR) {
        switch (e->code) {
        case WEBKIT_NETWORK_ERROR_CANCELLED: return url(WebSite::Cancelled);
        case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL: return url(WebSite::UnsupportedURL);
        case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST: return url(WebSite::FileDoesNotExist);
        default: break;
        }
        // A transport failure: the proxy dropped the request or its server
        // went away.
        return url(WebSite::NetworkConnectionLost);
    }
    if (e->domain == WEBKIT_POLICY_ERROR || e->domain == WEBKIT_PLUGIN_ERROR)
        return base::Error::make(kWebKitErrorDomain, e->code, text);
    if (e->domain == G_IO_ERROR) {
        switch (e->code) {
        case G_IO_ERROR_CANCELLED: return url(WebSite::Cancelled);
        case G_IO_ERROR_TIMED_OUT: return url(WebSite::TimedOut);
        case G_IO_ERROR_CONNECTION_REFUSED: return url(WebSite::CannotConnectToHost);
        case G_IO_ERROR_HOST_NOT_FOUND: return url(WebSite::CannotFindHost);
        case G_IO_ERROR_NETWORK_UNREACHABLE:
        case G_IO_ERROR_HOST_UNREACHABLE: return url(WebSite::NotConnectedToInternet);
        case G_IO_ERROR_PROXY_FAILED:
        case G_IO_ERROR_PROXY_NOT_ALLOWED: return url(WebSite::CannotFindHost);
        default: return url(WebSite::NetworkConnectionLost);
        }
    }
    if (e->domain == G_RESOLVER_ERROR) return url(WebSite::CannotFindHost);
    if (e->domain == G_TLS_ERROR || domain.find("tls") != std::string::npos) return url(WebSite::SecureConnectionFailed);
    return base::Error::make(domain, e->code, text);
}

NavigationType navigationType(WebKitNavigationType t) {
    switch (t) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return NavigationType::LinkActivated;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: return NavigationType::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return NavigationType::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD: return NavigationType::Reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return NavigationType::FormResubmitted;
    default: return NavigationType::Other;
    }
}

// A page's answer as a value; none (with the error) for what has no value.
base::ErrorPtr valueOf(JSCValue* v, base::Value& out) {
    if (jsc_value_is_undefined(v)) return nullptr;
    if (jsc_value_is_null(v)) {
        out = base::Value::null();
        return nullptr;
    }
    if (jsc_value_is_boolean(v)) {
        out = base::Value(static_cast<bool>(jsc_value_to_boolean(v)));
        return nullptr;
    }
    if (jsc_value_is_number(v)) {
        out = base::Value(jsc_value_to_double(v));
        return nullptr;
    }
    if (jsc_value_is_string(v)) {
        char* s = jsc_value_to_string(v);
        out = base::Value(std::string(s ? s : ""));
        g_free(s);
        return nullptr;
    }
    if ((jsc_value_is_array(v) || jsc_value_is_object(v)) && !jsc_value_is_function(v)) {
        char* json = jsc_value_to_json(v, 0);
        if (json) {
            auto parsed = base::Value::parseJSON(json);
            g_free(json);
            if (parsed.ok()) {
                out = parsed.value;
                return nullptr;
            }
        }
    }
    return base::Error::make(WebView::kErrorDomain, WebView::kScriptResultTypeUnsupportedCode,
                             "The script's answer is of a kind that has no value here");
}

// The HTML's own title, for pages shown without the engine.
std::string titleOf(const std::string& html) {
    const std::string l = lower(html);
    const auto open = l.find("<title");
    if (open == std::string::npos) return "";
    const auto start = l.find('>', open);
    const auto close = start == std::string::npos ? start : l.find("</title", start);
    if (close == std::string::npos) return "";
    return html.substr(start + 1, close - start - 1);
}

}  // namespace

// A page that did not load, on the console; a load given up for another
// is no failure.
void logFailure(const std::string& url, const base::Error& error) {
    if (error.code() == WebSite::Cancelled) return;
    base::SystemConsole::log("The page " + url + " did not load: " + error.description() + " (" + error.domain() + " " +
                             std::to_string(error.code()) + ")");
}

// The view on the engine: its window, the engine's view in it, and what
// the engine's signals reach. The signals only post to the run loop, so
// that the delegate never runs inside the engine's own dispatch.
struct WebView::Engine {
    struct Link {
        std::weak_ptr<base::Object> owner;
        WebView* view = nullptr;
    };

    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* content = nullptr;
    GCancellable* cancellable = nullptr;
    Link* link = nullptr;
    int width = 0, height = 0;
    bool committed = false;
    bool failed = false;
    // Loads asked of the view that no decision has answered yet, and
    // decisions waiting on the run loop.
    int requests = 0;
    int decisions = 0;
    // An address allowed for a new window, loaded here without asking again.
    std::optional<std::string> approved;
    // The wait before a process that stopped answering is ended.
    base::TaskHandle unresponsive;

    // A navigation of the page's frame as the engine can start it again.
    struct Navigation {
        std::string url;
        NavigationType type = NavigationType::Other;
        // A page given as text, and the base address it was given with.
        std::optional<std::string> html;
        std::optional<std::string> baseURL;
        // A step in the history: the entry it goes to.
        std::shared_ptr<WebKitBackForwardListItem> item;
    };
    // The navigations allowed until the engine starts one, newest last,
    // and those allowed when it started one, until it commits or ends: the
    // page's frames ask too, and the address of a load the page starts is
    // known only when it fails.
    std::vector<Navigation> allowed;
    std::vector<Navigation> underWay;
    // A load asked of the view (or started again here), until the engine
    // starts it; once its decision is under way, the engine drops it
    // unstarted when the page moves itself first.
    struct Ask {
        Navigation navigation;
        bool deciding = false;
        // Started again: the delegate is asked with the navigation's own kind.
        bool again = false;
    };
    std::optional<Ask> ask;

    // The engine gives up a navigation under way, as cancelled, when the
    // page moves itself (a script sets its location, a link is tapped)
    // before asking about that move; a load asked of the view whose
    // decision is under way it drops without a word. A move the delegate
    // refuses (an event address, a page that opens outside) then leaves the
    // view on the old page with nothing loading. So a navigation given up
    // that way is held, and goes on once the page's move is refused; it
    // fails as cancelled when the move goes on, when the view is asked for
    // another load, or when the page's process answers a question asked at
    // the cut without the page having moved (the page stopped the load
    // itself): the engine sends its messages in order, so a move that cut
    // the load is asked about before that answer comes.
    struct Interruption {
        Navigation navigation;
        // What the engine said of it; none for a load dropped unstarted.
        base::ErrorPtr error;
        Engine* engine = nullptr;
        // Until a decision or the process's answer settles it.
        bool waiting = true;
        // Until the view is asked for another load.
        bool resumable = true;
    };
    std::shared_ptr<Interruption> interruption;

    // A decision of the engine, held until the delegate answers; one that
    // is let go of unanswered is refused.
    struct Decision {
        WebKitPolicyDecision* decision;
        bool answered = false;
        explicit Decision(WebKitPolicyDecision* d) : decision(d) { g_object_ref(d); }
        ~Decision() {
            if (!answered) webkit_policy_decision_ignore(decision);
            g_object_unref(decision);
        }
        void answer(bool use) {
            answered = true;
            if (use) webkit_policy_decision_use(decision);
            else webkit_policy_decision_ignore(decision);
        }
    };

    template <class F>
    static void post(Link* link, F&& task) {
        // The view is only held by its owners once it is made.
        if (link->owner.expired()) link->owner = link->view->weak_from_this();
        base::RunLoop::main().post([owner = link->owner, task = std::forward<F>(task)]() mutable {
            auto alive = owner.lock();
            if (alive) task(static_cast<WebView&>(*alive));
        });
    }

    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data) {
        auto* link = static_cast<Link*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // the engine's own choice
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        const std::string url = uri ? uri : "";
        const NavigationType kind = navigationType(webkit_navigation_action_get_navigation_type(action));
        const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
        auto held = std::make_shared<Decision>(decision);
        Engine& e = *link->view->engine_;
        ++e.decisions;
        // The first move of the page after a cut is what cut it (a new
        // window leaves the page's frame alone).
        std::shared_ptr<Interruption> cause;
        if (!newWindow && e.interruption && e.interruption->waiting) {
            cause = e.interruption;
            cause->waiting = false;
        } else if (!newWindow && e.ask) {
            if (url == e.ask->navigation.url) {
                e.ask->deciding = true;
            } else if (e.ask->deciding) {
                e.interruption = std::make_shared<Interruption>(Interruption{std::move(e.ask->navigation), nullptr, &e, false, true});
                cause = e.interruption;
                e.ask.reset();
            }
        }
        post(link, [held, url, kind, newWindow, cause](WebView& v) {
            Engine& engine = *v.engine_;
            --engine.decisions;
            Navigation navigation = engine.navigationFor(url, kind);
            bool used = false;
            const bool refused = v.decide(url, navigation.type, newWindow, [held, &used](bool use) {
                used = use;
                held->answer(use);
            });
            if (used && !newWindow) {
                if (engine.allowed.size() >= 8) engine.allowed.erase(engine.allowed.begin());
                engine.allowed.push_back(std::move(navigation));
            } else if (!newWindow && engine.ask && engine.ask->navigation.url == url) {
                engine.ask.reset();  // it goes no further
            }
            if (cause) engine.settle(v, cause, refused);
        });
        return TRUE;
    }

    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* link = static_cast<Link*>(data);
        Engine& e = *link->view->engine_;
        switch (event) {
        case WEBKIT_LOAD_STARTED: {
            e.committed = e.failed = false;
            e.ask.reset();
            e.underWay = std::move(e.allowed);
            e.allowed.clear();
            post(link, [](WebView& v) { v.started(); });
            break;
        }
        case WEBKIT_LOAD_COMMITTED:
            e.committed = true;
            e.underWay.clear();
            post(link, [](WebView& v) { v.committed(); });
            break;
        case WEBKIT_LOAD_FINISHED:
            e.underWay.clear();
            // After a failure too: that was said already.
            if (!e.failed) post(link, [](WebView& v) { v.finished(); });
            break;
        default: break;
        }
    }

    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
        auto* link = static_cast<Link*>(data);
        Engine& e = *link->view->engine_;
        e.failed = true;
        auto platform = platformError(error);
        const bool provisional = !e.committed;
        if (provisional && g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
            // The page's frame loads what it was allowed last for the address.
            auto n = std::find_if(e.underWay.rbegin(), e.underWay.rend(), [&](const Navigation& a) { return uri && a.url == uri; });
            // A form's data cannot be sent again.
            if (n != e.underWay.rend() && n->type != NavigationType::FormSubmitted && n->type != NavigationType::FormResubmitted) {
                e.hold(std::move(*n), platform);
                e.underWay.clear();
                return TRUE;
            }
        }
        e.underWay.clear();
        logFailure(uri ? uri : "", *platform);
        post(link, [platform, provisional](WebView& v) {
            v.lastFailed_ = true;
            v.engine_->requests = 0;
            if (provisional) {
                if (v.did_fail_provisional_navigation) v.did_fail_provisional_navigation(v, *platform);
            } else {
                v.failed(*platform);
            }
        });
        return TRUE;  // no error page of the engine's own: the delegate decides
    }

    static void onProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
        auto* link = static_cast<Link*>(data);
        link->view->engine_->failed = true;
        link->view->engine_->ask.reset();
        const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED            ? "it crashed"
                          : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it used too much memory"
                                                                                : "it stopped answering";
        post(link, [why](WebView& v) {
            const std::string text = std::string("The page's process ended: ") + why;
            base::SystemConsole::log(text);
            v.lastFailed_ = true;
            v.engine_->requests = 0;
            v.failed(*base::Error::make(kErrorDomain, kWebContentProcessTerminatedCode, text));
        });
    }

    // The engine says a page's process is not answering after a few
    // seconds; on a busy machine a process that is starting or loading
    // takes that long too. So it is ended only when it still does not
    // answer kScriptTimeout later.
    static void onResponsiveChanged(WebKitWebView*, GParamSpec*, gpointer data) {
        auto* link = static_cast<Link*>(data);
        post(link, [](WebView& v) {
            Engine& e = *v.engine_;
            if (webkit_web_view_get_is_web_process_responsive(e.view)) return e.unresponsive.cancel();
            if (e.unresponsive.isPending()) return;
            e.unresponsive = base::RunLoop::main().after(kScriptTimeout, v.weak_from_this(), [&v] {
                if (webkit_web_view_get_is_web_process_responsive(v.engine_->view)) return;
                base::SystemConsole::log("The page stopped answering: its process is ended");
                webkit_web_view_terminate_web_process(v.engine_->view);
            });
        });
    }

    // The navigation a decision lets go on, as it can be started again.
    Navigation navigationFor(const std::string& url, NavigationType type) {
        Navigation n{url, type, std::nullopt, std::nullopt, nullptr};
        if (ask && ask->navigation.url == url) {
            n = ask->navigation;
            if (!ask->again) n.type = type;
        }
        if (n.type == NavigationType::BackForward && !n.item) n.item = historyItem(url);
        return n;
    }

    // The entry of the history a step to the address goes to: the nearest.
    std::shared_ptr<WebKitBackForwardListItem> historyItem(const std::string& url) {
        WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(view);
        const int backs = static_cast<int>(webkit_back_forward_list_get_length(list));
        for (int distance = 1; distance <= backs; ++distance)
            for (int step : {-distance, distance})
                if (WebKitBackForwardListItem* item = webkit_back_forward_list_get_nth_item(list, step))
                    if (const char* uri = webkit_back_forward_list_item_get_uri(item); uri && url == uri) {
                        g_object_ref(item);
                        return std::shared_ptr<WebKitBackForwardListItem>(item, [](WebKitBackForwardListItem* i) { g_object_unref(i); });
                    }
        return nullptr;
    }

    void hold(Navigation navigation, base::ErrorPtr error) {
        interruption = std::make_shared<Interruption>(Interruption{std::move(navigation), std::move(error), this, true, true});
        webkit_web_view_can_execute_editing_command(view, WEBKIT_EDITING_COMMAND_COPY, cancellable, onProcessAnswered,
                                                    new std::weak_ptr<Interruption>(interruption));
    }

    static void onProcessAnswered(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::weak_ptr<Interruption>> weak(static_cast<std::weak_ptr<Interruption>*>(data));
        GError* error = nullptr;
        webkit_web_view_can_execute_editing_command_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (error) g_error_free(error);
        auto cause = weak->lock();
        // Waiting still, it is the engine's own, and the engine is there.
        if (!cause || !cause->waiting) return;
        cause->waiting = false;
        post(cause->engine->link, [cause](WebView& v) { v.engine_->settle(v, cause, false); });
    }

    // What became of a navigation held after a cut: on again after a
    // refused move of the page, or given up as the engine said.
    void settle(WebView& v, const std::shared_ptr<Interruption>& cause, bool refused) {
        if (interruption != cause) return;
        interruption.reset();
        if (refused && cause->resumable) return resume(cause->navigation);
        if (!cause->error) return;  // it never started
        v.lastFailed_ = true;
        if (v.did_fail_provisional_navigation) v.did_fail_provisional_navigation(v, *cause->error);
    }

    void resume(Navigation n) {
        if (n.html) webkit_web_view_load_html(view, n.html->c_str(), n.baseURL ? n.baseURL->c_str() : nullptr);
        else if (n.item) webkit_web_view_go_to_back_forward_list_item(view, n.item.get());
        else if (n.type == NavigationType::Reload) webkit_web_view_reload(view);
        else webkit_web_view_load_uri(view, n.url.c_str());
        asked(std::move(n), true);
    }

    // The view is asked for a load (or to stop): what was cut before goes
    // on no more.
    void stopping() {
        if (interruption) interruption->resumable = false;
        underWay.clear();
        ask.reset();
    }
    // A step in the history, to the entry.
    void step(WebKitBackForwardListItem* to) {
        stopping();
        g_object_ref(to);
        std::shared_ptr<WebKitBackForwardListItem> item(to, [](WebKitBackForwardListItem* i) { g_object_unref(i); });
        webkit_web_view_go_to_back_forward_list_item(view, to);
        const char* uri = webkit_back_forward_list_item_get_uri(to);
        asked({uri ? uri : "", NavigationType::BackForward, std::nullopt, std::nullopt, item});
    }
    // Once the engine has the load, at the address it gives it.
    void asked(Navigation n, bool again = false) {
        ++requests;
        if (const char* uri = webkit_web_view_get_uri(view)) n.url = uri;
        ask = Ask{std::move(n), false, again};
    }

    static gboolean onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
        return TRUE;  // a tablet's web view shows none
    }

    Engine(WebView* owner, WebEngine& engine) {
        link = new Link{{}, owner};
        content = webkit_user_content_manager_new();
        view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engine.context(),
                                            "user-content-manager", content, nullptr));
        WebKitSettings* settings = webkit_web_view_get_settings(view);
        // The page player starts from the page's own script, as on a tablet.
        webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
        webkit_settings_set_enable_developer_extras(settings, FALSE);
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
        gtk_window_set_skip_pager_hint(GTK_WINDOW(window), TRUE);
        gtk_window_set_accept_focus(GTK_WINDOW(window), FALSE);
        gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
        cancellable = g_cancellable_new();
        g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), link);
        g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), link);
        g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), link);
        g_signal_connect(view, "web-process-terminated", G_CALLBACK(onProcessTerminated), link);
        g_signal_connect(view, "notify::is-web-process-responsive", G_CALLBACK(onResponsiveChanged), link);
        g_signal_connect(view, "context-menu", G_CALLBACK(onContextMenu), link);
    }

    ~Engine() {
        if (interruption) interruption->waiting = false;
        g_cancellable_cancel(cancellable);
        g_signal_handlers_disconnect_by_data(view, link);
        gtk_widget_destroy(window);
        g_object_unref(content);
        g_object_unref(cancellable);
        delete link;
    }

    void resize(int w, int h) {
        w = std::max(w, 1);
        h = std::max(h, 1);
        if (w == width && h == height) return;
        const bool first = width == 0;
        width = w;
        height = h;
        gtk_window_resize(GTK_WINDOW(window), w, h);
        if (first) gtk_widget_show_all(window);
    }
};

WebView::WebView() {
    WebEngine* engine = WebEngine::shared();
    if (!engine) return;
    WebSite::shared()->publish();
    engine_ = std::make_unique<Engine>(this, *engine);
}

WebView::~WebView() = default;

bool WebView::hasEngine() { return WebEngine::shared() != nullptr; }

void WebView::layoutSubviews() {
    ui::View::layoutSubviews();
    if (engine_) engine_->resize(static_cast<int>(std::lround(bounds().width())), static_cast<int>(std::lround(bounds().height())));
}

// ---- Loading ---------------------------------------------------------------

void WebView::loadRequest(const URLRequest& request) {
    if (!engine_) return loadWithoutEngine(std::nullopt, request.url);
    layoutSubviews();
    engine_->stopping();
    webkit_web_view_load_uri(engine_->view, request.url.c_str());
    engine_->asked({request.url, NavigationType::Other, std::nullopt, std::nullopt, nullptr});
}

void WebView::loadHTMLString(const std::string& html, std::optional<std::string> baseURL) {
    if (!engine_) return loadWithoutEngine(html, baseURL.value_or("about:blank"));
    layoutSubviews();
    engine_->stopping();
    webkit_web_view_load_html(engine_->view, html.c_str(), baseURL ? baseURL->c_str() : nullptr);
    engine_->asked({baseURL.value_or("about:blank"), NavigationType::Other, html, baseURL, nullptr});
}

void WebView::reload() {
    if (!engine_ || !url()) return;
    engine_->stopping();
    webkit_web_view_reload(engine_->view);
    engine_->asked({*url(), NavigationType::Reload, std::nullopt, std::nullopt, nullptr});
}

void WebView::stopLoading() {
    if (!engine_) return;
    engine_->stopping();
    webkit_web_view_stop_loading(engine_->view);
}

bool WebView::canGoBack() const { return engine_ && webkit_web_view_can_go_back(engine_->view); }

bool WebView::canGoForward() const { return engine_ && webkit_web_view_can_go_forward(engine_->view); }

void WebView::goBack() {
    if (!canGoBack()) return;
    engine_->step(webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(engine_->view)));
}

void WebView::goForward() {
    if (!canGoForward()) return;
    engine_->step(webkit_back_forward_list_get_forward_item(webkit_web_view_get_back_forward_list(engine_->view)));
}

std::vector<std::string> WebView::backForwardList() const {
    std::vector<std::string> out;
    if (!engine_) return out;
    WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(engine_->view);
    GList* back = webkit_back_forward_list_get_back_list(list);
    const int backs = static_cast<int>(g_list_length(back));
    g_list_free(back);
    GList* forward = webkit_back_forward_list_get_forward_list(list);
    const int forwards = static_cast<int>(g_list_length(forward));
    g_list_free(forward);
    for (int i = -backs; i <= forwards; ++i)
        if (WebKitBackForwardListItem* item = webkit_back_forward_list_get_nth_item(list, i))
            out.push_back(webkit_back_forward_list_item_get_uri(item));
    return out;
}

std::optional<std::string> WebView::url() const {
    if (!engine_) return fallbackURL_;
    const char* uri = webkit_web_view_get_uri(engine_->view);
    if (!uri || !*uri) return std::nullopt;
    return std::string(uri);
}

std::string WebView::title() const {
    if (!engine_) return fallbackTitle_;
    const char* t = webkit_web_view_get_title(engine_->view);
    return t ? t : "";
}

bool WebView::isLoading() const {
    if (!engine_) return fallbackLoads_ > 0;
    return engine_->requests > 0 || engine_->decisions > 0 || engine_->interruption ||
           webkit_web_view_is_loading(engine_->view);
}

void WebView::loadWithoutEngine(std::optional<std::string> html, const std::string& url) {
    ++fallbackLoads_;
    std::weak_ptr<base::Object> weak = weak_from_this();
    base::RunLoop::main().post([weak, html, url] {
        auto alive = weak.lock();
        if (!alive) return;
        auto& v = static_cast<WebView&>(*alive);
        --v.fallbackLoads_;
        NavigationAction action{URLRequest(url), NavigationType::Other, true};
        if (v.decide_policy_for_navigation_action &&
            v.decide_policy_for_navigation_action(v, action) == NavigationActionPolicy::Cancel)
            return;
        if (v.did_start_provisional_navigation) v.did_start_provisional_navigation(v);
        if (!html) {
            v.lastFailed_ = true;
            auto e = base::Error::make(kErrorDomain, kEngineUnavailableCode, WebEngine::unavailableReason());
            if (v.did_fail_provisional_navigation) v.did_fail_provisional_navigation(v, *e);
            return;
        }
        v.lastFailed_ = false;
        v.fallbackURL_ = url;
        v.fallbackTitle_ = titleOf(*html);
        if (v.did_commit_navigation) v.did_commit_navigation(v);
        if (v.did_finish_navigation) v.did_finish_navigation(v);
    });
}

// ---- The engine's events ---------------------------------------------------

bool WebView::decide(const std::string& url, NavigationType type, bool newWindow,
                     const std::function<void(bool use)>& answer) {
    auto self = sharedFromThis();
    engine_->requests = 0;
    if (engine_->approved == url && !newWindow) {
        engine_->approved.reset();
        answer(true);
        return false;
    }
    const NavigationAction action{URLRequest(url), type, !newWindow};
    if (decide_policy_for_navigation_action &&
        decide_policy_for_navigation_action(*this, action) == NavigationActionPolicy::Cancel) {
        answer(false);
        return true;
    }
    if (newWindow) {
        // A link to a new window opens here, as a tablet's web view does.
        answer(false);
        engine_->approved = url;
        ++engine_->requests;
        webkit_web_view_load_uri(engine_->view, url.c_str());
        return false;
    }
    if (auto error = WebSite::shared()->failureFor(url)) {
        answer(false);
        lastFailed_ = true;
        logFailure(url, *error);
        if (did_start_provisional_navigation) did_start_provisional_navigation(*this);
        if (did_fail_provisional_navigation) did_fail_provisional_navigation(*this, *error);
        return false;
    }
    answer(true);
    return false;
}

void WebView::started() {
    // Whatever load it is, the engine is loading: it says so itself now. (A
    // load asked for may never be decided when the page moves first.)
    engine_->requests = 0;
    lastFailed_ = false;
    if (did_start_provisional_navigation) did_start_provisional_navigation(*this);
}

void WebView::committed() {
    if (did_commit_navigation) did_commit_navigation(*this);
}

void WebView::finished() {
    if (engine_->decisions == 0) engine_->requests = 0;
    if (did_finish_navigation) did_finish_navigation(*this);
}

void WebView::failed(const base::Error& error) {
    if (did_fail_navigation) did_fail_navigation(*this, error);
}

// ---- Scripts ---------------------------------------------------------------

void WebView::addUserScript(UserScript script) {
    if (engine_) {
        WebKitUserScript* s = webkit_user_script_new(
            script.source.c_str(),
            script.forMainFrameOnly ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
            script.injectionTime == UserScriptInjectionTime::AtDocumentStart ? WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START
                                                                              : WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END,
            nullptr, nullptr);
        webkit_user_content_manager_add_script(engine_->content, s);
        webkit_user_script_unref(s);
    }
    userScripts_.push_back(std::move(script));
}

void WebView::removeAllUserScripts() {
    if (engine_) webkit_user_content_manager_remove_all_scripts(engine_->content);
    userScripts_.clear();
}

namespace {

// One evaluation: answered once, by the engine or by the clock.
struct Evaluation {
    std::weak_ptr<base::Object> owner;
    std::function<void(base::Value, base::ErrorPtr)> completion;
    base::TaskHandle timeout;
    bool done = false;

    void finish(base::Value value, base::ErrorPtr error) {
        if (done) return;
        done = true;
        timeout.cancel();
        auto call = std::move(completion);
        if (call) call(std::move(value), std::move(error));
    }
};

void evaluated(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::shared_ptr<Evaluation>> holder(static_cast<std::shared_ptr<Evaluation>*>(data));
    std::shared_ptr<Evaluation> evaluation = *holder;
    GError* e = nullptr;
    JSCValue* answer = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &e);
    base::Value value;
    base::ErrorPtr error;
    if (e) {
        const bool exception = e->domain == WEBKIT_JAVASCRIPT_ERROR && e->code == WEBKIT_JAVASCRIPT_ERROR_SCRIPT_FAILED;
        const bool unsupported = e->domain == WEBKIT_JAVASCRIPT_ERROR && e->code == WEBKIT_JAVASCRIPT_ERROR_INVALID_RESULT;
        if (exception) error = base::Error::make(WebView::kErrorDomain, WebView::kScriptExceptionCode, e->message);
        else if (unsupported)
            error = base::Error::make(WebView::kErrorDomain, WebView::kScriptResultTypeUnsupportedCode, e->message);
        else error = platformError(e);
        g_error_free(e);
    } else {
        error = valueOf(answer, value);
        g_object_unref(answer);
    }
    if (error && error->code() != WebSite::Cancelled) base::SystemConsole::log("A page script failed: " + error->description());
    base::RunLoop::main().post([evaluation, value, error] { evaluation->finish(value, error); });
}

}  // namespace

void WebView::evaluateJavaScript(const std::string& script, std::function<void(base::Value, base::ErrorPtr)> completion) {
    auto evaluation = std::make_shared<Evaluation>();
    evaluation->owner = weak_from_this();
    evaluation->completion = std::move(completion);
    if (!engine_) {
        auto e = base::Error::make(kErrorDomain, kEngineUnavailableCode, WebEngine::unavailableReason());
        base::RunLoop::main().post([evaluation, e] { evaluation->finish({}, e); });
        return;
    }
    webkit_web_view_evaluate_javascript(engine_->view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, engine_->cancellable, evaluated, new std::shared_ptr<Evaluation>(evaluation));
    // A script that never ends hangs its page: the page's process is ended,
    // which fails the page, and the script's answer is an error.
    std::weak_ptr<Evaluation> weakEvaluation = evaluation;
    evaluation->timeout = base::RunLoop::main().after(kScriptTimeout, weak_from_this(), [this, weakEvaluation] {
        auto e = weakEvaluation.lock();
        if (!e || e->done) return;
        base::SystemConsole::log("A page script did not end within its time: the page's process is ended");
        e->finish({}, base::Error::make(kErrorDomain, kScriptTimedOutCode, "The script did not end in time"));
        if (engine_) webkit_web_view_terminate_web_process(engine_->view);
    });
}

// ---- Pictures and the tree -------------------------------------------------

namespace {
struct Shot {
    bool done = false;
    cairo_surface_t* surface = nullptr;
    ~Shot() {
        if (surface) cairo_surface_destroy(surface);
    }
};

void snapped(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::shared_ptr<Shot>> holder(static_cast<std::shared_ptr<Shot>*>(data));
    Shot& shot = **holder;
    shot.surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
    shot.done = true;
}
}  // namespace

gfx::ImagePtr WebView::snapshot() {
    if (!engine_ || !url()) return nullptr;
    layoutSubviews();
    auto shot = std::make_shared<Shot>();
    webkit_web_view_get_snapshot(engine_->view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                                 snapped, new std::shared_ptr<Shot>(shot));
    // The engine's own work only, until the picture comes: what it reports
    // meanwhile waits on the run loop.
    auto timedOut = std::make_shared<bool>(false);
    const guint guard = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(kSnapshotSeconds * 1000),
                                           [](gpointer p) -> gboolean {
                                               **static_cast<std::shared_ptr<bool>*>(p) = true;
                                               return G_SOURCE_REMOVE;
                                           },
                                           new std::shared_ptr<bool>(timedOut),
                                           [](gpointer p) { delete static_cast<std::shared_ptr<bool>*>(p); });
    while (!shot->done && !*timedOut) g_main_context_iteration(nullptr, TRUE);
    if (!*timedOut) g_source_remove(guard);
    if (!shot->surface || cairo_surface_get_type(shot->surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
    cairo_surface_flush(shot->surface);
    const int w = cairo_image_surface_get_width(shot->surface);
    const int h = cairo_image_surface_get_height(shot->surface);
    const int stride = cairo_image_surface_get_stride(shot->surface);
    const unsigned char* data = cairo_image_surface_get_data(shot->surface);
    auto bitmap = gfx::PremultipliedBitmap::make(w, h, false);
    if (!bitmap || !data || w <= 0 || h <= 0) return nullptr;
    const bool opaque = cairo_image_surface_get_format(shot->surface) == CAIRO_FORMAT_RGB24;
    for (int y = 0; y < h; ++y) {
        std::memcpy(bitmap->words() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), data + static_cast<std::size_t>(y) * stride,
                    static_cast<std::size_t>(w) * 4);
        if (opaque)
            for (int x = 0; x < w; ++x) bitmap->words()[static_cast<std::size_t>(y) * w + x] |= 0xFF000000u;
    }
    const double scale = bounds().width() > 0 ? w / bounds().width() : 1;
    return std::make_shared<gfx::Image>(std::shared_ptr<const gfx::PremultipliedBitmap>(std::move(bitmap)), scale);
}

void WebView::draw(gfx::ImageContext& context, const gfx::Rect& rect) {
    if (auto picture = snapshot()) context.drawImage(picture, bounds());
}

std::string WebView::shownContent() const {
    const auto address = url();
    const std::string state = isLoading() ? "loading" : lastFailed_ ? "failed" : "loaded";
    if (!address) return isLoading() ? "no page yet, loading" : "no page";
    const std::string t = title();
    return *address + (t.empty() ? "" : " " + quoted(t)) + " " + state;
}

}  // namespace web
