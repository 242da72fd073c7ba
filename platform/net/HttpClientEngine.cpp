#include "net/HttpClientEngine.h"

#include "net/HttpError.h"
#include "net/URL.h"

#include "base/RunLoop.h"

// The library's declarations give the types and constants; its functions
// are reached through the table below, filled when the library is opened.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

namespace net {

namespace {

using Clock = std::chrono::steady_clock;

// The transfer library and what it brings take longer to load than most
// of the application's start, so it is opened by the worker when it starts
// rather than with the program: the first screen comes up meanwhile.
struct CurlLibrary {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_wakeup) multi_wakeup;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_multi_timeout) multi_timeout;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

std::atomic<const CurlLibrary*> openedCurl{nullptr};

// The table; only used where a transfer exists, so once the library is open.
const CurlLibrary& curl() { return *openedCurl.load(std::memory_order_acquire); }

// Opens and starts the library once for the process (the table is never
// freed); null, with the reason, when it cannot be.
const CurlLibrary* openCurl(std::string& why) {
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] {
        // Functions bound when first called: the load, which every start
        // waits for, binds only what the libraries ask to have bound at once.
        void* library = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_LOCAL);
        if (!library) {
            const char* text = dlerror();
            failure = std::string("the transfer library cannot be loaded") + (text ? std::string(" (") + text + ")" : "");
            return;
        }
        auto* table = new CurlLibrary();
        bool complete = true;
        auto find = [&](auto& entry, const char* name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, name));
            if (!entry && complete) {
                complete = false;
                failure = std::string("the transfer library has no ") + name;
            }
        };
        find(table->global_init, "curl_global_init");
        find(table->easy_init, "curl_easy_init");
        find(table->easy_cleanup, "curl_easy_cleanup");
        find(table->easy_setopt, "curl_easy_setopt");
        find(table->easy_getinfo, "curl_easy_getinfo");
        find(table->easy_strerror, "curl_easy_strerror");
        find(table->multi_init, "curl_multi_init");
        find(table->multi_cleanup, "curl_multi_cleanup");
        find(table->multi_add_handle, "curl_multi_add_handle");
        find(table->multi_remove_handle, "curl_multi_remove_handle");
        find(table->multi_perform, "curl_multi_perform");
        find(table->multi_poll, "curl_multi_poll");
        find(table->multi_wakeup, "curl_multi_wakeup");
        find(table->multi_info_read, "curl_multi_info_read");
        find(table->multi_timeout, "curl_multi_timeout");
        find(table->slist_append, "curl_slist_append");
        find(table->slist_free_all, "curl_slist_free_all");
        if (!complete || table->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            if (complete) failure = "the transfer library did not start";
            delete table;
            return;
        }
        openedCurl.store(table, std::memory_order_release);
    });
    why = failure;
    return openedCurl.load(std::memory_order_acquire);
}

std::uint64_t nextIdentifier() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

CURLM* multiHandle(void* multi) { return static_cast<CURLM*>(multi); }

// "bytes 200-999/1000" -> 200; 0 for anything else.
long long rangeStartOf(const std::string& value) {
    if (value.rfind("bytes ", 0) != 0) return 0;
    char* end = nullptr;
    long long start = std::strtoll(value.c_str() + 6, &end, 10);
    return end && *end == '-' && start > 0 ? start : 0;
}

bool hasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

std::string trimmed(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n')) --b;
    return s.substr(a, b - a);
}

HttpError::Code codeForCurl(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return HttpError::TimedOut;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return HttpError::CannotFindHost;
        case CURLE_COULDNT_CONNECT: return HttpError::CannotConnectToHost;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING: return HttpError::NetworkConnectionLost;
        case CURLE_UNSUPPORTED_PROTOCOL: return HttpError::UnsupportedURL;
        case CURLE_URL_MALFORMAT: return HttpError::BadURL;
        case CURLE_TOO_MANY_REDIRECTS: return HttpError::TooManyRedirects;
        case CURLE_FILESIZE_EXCEEDED: return HttpError::ResourceTooLarge;
        case CURLE_WRITE_ERROR: return HttpError::CannotWriteToFile;
        case CURLE_PEER_FAILED_VERIFICATION: return HttpError::ServerCertificateUntrusted;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR: return HttpError::SecureConnectionFailed;
        default: return HttpError::Unknown;
    }
}

std::string megabytes(std::size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%g MB", double(bytes) / (1024.0 * 1024.0));
    return text;
}

}  // namespace

// ---- One transfer

struct HttpTransfer : HttpTask::Control, std::enable_shared_from_this<HttpTransfer> {
    std::uint64_t id = nextIdentifier();
    HttpRequest request;
    double timeout = HttpRequest::kDefaultTimeout;
    std::optional<double> deadline;  // seconds in all; none for downloads to a file
    std::size_t memoryLimit = HttpRequest::kDefaultMaxBodyBytes;  // a body read into memory
    std::size_t fileLimit = 0;  // a body written to the destination file; 0: none
    std::function<void(std::uint64_t)> requestCancel;  // tells the worker; set before the transfer is shared
    HttpClient::Delivery progressDelivery;  // where progress reports go; set before the transfer is shared

    // Delivery state, read and written under the lock (main loop and cancel).
    mutable std::mutex mu;
    HttpClient::Completion completion;
    HttpClient::Progress progress;
    bool cancelled = false;
    bool delivered = false;

    // Worker-thread state.
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    HttpResponse response;
    bool sawStatusLine = false;
    bool inHeader = true;  // between a status line and the blank line after its header
    long long rangeStart = 0;  // where a 206 answer's body starts in the resource
    std::size_t headerBytes = 0;
    bool headerTooLarge = false;
    std::FILE* file = nullptr;
    bool tooLarge = false;
    std::size_t limitHit = 0;
    bool writeFailed = false;
    Clock::time_point started = Clock::now();
    Clock::time_point lastActivity = Clock::now();
    Clock::time_point lastProgressPost{};
    curl_off_t lastDown = 0, lastUp = 0;

    void cancel() override {
        {
            std::lock_guard lock(mu);
            if (cancelled || delivered) return;
            cancelled = true;
            // Drop the callbacks now: they may hold whoever cancels.
            completion = nullptr;
            progress = nullptr;
        }
        if (requestCancel) requestCancel(id);
    }

    bool isPending() const override {
        std::lock_guard lock(mu);
        return !cancelled && !delivered;
    }

    // Main loop.
    void deliver(const HttpResult& result) {
        HttpClient::Completion c;
        {
            std::lock_guard lock(mu);
            if (cancelled || delivered) return;
            delivered = true;
            c = std::move(completion);
            completion = nullptr;
            progress = nullptr;
        }
        if (c) c(result);
    }

    void deliverProgress(long long received, long long expected) {
        HttpClient::Progress p;
        {
            std::lock_guard lock(mu);
            if (cancelled || delivered) return;
            p = progress;
        }
        if (p) p(received, expected);
    }

    bool wantsProgress() const {
        std::lock_guard lock(mu);
        return progress != nullptr;
    }

    bool overdue(Clock::time_point now) const {
        return now - lastActivity >= std::chrono::duration<double>(timeout) ||
               (deadline && now - started >= std::chrono::duration<double>(*deadline));
    }

    // Seconds until the idle timeout or the deadline runs out.
    double secondsLeft(Clock::time_point now) const {
        double left = timeout - std::chrono::duration<double>(now - lastActivity).count();
        if (deadline) left = std::min(left, *deadline - std::chrono::duration<double>(now - started).count());
        return left;
    }

    void releaseCurl() {
        if (file) std::fclose(file);
        file = nullptr;
        if (easy) curl().easy_cleanup(easy);
        easy = nullptr;
        if (headerList) curl().slist_free_all(headerList);
        headerList = nullptr;
    }

    ~HttpTransfer() override { releaseCurl(); }

    // ---- The transfer library's callbacks, on the worker

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<HttpTransfer*>(user);
        std::size_t n = size * count;
        t->lastActivity = Clock::now();
        std::string line(data, n);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new answer (after a redirect or an interim status): start over.
            t->response.headers.clear();
            t->rangeStart = 0;
            t->sawStatusLine = true;
            t->inHeader = true;
            t->headerBytes = n;
            auto sp = line.find(' ');
            if (sp != std::string::npos) t->response.statusCode = std::strtol(line.c_str() + sp + 1, nullptr, 10);
            return n;
        }
        if (line == "\r\n" || line == "\n") {
            t->inHeader = false;
            return n;
        }
        t->headerBytes += n;
        if (t->headerBytes > HttpClient::kMaxHeaderBytes) {
            t->headerTooLarge = true;
            return 0;
        }
        auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = trimmed(line.substr(0, colon));
            std::string value = trimmed(line.substr(colon + 1));
            if (t->response.statusCode == 206 && headerNamesEqual(name, "Content-Range"))
                t->rangeStart = rangeStartOf(value);
            t->response.headers.emplace_back(std::move(name), std::move(value));
        }
        return n;
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<HttpTransfer*>(user);
        std::size_t n = size * count;
        t->lastActivity = Clock::now();
        long status = 0;
        curl().easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        const HttpRequest& r = t->request;
        const bool toFile = !r.destinationPath.empty() && status >= 200 && status <= 299;
        const std::size_t limit = toFile ? t->fileLimit : t->memoryLimit;
        if (limit > 0 && static_cast<std::size_t>(t->response.receivedBodyBytes) + n > limit) {
            t->tooLarge = true;
            t->limitHit = limit;
            return 0;
        }
        if (toFile) {
            if (!t->file) {
                t->file = std::fopen(r.destinationPath.c_str(), status == 206 ? "ab" : "wb");
                if (!t->file) {
                    t->writeFailed = true;
                    return 0;
                }
            }
            if (std::fwrite(data, 1, n, t->file) != n) {
                t->writeFailed = true;
                return 0;
            }
        } else {
            t->response.body.append(data, n);
        }
        t->response.receivedBodyBytes += static_cast<long long>(n);
        auto now = Clock::now();
        if (t->wantsProgress() && now - t->lastProgressPost >= std::chrono::milliseconds(50)) {
            t->lastProgressPost = now;
            curl_off_t expected = -1;
            curl().easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
            long long received = t->rangeStart + t->response.receivedBodyBytes;
            long long total = expected >= 0 ? t->rangeStart + static_cast<long long>(expected) : -1;
            auto self = t->shared_from_this();
            t->progressDelivery([self, received, total] { self->deliverProgress(received, total); });
        }
        return n;
    }

    static int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
        auto* t = static_cast<HttpTransfer*>(user);
        if (dlnow != t->lastDown || ulnow != t->lastUp) {
            t->lastDown = dlnow;
            t->lastUp = ulnow;
            t->lastActivity = Clock::now();
        }
        return 0;
    }
};

// ---- The worker

namespace {

struct LibraryHold {
    std::mutex mu;
    std::condition_variable released;
    bool held = false;
};

LibraryHold& libraryHold() {
    static auto* hold = new LibraryHold();  // outlives every engine
    return *hold;
}

}  // namespace

HttpClient::Engine::Engine(Delivery delivery) : delivery_(std::move(delivery)) {
    thread_ = std::thread([this] {
        // Named for whoever counts the process's threads (top, /proc).
        pthread_setname_np(pthread_self(), "transfers");
        run();
    });
}

void HttpClient::Engine::deliver(std::function<void()> task) const {
    if (delivery_) delivery_(std::move(task));
    else base::RunLoop::main().post(std::move(task));
}

HttpClient::Engine::~Engine() {
    void* multi = nullptr;
    {
        std::lock_guard lock(mu_);
        stopping_ = true;
        multi = multi_;
    }
    {
        // A worker still waiting to open the library leaves at once.
        std::lock_guard lock(libraryHold().mu);
        libraryHold().released.notify_all();
    }
    wake(multi);
    thread_.join();
    if (multi_) curl().multi_cleanup(multiHandle(multi_));
}

void HttpClient::Engine::wake(void* multi) {
    // Before the library is open the worker waits on the condition.
    if (multi) curl().multi_wakeup(multiHandle(multi));
    else wake_.notify_all();
}

HttpTask HttpClient::Engine::send(HttpRequest request, Completion completion, Progress progress) {
    auto t = std::make_shared<HttpTransfer>();
    auto given = [](double seconds) { return std::isfinite(seconds) && seconds > 0; };
    const bool toFile = !request.destinationPath.empty();
    t->timeout = given(request.timeout) ? request.timeout : HttpRequest::kDefaultTimeout;
    if (given(request.deadline))
        t->deadline = request.deadline;
    else if (!toFile)
        t->deadline = HttpRequest::kDefaultDeadline;
    t->memoryLimit = request.maxBodyBytes > 0 ? request.maxBodyBytes : HttpRequest::kDefaultMaxBodyBytes;
    t->fileLimit = request.maxBodyBytes;
    t->request = std::move(request);
    t->completion = std::move(completion);
    t->progress = std::move(progress);
    std::weak_ptr<Engine> engine = weak_from_this();
    t->requestCancel = [engine](std::uint64_t id) {
        if (auto e = engine.lock()) e->cancel(id);
    };
    t->progressDelivery = [delivery = delivery_](std::function<void()> task) {
        if (delivery) delivery(std::move(task));
        else base::RunLoop::main().post(std::move(task));
    };
    HttpTask handle(std::weak_ptr<HttpTask::Control>(t), t->id);
    void* multi = nullptr;
    {
        std::lock_guard lock(mu_);
        incoming_.push_back(std::move(t));
        ++count_;
        ++onWorker_;
        undelivered_->add(1);
        multi = multi_;
    }
    wake(multi);
    return handle;
}

void HttpClient::Engine::cancel(std::uint64_t id) {
    void* multi = nullptr;
    {
        std::lock_guard lock(mu_);
        cancels_.push_back(id);
        multi = multi_;
    }
    wake(multi);
}

std::size_t HttpClient::Engine::count() const {
    std::lock_guard lock(mu_);
    return count_;
}

std::size_t HttpClient::Engine::undeliveredCount() const { return undelivered_->get(); }

bool HttpClient::Engine::waitUntilIdle(double seconds) const {
    std::unique_lock lock(mu_);
    return idle_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return onWorker_ == 0; });
}

void HttpClient::holdTransferLibrary() {
    std::lock_guard lock(libraryHold().mu);
    libraryHold().held = true;
}

void HttpClient::releaseTransferLibrary() {
    std::lock_guard lock(libraryHold().mu);
    libraryHold().held = false;
    libraryHold().released.notify_all();
}

bool HttpClient::Engine::openLibrary() {
    {
        auto& hold = libraryHold();
        std::unique_lock lock(hold.mu);
        hold.released.wait(lock, [&] { return !hold.held || stopping_.load(); });
        if (stopping_) return false;
    }
    std::string why;
    void* multi = openCurl(why) ? curl().multi_init() : nullptr;
    std::lock_guard lock(mu_);
    multi_ = multi;
    if (!multi_) unavailable_ = why.empty() ? "the transfer library did not start" : why;
    return multi_ != nullptr;
}

void HttpClient::Engine::failWithoutLibrary() {
    // Every transfer fails at once, with the reason.
    for (;;) {
        std::deque<std::shared_ptr<HttpTransfer>> incoming;
        {
            std::unique_lock lock(mu_);
            wake_.wait(lock, [this] { return stopping_ || !incoming_.empty(); });
            if (stopping_) break;
            incoming.swap(incoming_);
            cancels_.clear();
        }
        for (auto& t : incoming) failEarly(t, HttpError::Unknown, "No transfer can be made: " + unavailable_ + ".");
    }
}

void HttpClient::Engine::run() {
    if (!openLibrary()) {
        if (!stopping_) failWithoutLibrary();
        dropIncoming();
        return;
    }
    for (;;) {
        std::deque<std::shared_ptr<HttpTransfer>> incoming;
        std::deque<std::uint64_t> cancels;
        {
            std::lock_guard lock(mu_);
            if (stopping_) break;
            incoming.swap(incoming_);
            cancels.swap(cancels_);
        }
        for (auto& t : incoming) start(t);
        for (auto id : cancels) {
            auto it = active_.find(id);
            if (it != active_.end()) drop(it->second);
        }
        int running = 0;
        curl().multi_perform(multiHandle(multi_), &running);
        int left = 0;
        while (CURLMsg* m = curl().multi_info_read(multiHandle(multi_), &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            void* priv = nullptr;
            curl().easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &priv);
            auto* raw = static_cast<HttpTransfer*>(priv);
            auto it = active_.find(raw->id);
            if (it != active_.end()) finish(it->second, m->data.result);
        }
        expireOverdue();
        curl().multi_poll(multiHandle(multi_), nullptr, 0, waitMilliseconds(), nullptr);
    }
    while (!active_.empty()) drop(active_.begin()->second);
    dropIncoming();
}

// What was sent and never started ends without a completion.
void HttpClient::Engine::dropIncoming() {
    std::lock_guard lock(mu_);
    count_ -= incoming_.size();
    onWorker_ -= std::min(onWorker_, incoming_.size());
    undelivered_->remove(incoming_.size());
    incoming_.clear();
    idle_.notify_all();
}

// Fails at once, before the transfer library sees the request.
void HttpClient::Engine::failEarly(const std::shared_ptr<HttpTransfer>& t, long code, std::string text) {
    ended();
    post(t, HttpResult{std::nullopt, HttpError::make(HttpError::Code(code), std::move(text))});
}

void HttpClient::Engine::start(const std::shared_ptr<HttpTransfer>& t) {
    const HttpRequest& r = t->request;
    // The address must be an absolute http or https URL.
    const auto url = URL::parse(r.url);
    if (!url) return failEarly(t, HttpError::BadURL, "The address is not a valid URL.");
    if (const auto scheme = url->scheme(); scheme != "http" && scheme != "https")
        return failEarly(t, HttpError::UnsupportedURL, "Only http and https addresses are supported.");
    for (const auto& [name, value] : r.headers) {
        if (name.empty() || hasLineBreak(name) || hasLineBreak(value) || name.find(':') != std::string::npos)
            return failEarly(t, HttpError::BadURL, "A request header holds a line break or an invalid name.");
    }
    if (hasLineBreak(r.method) || r.method.empty())
        return failEarly(t, HttpError::BadURL, "The request method is not valid.");

    CURL* e = curl().easy_init();
    t->easy = e;
    curl().easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl().easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl().easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::ceil(t->timeout * 1000)));
    // An announced length over the limit fails before any of the body comes.
    const std::size_t limit = r.destinationPath.empty() ? t->memoryLimit : t->fileLimit;
    if (limit > 0) curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));

    if (r.method == "GET") {
        curl().easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (r.method == "HEAD") {
        curl().easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        curl().easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    }
    if (!r.body.empty() || r.method == "POST" || r.method == "PUT" || r.method == "PATCH") {
        curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl().easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
        if (r.method != "POST") curl().easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        t->headerList = curl().slist_append(t->headerList, "Expect:");
    }
    for (const auto& [name, value] : r.headers) {
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        t->headerList = curl().slist_append(t->headerList, line.c_str());
    }
    if (t->headerList) curl().easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);

    curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
    curl().easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody);
    curl().easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl().easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::onProgress);
    curl().easy_setopt(e, CURLOPT_XFERINFODATA, t.get());

    t->started = t->lastActivity = Clock::now();
    active_[t->id] = t;
    curl().multi_add_handle(multiHandle(multi_), e);
}

void HttpClient::Engine::finish(std::shared_ptr<HttpTransfer> t, int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    curl().multi_remove_handle(multiHandle(multi_), t->easy);
    active_.erase(t->id);
    if (t->file) {
        if (std::fclose(t->file) != 0) t->writeFailed = true;
        t->file = nullptr;
    }
    HttpResult result;
    if (t->sawStatusLine) {
        char* effective = nullptr;
        curl().easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &effective);
        long status = 0;
        curl().easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        t->response.url = effective ? effective : t->request.url;
        if (status > 0) t->response.statusCode = status;
        result.response = std::move(t->response);
    }
    // The transfer library gives up on a header line over its 100 KB buffer
    // with its out-of-memory code; within a header that is what it means.
    if (t->headerTooLarge || (code == CURLE_OUT_OF_MEMORY && t->inHeader)) {
        result.error = HttpError::make(HttpError::HeaderTooLarge,
                                       "The server's answer has a header too large to read (a line over 100 KB, "
                                       "or over " + std::to_string(HttpClient::kMaxHeaderBytes / 1024) + " KB in all).",
                                       code);
    } else if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        const std::size_t limit = t->tooLarge ? t->limitHit
                                              : (t->request.destinationPath.empty() ? t->memoryLimit : t->fileLimit);
        result.error = HttpError::make(HttpError::ResourceTooLarge,
                                       "The answer is larger than " + megabytes(limit) + " (" +
                                           std::to_string(limit) + " bytes).",
                                       code);
    } else if (t->writeFailed) {
        result.error = HttpError::make(HttpError::CannotWriteToFile,
                                       "The answer could not be written to its destination file.", code);
    } else if (code != CURLE_OK) {
        std::string text = t->errorText[0] ? t->errorText : curl().easy_strerror(code);
        result.error = HttpError::make(codeForCurl(code), text, code);
    } else if (result.response) {
        long status = result.response->statusCode;
        if (status < 200 || status > 299) result.error = HttpError::status(status);
    } else {
        result.error = HttpError::make(HttpError::Unknown, "The server sent no answer.");
    }
    t->releaseCurl();
    ended();
    post(t, std::move(result));
}

// Removes a transfer without delivering anything (cancelled, or the client goes away).
void HttpClient::Engine::drop(std::shared_ptr<HttpTransfer> t) {
    curl().multi_remove_handle(multiHandle(multi_), t->easy);
    active_.erase(t->id);
    t->releaseCurl();
    undelivered_->remove(1);  // it gets no completion
    ended();
    handedOver();
}

void HttpClient::Engine::expireOverdue() {
    auto now = Clock::now();
    std::vector<std::shared_ptr<HttpTransfer>> expired;
    for (auto& [id, t] : active_)
        if (t->overdue(now)) expired.push_back(t);
    for (auto& t : expired) {
        const bool idle = now - t->lastActivity >= std::chrono::duration<double>(t->timeout);
        curl().multi_remove_handle(multiHandle(multi_), t->easy);
        active_.erase(t->id);
        t->releaseCurl();
        char text[96];
        if (idle)
            std::snprintf(text, sizeof text, "The request timed out: nothing arrived for %g s.", t->timeout);
        else
            std::snprintf(text, sizeof text, "The request timed out: it took longer than %g s in all.", *t->deadline);
        HttpResult result;
        if (t->sawStatusLine) result.response = std::move(t->response);
        result.error = HttpError::make(HttpError::TimedOut, text, CURLE_OPERATION_TIMEDOUT);
        ended();
        post(t, std::move(result));
    }
}

int HttpClient::Engine::waitMilliseconds() const {
    // With no transfer nothing is due until one is added or cancelled (both
    // wake the poll) or the library's own timers below run out; the poll
    // then sleeps a day at a time. While transfers run, their timeouts are
    // looked at at least once a second.
    double wait = active_.empty() ? 86400.0 : 1.0;
    auto now = Clock::now();
    for (const auto& [id, t] : active_) wait = std::min(wait, t->secondsLeft(now));
    if (wait < 0) wait = 0;
    int ms = static_cast<int>(std::ceil(wait * 1000)) + 1;
    // The transfer library's own timers (retries, connection phases).
    long curlMs = -1;
    curl().multi_timeout(multiHandle(multi_), &curlMs);
    if (curlMs >= 0 && curlMs < ms) ms = static_cast<int>(curlMs);
    return ms;
}

void HttpClient::Engine::post(const std::shared_ptr<HttpTransfer>& t, HttpResult result) {
    deliver([undelivered = undelivered_, t, result = std::move(result)] {
        undelivered->remove(1);
        t->deliver(result);
    });
    handedOver();
}

void HttpClient::Engine::ended() {
    {
        std::lock_guard lock(mu_);
        if (count_ > 0) --count_;
    }
    // Someone may be waiting for the transfers to end.
    base::RunLoop::main().wake();
}

void HttpClient::Engine::handedOver() {
    {
        std::lock_guard lock(mu_);
        if (onWorker_ > 0) --onWorker_;
    }
    idle_.notify_all();
}

void HttpClient::Engine::Undelivered::add(std::size_t n) {
    std::lock_guard lock(mu);
    value += n;
}

void HttpClient::Engine::Undelivered::remove(std::size_t n) {
    std::lock_guard lock(mu);
    value -= std::min(n, value);
}

std::size_t HttpClient::Engine::Undelivered::get() const {
    std::lock_guard lock(mu);
    return value;
}

}  // namespace net
