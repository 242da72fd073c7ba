/*
 * Takes an image request through cache lookup, transfer, type check, queued decode and delivery. A
 * download stays in active_ until it finishes or is cancelled, and later steps learn of a
 * cancellation by not finding it there. The members have no lock, so calls belong on the main
 * loop, where results are also posted back. The object must be owned by a shared_ptr, because the
 * callbacks reach it through weak_from_this and do nothing once it is gone.
 */
#include "net/ImageDownloader.h"

#include "base/Device.h"
#include "base/RunLoop.h"
#include "base/WorkQueue.h"

namespace net {

struct ImageDownloader::Download {
    std::string url;
    Completion completion;
    HttpTask task;
};

// A finished transfer queued for decoding. The cost is the pixel bytes its header claims, and
// stays 0 when the size is unreadable or over the limits.
struct ImageDownloader::WaitingDecode {
    std::string receiptID;
    ImageResponse response;  // the body still in it
    std::uint64_t cost = 0;
};

namespace {

// A missing type and the generic octet-stream both pass, which leaves the verdict to the decoder.
bool isAcceptableContentType(const HttpResponse& response) {
    const std::string type = response.mimeType();
    return type.empty() || type.rfind("image/", 0) == 0 || type == "application/octet-stream";
}

}  // namespace

ImageDownloader::ImageDownloader(std::shared_ptr<HttpClient> client, std::shared_ptr<ImageCache> cache,
                                 std::uint64_t decodeMemoryLimit)
    : client_(std::move(client)), cache_(std::move(cache)), decodeMemoryLimit_(decodeMemoryLimit) {}

ImageDownloader::~ImageDownloader() {
    // Downloads still active here end without their completions being called.
    for (auto& [id, download] : active_) download->task.cancel();
}

std::optional<RequestReceipt> ImageDownloader::download(HttpRequest request, Completion completion) {
    const std::string url = request.url;
    if (auto cached = cache_ ? cache_->image(url) : nullptr) {
        // The hit goes through the main loop, as a transfer's result does. The caller gets no
        // receipt because there is nothing to cancel.
        base::RunLoop::main().post([completion = std::move(completion), cached] {
            ImageResponse response;
            response.image = cached;
            response.servedFromCache = true;
            if (completion) completion(response);
        });
        return std::nullopt;
    }

    if (!request.header("Accept")) request.setHeader("Accept", "image/*");
    // Caps the body at what the decoder accepts; a smaller limit set by the caller is kept.
    if (request.maxBodyBytes == 0 || request.maxBodyBytes > gfx::Image::kMaxEncodedBytes)
        request.maxBodyBytes = gfx::Image::kMaxEncodedBytes;

    const std::string receiptID = "image-" + std::to_string(nextReceipt_++);
    auto download = std::make_shared<Download>();
    download->url = url;
    download->completion = std::move(completion);
    // Registered before sending, because finish ignores a receipt it cannot find here.
    active_.emplace(receiptID, download);

    std::weak_ptr<ImageDownloader> weakSelf = weak_from_this();
    download->task = client_->send(std::move(request), [weakSelf, receiptID](const HttpResult& result) {
        auto self = weakSelf.lock();
        if (!self) return;
        ImageResponse response;
        response.response = result.response;
        if (!result.ok()) {
            response.error = result.error;
            self->finish(receiptID, std::move(response));
            return;
        }
        if (result.response && !isAcceptableContentType(*result.response)) {
            response.error = base::Error::make(kErrorDomain, UnacceptableContentType,
                                               "The answer is not an image (" + result.response->mimeType() + ")");
            self->finish(receiptID, std::move(response));
            return;
        }
        self->decodeWhenThereIsRoom(receiptID, std::move(response));
    });
    return RequestReceipt{receiptID, url};
}

void ImageDownloader::decodeWhenThereIsRoom(const std::string& receiptID, ImageResponse response) {
    WaitingDecode waiting;
    waiting.receiptID = receiptID;
    if (response.response) {
        const std::string& body = response.response->body;
        // A header the decoder refuses, or none, costs no pixels: the
        // decoder fails before it takes any.
        auto size = gfx::Image::pixelSize(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
        if (size && gfx::Image::fitsLimits(*size)) waiting.cost = size->decodedBytes();
    }
    // The body reference above points into response, so the move must wait until the size has been
    // read.
    waiting.response = std::move(response);
    waitingDecodes_.push_back(std::move(waiting));
    startDecodes();
}

// Starts decodes strictly in arrival order. The first one that does not fit stops the loop, and
// smaller ones behind it wait as well until a running decode ends and calls this again.
void ImageDownloader::startDecodes() {
    while (!waitingDecodes_.empty()) {
        WaitingDecode& next = waitingDecodes_.front();
        if (!active_.count(next.receiptID)) {  // cancelled while it waited
            waitingDecodes_.pop_front();
            continue;
        }
        // With a limit of 100 and 60 in use, a cost of 40 starts and 41 waits. With nothing in use
        // even an image over the limit starts, otherwise it would block the queue for good.
        if (decodeMemoryInUse_ > 0 && decodeMemoryInUse_ + next.cost > decodeMemoryLimit_) return;
        decodeMemoryInUse_ += next.cost;
        std::weak_ptr<ImageDownloader> weakSelf = weak_from_this();
        const double scale = base::Device::mainScreenScale();
        // Decoding is the slow part: a worker does it, the main loop delivers.
        const std::string url = active_[next.receiptID]->url;
        // next refers into the queue, so its fields are copied or moved into the task before
        // pop_front destroys it.
        base::WorkQueue::global().async([weakSelf, scale, url, receiptID = next.receiptID, cost = next.cost,
                                         response = std::move(next.response)]() mutable {
            const std::string body = response.response ? std::move(response.response->body) : std::string();
            // A moved-from string has unspecified content, so it is cleared to hand the completion
            // an empty body.
            if (response.response) response.response->body.clear();
            auto decoded = gfx::Image::decode(reinterpret_cast<const std::uint8_t*>(body.data()), body.size(), scale, url);
            response.image = decoded.image;
            response.error = decoded.error;
            base::RunLoop::main().post([weakSelf, receiptID, cost, response = std::move(response)]() mutable {
                auto self = weakSelf.lock();
                if (!self) return;
                // The memory is given back even when the download was cancelled during the decode,
                // a case in which finish does nothing.
                self->decodeMemoryInUse_ -= cost;
                self->finish(receiptID, std::move(response));
                self->startDecodes();
            });
        });
        waitingDecodes_.pop_front();
    }
}

void ImageDownloader::finish(const std::string& receiptID, ImageResponse response) {
    auto it = active_.find(receiptID);
    if (it == active_.end()) return;  // cancelled meanwhile
    // The entry leaves active_ before the completion runs, so the completion can start or cancel
    // other downloads and cannot run twice. The local pointer keeps the download alive meanwhile.
    auto download = it->second;
    active_.erase(it);
    // Stored under the requested address, not the one reached after redirects, because that is the
    // key download looks up.
    if (response.image && cache_) cache_->add(response.image, download->url);
    if (download->completion) download->completion(response);
}

void ImageDownloader::cancelRequest(const RequestReceipt& receipt) {
    auto it = active_.find(receipt.receiptID);
    if (it == active_.end()) return;
    auto download = it->second;
    // Once the transfer is over, this removal is what cancels: a waiting decode is skipped and the
    // result of a running one is dropped.
    active_.erase(it);
    download->task.cancel();
}

}  // namespace net
