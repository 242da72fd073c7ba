#pragma once

#include "downloads/DownloadStatus.h"

namespace radio {

// What a download button shows: the download icon, the stop icon inside
// the progress ring, or the delete icon.
enum class DownloadButtonState { notDownloaded = 0, downloading = 1, downloadFinished = 2 };

// The state that shows an item's status in the offline store: two minus
// the status' number (downloaded: finished; in progress: downloading).
constexpr DownloadButtonState downloadButtonStateForStatus(DownloadStatus status) {
    return static_cast<DownloadButtonState>(2 - static_cast<int>(status));
}

}  // namespace radio
