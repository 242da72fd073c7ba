/*
 * Brings up the process's one WebKitGTK context and ties it to the main run loop. The first call
 * of shared() runs start(), which sets environment defaults, opens the library, initialises GTK,
 * fetches the proxy and its certificate, builds the context on top of them and adds a
 * GLibContextSource to the loop. A step that cannot be done leaves its text in reason() and ends
 * the start with null. Afterwards the loop drives GLib through the source's prepare() and
 * dispatch(), and allowHost() widens the set of hosts the proxy's certificate is accepted for.
 */
#include "web/WebEngine.h"

#include "base/RunLoop.h"
#include "base/SystemConsole.h"
#include "ui/Screen.h"
#include "web/SiteProxy.h"
#include "web/WebEngineLibrary.h"

#include <gtk/gtk.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace web {

namespace {

std::string& reason() {
    static std::string text;
    return text;
}

// The engine's GLib main context as a source of the main run loop: the
// loop polls the context's files and honours its timeouts, and dispatches
// what is ready, so the engine needs no loop or thread of its own.
class GLibContextSource : public base::RunLoopSource {
public:
    // Takes no reference of its own; the default context passed by start() lives as long as the
    // process.
    explicit GLibContextSource(GMainContext* context) : context_(context) {}

    // First half of a GLib loop turn: the priority, the descriptors and their number are kept in
    // members because dispatch() must hand the same ones to g_main_context_check().
    void prepare(std::vector<File>& files, double& timeout) override {
        gint priority = G_PRIORITY_DEFAULT;
        const bool ready = g_main_context_prepare(context_, &priority);
        priority_ = priority;
        gint ms = -1;
        gint count = g_main_context_query(context_, priority_, &ms, fds_.data(), static_cast<gint>(fds_.size()));
        // The query returns how many descriptors it needs, even when the array is too small. With
        // 20 needed and room for 16, the array grows to 20 and the second query fills it.
        if (count > static_cast<gint>(fds_.size())) {
            fds_.resize(static_cast<std::size_t>(count));
            count = g_main_context_query(context_, priority_, &ms, fds_.data(), count);
        }
        used_ = static_cast<std::size_t>(count);
        for (std::size_t i = 0; i < used_; ++i) files.push_back({fds_[i].fd, static_cast<short>(fds_[i].events), 0});
        // GLib counts in milliseconds with -1 for no limit, the loop in seconds: 250 becomes 0.25,
        // -1 stays -1, and a source that is ready already makes it 0 so that the loop does not
        // sleep.
        timeout = ready ? 0 : ms < 0 ? -1 : ms / 1000.0;
    }

    void dispatch(const std::vector<File>& files) override {
        // Results are matched by position, so the files must come back in the order prepare()
        // added them.
        for (std::size_t i = 0; i < used_ && i < files.size(); ++i) fds_[i].revents = static_cast<gushort>(files[i].revents);
        if (g_main_context_check(context_, priority_, fds_.data(), static_cast<gint>(used_)))
            g_main_context_dispatch(context_);
    }

private:
    GMainContext* context_;
    gint priority_ = G_PRIORITY_DEFAULT;
    std::vector<GPollFD> fds_ = std::vector<GPollFD>(16);
    std::size_t used_ = 0;
};

void setDefault(const char* name, const std::string& value) {
    const char* now = std::getenv(name);
    // A variable that is set but empty counts as unset, which is why setenv is told to overwrite.
    if (!now || !*now) ::setenv(name, value.c_str(), 1);
}

// Whether the engine's sandbox can start here: bubblewrap with the
// namespaces it asks for. In some containers (as root without the rights
// to make namespaces) it cannot.
bool sandboxWorks() {
    const char* bwrap = "/usr/bin/bwrap";
    std::vector<std::string> words = {bwrap,          "--unshare-all", "--die-with-parent", "--ro-bind", "/", "/",
                                      "--proc",       "/proc",        "--dev",             "/dev",      "true"};
    std::vector<char*> argv;
    // The pointers lead into the strings of words, which must not change until the process is
    // spawned.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output and errors of the trial run are discarded; its exit status is the whole answer.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, bwrap, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    // A signal can interrupt the wait; without the retry the child's status would be missed.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

WebEngine* WebEngine::start() {
    BASE_ASSERT_MAIN_THREAD();
    // The X display only (a virtual one here); no accessibility bus.
    setDefault("GDK_BACKEND", "x11");
    // These defaults must be in the environment before gtk_init_check() below, since GTK reads
    // them as it starts.
    setDefault("NO_AT_BRIDGE", "1");
    const double scale = ui::Screen::main()->scale();
    // GDK takes whole scales only: 1.5 is rounded to 2, and a scale below 1 sets nothing.
    if (scale >= 1) setDefault("GDK_SCALE", std::to_string(static_cast<int>(std::lround(scale))));
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        reason() = "No display for the web engine (DISPLAY is not set): web pages cannot be shown";
        return nullptr;
    }
    std::string why;
    // Must come before the first GTK or WebKit call: unless the libraries are linked, such a call
    // aborts the process until this has succeeded.
    if (!WebEngineLibrary::open(why)) {
        reason() = "The web engine cannot start: " + why + ": web pages cannot be shown";
        return nullptr;
    }
    if (!gtk_init_check(nullptr, nullptr)) {
        reason() = std::string("The web engine cannot open the display ") + display + ": web pages cannot be shown";
        return nullptr;
    }
    SiteProxy* proxy = SiteProxy::shared();
    if (!proxy) {
        reason() = "The web engine has no way to the network: web pages cannot be shown";
        return nullptr;
    }
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_pem(proxy->certificatePem().c_str(), -1, &error);
    if (!certificate) {
        reason() = std::string("The web engine cannot take its certificate: ") + (error ? error->message : "");
        if (error) g_error_free(error);
        return nullptr;
    }

    auto* engine = new WebEngine();
    // Ephemeral, so the pages' cookies, caches and storage are not written to disk.
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    WebKitNetworkProxySettings* settings =
        webkit_network_proxy_settings_new(("http://127.0.0.1:" + std::to_string(proxy->port())).c_str(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
    // A certificate that does not check out fails the load, except for the hosts allowHost() has
    // named.
    webkit_website_data_manager_set_tls_errors_policy(data, WEBKIT_TLS_ERRORS_POLICY_FAIL);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    // The context holds its own reference to the data manager.
    g_object_unref(data);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    // Tried before it is switched on, because web processes could not start in a sandbox this
    // machine cannot make. It has to be decided before the first web view starts such a process.
    engine->sandboxed_ = sandboxWorks();
    webkit_web_context_set_sandbox_enabled(context, engine->sandboxed_);
    if (!engine->sandboxed_)
        base::SystemConsole::log("The web engine runs without its sandbox: this machine cannot make the namespaces it needs");
    engine->context_ = context;
    engine->certificate_ = certificate;

    GMainContext* main = g_main_context_default();
    // GLib wants the thread that prepares and dispatches a context to own it; the main thread
    // takes it here and keeps it.
    g_main_context_acquire(main);
    base::RunLoop::main().addSource(std::make_shared<GLibContextSource>(main));
    return engine;
}

namespace {
// Lets ifStarted() look without starting; null before the first shared() and after a failed start.
WebEngine* started = nullptr;
}

WebEngine* WebEngine::shared() {
    // Initialised once, so a failed start is not tried again: later calls return the same null.
    static WebEngine* engine = started = start();
    return engine;
}

WebEngine* WebEngine::ifStarted() { return started; }

std::string WebEngine::unavailableReason() { return reason(); }

void WebEngine::allowHost(const std::string& host) {
    static std::set<std::string> allowed;
    // The set remembers what has been passed on, so the engine hears of each host once however
    // often it is asked for.
    if (host.empty() || !allowed.insert(host).second) return;
    webkit_web_context_allow_tls_certificate_for_host(context_, certificate_, host.c_str());
}

}  // namespace web
