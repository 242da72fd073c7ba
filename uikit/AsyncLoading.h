#pragma once

#include "base/Error.h"
#include "gfx/Image.h"
#include "net/HttpRequest.h"
#include "net/HttpResponse.h"
#include "ui/ImageView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace radio {

// Remote pictures: one request per call, asking for "image/*" and sending
// no cookies; callbacks on the main loop.
struct AsyncLoading {
    using Success = std::function<void(const net::HttpRequest& request, const std::optional<net::HttpResponse>& response,
                                       const gfx::ImagePtr& image)>;
    using Failure = std::function<void(const net::HttpRequest& request, const std::optional<net::HttpResponse>& response,
                                       const base::ErrorPtr& error)>;

    // The placeholder shows until the picture arrives; then the picture is
    // set (while the view exists) and the success callback hears it. A
    // failure keeps what the view shows. A new call for the same view
    // replaces the one before, whose callbacks never run.
    static void setImageWithURL(const std::shared_ptr<ui::ImageView>& imageView, const std::string& url,
                                gfx::ImagePtr placeholderImage, Success success = {}, Failure failure = {});
    // The view's picture stops loading: its callbacks never run and the
    // view keeps what it shows. Nothing when none loads.
    static void cancelImageLoad(const ui::ImageView& imageView);
    // The picture without a view; a failure writes "Image error: <error>"
    // to the console log first.
    static void getImageWithURL(const std::string& url,
                                std::function<void(const net::HttpRequest&, const gfx::ImagePtr&)> success,
                                Failure failure);

    // The request both make.
    static net::HttpRequest imageRequest(const std::string& url);
};

}  // namespace radio
