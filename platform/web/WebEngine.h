#pragma once

#include <string>

// The engine's own types, known here only by name.
struct _WebKitWebContext;
struct _GTlsCertificate;

namespace web {

// The web engine of this process (WebKitGTK), for the web views of this
// folder: started on the main thread by the first web view, it lives as
// long as the process. Its GLib main context runs inside the main run loop,
// so the engine's events arrive on the main thread with every other; every
// request of its pages goes through the site proxy. Without a display
// there is no engine: web views then load only HTML given as text, and say
// why every other load fails.
class WebEngine {
public:
    // None when the engine cannot start; why stands in unavailableReason().
    static WebEngine* shared();
    // The engine when it has been started; never starts it.
    static WebEngine* ifStarted();
    static std::string unavailableReason();

    _WebKitWebContext* context() const { return context_; }
    bool isSandboxed() const { return sandboxed_; }
    // The proxy's certificate counts for the host's secure pages.
    void allowHost(const std::string& host);

private:
    WebEngine() = default;
    static WebEngine* start();
    _WebKitWebContext* context_ = nullptr;
    _GTlsCertificate* certificate_ = nullptr;
    bool sandboxed_ = false;
};

}  // namespace web
