#pragma once

namespace ui {
class ConsoleHost;
}

namespace cast {

// The console host's "cast" command, which drives the cast devices on the
// network and the receiver of the session:
//
//   cast                          devices, cast state, session, what the receiver plays
//   cast device <name>            a device appears on the network
//   cast vanish <name>            it disappears (a session with it ends with an error)
//   cast connect [<name>]         the user picks the device (the first one when none is named)
//   cast disconnect               the user stops casting
//   cast fail                     the next session start fails
//   cast resume [<name>]          the application finds the session it left running there
//   cast drop                     the connection is lost: the session ends with an error
//   cast receiver play|pause|stop|seek <seconds>
//   cast receiver load <content id> live|buffered [title]   (as another sender would)
class CastConsoleCommands {
public:
    static void install(ui::ConsoleHost& host);
};

}  // namespace cast
