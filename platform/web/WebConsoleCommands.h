#pragma once

namespace ui {
class ConsoleHost;
}

namespace web {

// The console host's "page" command, which reads and moves the page of the
// front-most web view on the screen through scripts in the page:
//
//   page                        its address, title and player (the first audio or video element)
//   page links                  its links: their texts and addresses
//   page go <url>               the page moves itself there (as its script would)
//   page link <text or url>     a link on the page is tapped (by its text, or any address)
//   page play | pause           the page player's own play and pause
//   page seek <seconds>         the page player is moved there
//   page add <url> [title]      a page the web answers with
//   page fail <url prefix> <code>
//   page offline on|off
class WebConsoleCommands {
public:
    static void install(ui::ConsoleHost& host);
};

}  // namespace web
