#pragma once

#include "net/HttpClient.h"
#include "net/HttpRequest.h"
#include "net/HttpResponse.h"
#include "net/ImageCache.h"

#include "gfx/Image.h"

#include <cstdint>
#include <deque>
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
// completes on the main loop. Decodes run side by side only while the
// pixels their headers claim fit the decode memory limit together; the
// others wait their turn (one alone always runs). Decoded images are kept
// in an in-memory cache by address; a cached image completes (on the main
// loop) without a transfer and without a receipt.
class ImageDownloader : public std::enable_shared_from_this<ImageDownloader> {
public:
    using Completion = std::function<void(const ImageResponse& response)>;

    static constexpr const char* kErrorDomain = "net.ImageDownloader";
    enum ErrorCode : long { UnacceptableContentType = 1 };

    // Two of the largest images the decoder takes.
    static constexpr std::uint64_t kDefaultDecodeMemoryLimit = 2 * gfx::Image::kMaxPixels * 4;

    explicit ImageDownloader(std::shared_ptr<HttpClient> client = HttpClient::shared(),
                             std::shared_ptr<ImageCache> cache = std::make_shared<ImageCache>(),
                             std::uint64_t decodeMemoryLimit = kDefaultDecodeMemoryLimit);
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
    // Bytes of pixels that the decodes now running may take.
    std::uint64_t decodeMemoryInUse() const { return decodeMemoryInUse_; }

private:
    struct Download;
    struct WaitingDecode;
    void decodeWhenThereIsRoom(const std::string& receiptID, ImageResponse response);
    void startDecodes();
    void finish(const std::string& receiptID, ImageResponse response);

    std::shared_ptr<HttpClient> client_;
    std::shared_ptr<ImageCache> cache_;
    std::map<std::string, std::shared_ptr<Download>> active_;
    std::deque<WaitingDecode> waitingDecodes_;
    std::uint64_t decodeMemoryLimit_;
    std::uint64_t decodeMemoryInUse_ = 0;
    std::uint64_t nextReceipt_ = 1;
};

}  // namespace net
