#pragma once

#include "gfx/Image.h"
#include "rx/Observable.h"
#include "rx/Signal.h"

#include <memory>
#include <string>

namespace net {
class ImageDownloader;
}

namespace radio {

// Fetches the image behind an address for the screens: a stream for the
// newer ones, a signal for the older ones. Both are cold: each subscription
// makes its own download (the downloader's memory cache may answer it), and
// disposing of the subscription cancels the download.
class ImageService {
public:
    static constexpr const char* kUnknownErrorDomain = "Unknown error";
    static constexpr long kUnknownErrorCode = 999;

    static const std::shared_ptr<ImageService>& shared();

    ImageService();

    // One image then completion, or an error: the shared generic error at
    // once for a text that is not a URL, else the download's own error.
    rx::Observable<gfx::ImagePtr> downloadImage(const std::string& urlString) const;
    rx::Signal<gfx::ImagePtr> downloadImageSignalWithUrlString(const std::string& urlString) const;

    const std::shared_ptr<net::ImageDownloader>& downloader() const { return downloader_; }

private:
    std::shared_ptr<net::ImageDownloader> downloader_;
};

}  // namespace radio
