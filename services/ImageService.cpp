/*
 * Offers an image download as either of two stream types over one shared downloader. Both wrap
 * their subscriber in a Receiver and call startDownload, so the rules for success, failure and
 * cancelling are in one place. The work starts in the subscribe closure, so each subscription
 * makes its own download request.
 */
#include "services/ImageService.h"

#include "core/YoxRadio.h"

#include "base/Shared.h"
#include "net/ImageDownloader.h"
#include "net/URL.h"

namespace radio {

namespace {

// What one subscription hears, whichever kind of stream it is.
struct Receiver {
    // The streams below fill these by position, so the order next, error, completed must stay.
    std::function<void(const gfx::ImagePtr&)> next;
    std::function<void(const base::ErrorPtr&)> error;
    std::function<void()> completed;
};

// Starts one download for the receiver and gives back what cancels it. The
// disposal holds the downloader weakly: the downloader holds the
// completion, which holds the receiver.
rx::Disposable startDownload(const std::shared_ptr<net::ImageDownloader>& downloader, const std::string& urlString,
                             Receiver receiver) {
    auto url = net::URL::parse(urlString);
    // Text that does not parse as a URL is reported at once, without a request, and there is
    // nothing to cancel.
    if (!url) {
        receiver.error(YoxRadio::defaultError());
        receiver.completed();
        return rx::Disposable();
    }
    auto receipt = downloader->download(net::HttpRequest(url->absoluteString()), [receiver](const net::ImageResponse& r) {
        // The image is tested first, so it wins even if the response also has an error.
        if (r.image) {
            receiver.next(r.image);
            receiver.completed();
            return;
        }
        // A response with neither image nor error still gives the receiver an error object.
        receiver.error(r.error ? r.error
                               : base::Error::make(ImageService::kUnknownErrorDomain, ImageService::kUnknownErrorCode,
                                                   {}, base::Value::dictionary()));
        receiver.completed();
    });
    // Without a receipt there is no request to cancel.
    if (!receipt) return rx::Disposable();
    return rx::Disposable::create([weak = std::weak_ptr<net::ImageDownloader>(downloader), receipt = *receipt] {
        // Does nothing when the downloader is already gone.
        if (auto d = weak.lock()) d->cancelRequest(receipt);
    });
}

}  // namespace

const std::shared_ptr<ImageService>& ImageService::shared() {
    static base::SharedSlot<ImageService> slot;
    return slot.get();
}

ImageService::ImageService() : downloader_(std::make_shared<net::ImageDownloader>()) {}

rx::Observable<gfx::ImagePtr> ImageService::downloadImage(const std::string& urlString) const {
    // The closure holds the downloader, not this service, so the stream can outlive the service
    // object.
    return rx::Observable<gfx::ImagePtr>::create(
        [downloader = downloader_, urlString](rx::Observer<gfx::ImagePtr> observer) {
            return startDownload(downloader, urlString,
                                 {[observer](const gfx::ImagePtr& image) { observer.onNext(image); },
                                  [observer](const base::ErrorPtr& error) { observer.onError(error); },
                                  [observer] { observer.onCompleted(); }});
        });
}

rx::Signal<gfx::ImagePtr> ImageService::downloadImageSignalWithUrlString(const std::string& urlString) const {
    return rx::Signal<gfx::ImagePtr>::createSignal(
        [downloader = downloader_, urlString](rx::Subscriber<gfx::ImagePtr> subscriber) {
            return startDownload(downloader, urlString,
                                 {[subscriber](const gfx::ImagePtr& image) { subscriber.sendNext(image); },
                                  [subscriber](const base::ErrorPtr& error) { subscriber.sendError(error); },
                                  [subscriber] { subscriber.sendCompleted(); }});
        });
}

}  // namespace radio
