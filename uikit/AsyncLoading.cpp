/*
 * Loads remote pictures, into an image view or for a callback alone, through one shared
 * downloader. A load for a view is recorded in a map under the view's address and stamped with a
 * call number. While the view lives, its response counts only if that stamp is still the recorded
 * one, which is how newer calls and cancellations silence older ones. Loads without a view skip
 * the map, so cancelImageLoad cannot reach them. The map has no lock and relies on calls and
 * callbacks sharing one thread.
 */
#include "uikit/AsyncLoading.h"

#include "base/Shared.h"
#include "base/SystemConsole.h"
#include "net/ImageDownloader.h"

#include <map>

namespace radio {

namespace {

// The downloader of the views' pictures, and the download each view waits for.
struct Loader {
    std::shared_ptr<net::ImageDownloader> downloader = std::make_shared<net::ImageDownloader>();
    struct Waiting {
        std::weak_ptr<ui::ImageView> view;
        // Tells one load from another for the same view; real calls count from 1, so 0 marks an
        // entry not yet filled in.
        std::uint64_t call = 0;
        // Empty until download() has returned; without it there is nothing to cancel.
        std::optional<net::RequestReceipt> receipt;
    };
    // The key is only compared, never dereferenced; the weak pointer in the entry tells whether
    // the view still lives.
    std::map<const ui::ImageView*, Waiting> waiting;
    std::uint64_t nextCall = 1;

    // Forgets views that are gone, so that a new view at a freed address starts clean.
    void prune() {
        for (auto it = waiting.begin(); it != waiting.end();)
            it = it->second.view.expired() ? waiting.erase(it) : std::next(it);
    }
};

const std::shared_ptr<Loader>& loader() {
    static base::SharedSlot<Loader> slot;
    return slot.get();
}

// A response with neither picture nor error still gives the failure callback an error object to
// read, with code -1.
base::ErrorPtr orUnknown(const base::ErrorPtr& error) {
    return error ? error : base::Error::make(net::ImageDownloader::kErrorDomain, -1, "The image could not be loaded.");
}

}  // namespace

net::HttpRequest AsyncLoading::imageRequest(const std::string& url) {
    // The client keeps no cookies, so none is sent or stored.
    net::HttpRequest request(url);
    request.setHeader("Accept", "image/*");
    return request;
}

void AsyncLoading::setImageWithURL(const std::shared_ptr<ui::ImageView>& imageView, const std::string& url,
                                   gfx::ImagePtr placeholderImage, Success success, Failure failure) {
    if (!imageView) return;
    auto state = loader();
    state->prune();
    auto& waiting = state->waiting[imageView.get()];
    if (waiting.receipt) state->downloader->cancelRequest(*waiting.receipt);
    const std::uint64_t call = state->nextCall++;
    // The new stamp is stored before the download starts: with call 4 recorded, a late response to
    // call 3 finds a different number and is dropped.
    waiting = {imageView, call, std::nullopt};
    imageView->setImage(std::move(placeholderImage));

    const net::HttpRequest request = imageRequest(url);
    // Weak pointers, so that a running download keeps neither the loader nor the view alive.
    std::weak_ptr<Loader> weakState = state;
    std::weak_ptr<ui::ImageView> weakView = imageView;
    const ui::ImageView* key = imageView.get();
    auto receipt = state->downloader->download(request, [=](const net::ImageResponse& r) {
        auto view = weakView.lock();
        // Once the view is gone the stamp is not checked: no picture is set, but the callbacks
        // still run.
        if (auto s = weakState.lock(); s && view) {
            auto it = s->waiting.find(key);
            // A later call for the view replaced this one.
            if (it == s->waiting.end() || it->second.call != call) return;
            // Erased before the callbacks run, so that one of them can start a new load for this
            // view without losing the new entry.
            s->waiting.erase(it);
        }
        if (r.image) {
            if (view) view->setImage(r.image);
            if (success) success(request, r.response, r.image);
        } else if (failure) {
            failure(request, r.response, orUnknown(r.error));
        }
    });
    // Looked up again because a response delivered inside download() would already have erased the
    // entry; the receipt is kept only for a call still waiting.
    auto it = state->waiting.find(key);
    if (it != state->waiting.end() && it->second.call == call) it->second.receipt = receipt;
}

void AsyncLoading::cancelImageLoad(const ui::ImageView& imageView) {
    auto state = loader();
    auto it = state->waiting.find(&imageView);
    if (it == state->waiting.end()) return;
    if (it->second.receipt) state->downloader->cancelRequest(*it->second.receipt);
    // With the entry gone, a response that arrives anyway finds nothing and returns before the
    // callbacks.
    state->waiting.erase(it);
}

void AsyncLoading::getImageWithURL(const std::string& url,
                                   std::function<void(const net::HttpRequest&, const gfx::ImagePtr&)> success,
                                   Failure failure) {
    const net::HttpRequest request = imageRequest(url);
    loader()->downloader->download(request, [=](const net::ImageResponse& r) {
        if (r.image) {
            if (success) success(request, r.image);
            return;
        }
        const base::ErrorPtr error = orUnknown(r.error);
        base::SystemConsole::log("Image error: " + error->description());
        if (failure) failure(request, r.response, error);
    });
}

}  // namespace radio
