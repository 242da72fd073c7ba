#pragma once

namespace ui {
class ConsoleHost;
}

namespace radio {

// What the application adds to the console host's own commands: the web
// page and cast commands, the "network" launch setting and command, and
// the network transfers that `wait idle` waits for (every one sent, until
// its completion has run on the main loop).
struct ConsoleSetUp {
    static void install(ui::ConsoleHost& host);
};

}  // namespace radio
