#pragma once

#include "net/HttpClient.h"
#include "net/HttpRequest.h"
#include "net/HttpResponse.h"
#include "net/ImageCache.h"

#include "gfx/Image.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace net {

// How one image download ended: an image, or an error (the transfer's, the
// content type's or the decoder's). The server's answer when one came.
struct ImageResponse {
    gfx::ImagePtr image;
    base::ErrorPtr error;
    std::optional<HttpResponse> response;
    bool servedFromCache = false;
};

// What cancels one download.
struct RequestReceipt {
    std::string receiptID;
    std::string url;
};

// Downloads images over HttpClient: asks for "Accept: image/*", refuses
// bodies over the decoder's limit, decodes off the main thread and
// completes on the main loop. Decoded images are kept in an in-memory
// cache by address; a cached image completes (on the main loop) without a
// transfer and without a receipt.
class ImageDownloader : public std::enable_shared_from_this<ImageDownloader> {
public:
    using Completion = std::function<void(const ImageResponse& response)>;

    static constexpr const char* kErrorDomain = "net.ImageDownloader";
    enum ErrorCode : long { UnacceptableContentType = 1 };

    explicit ImageDownloader(std::shared_ptr<HttpClient> client = HttpClient::shared(),
                             std::shared_ptr<ImageCache> cache = std::make_shared<ImageCache>());
    ~ImageDownloader();
    ImageDownloader(const ImageDownloader&) = delete;
    ImageDownloader& operator=(const ImageDownloader&) = delete;

    // Starts the download; the completion runs exactly once on the main
    // loop unless the download is cancelled first.
    std::optional<RequestReceipt> download(HttpRequest request, Completion completion);
    // Called on the main loop: the completion of that download never runs.
    void cancelRequest(const RequestReceipt& receipt);

    const std::shared_ptr<ImageCache>& imageCache() const { return cache_; }
    // Downloads started and neither completed nor cancelled.
    std::size_t activeDownloadCount() const { return active_.size(); }

private:
    struct Download;
    void finish(const std::string& receiptID, ImageResponse response);

    std::shared_ptr<HttpClient> client_;
    std::shared_ptr<ImageCache> cache_;
    std::map<std::string, std::shared_ptr<Download>> active_;
    std::uint64_t nextReceipt_ = 1;
};

}  // namespace net
