#pragma once

namespace radio {

// Where an item stands in the offline store; a running download counts as
// in progress.
enum class DownloadStatus { Downloaded = 0, InProgress = 1, NotDownloaded = 2 };

}  // namespace radio
