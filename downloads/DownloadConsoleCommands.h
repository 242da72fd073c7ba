#pragma once

namespace ui {
class ConsoleHost;
}

namespace radio {

// The console host's "download" command, a testers' tool of the kind the
// debug settings are, until the episode lists have their download buttons:
//
//   download                  what downloads and what is downloaded
//   download <programme id>   downloads the programme as its download button
//                             would (the cellular rule and its question too)
//
// `wait idle` waits for the downloads to end.
struct DownloadConsoleCommands {
    static void install(ui::ConsoleHost& host);
};

}  // namespace radio
