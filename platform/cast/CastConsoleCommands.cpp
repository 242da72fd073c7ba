/*
 * Turns the words of a "cast" console line into calls on CastSimulation, the cast context or the
 * session's receiver, and answers with one text. The lambda in install picks the subcommand and
 * passes "receiver" lines on to receiverCommand. Words that fit no form fall through to the usage
 * text, so a missing name changes nothing.
 */
#include "cast/CastConsoleCommands.h"

#include "cast/CastContext.h"
#include "cast/CastSimulation.h"

#include "ui/ConsoleHost.h"

#include <cmath>
#include <cstdio>

namespace cast {

namespace {

std::string usage() {
    return "Usage: cast [device <name> | vanish <name> | connect [<name>] | disconnect | fail | resume [<name>] | drop | "
           "receiver play|pause|stop|seek <seconds>|load <content id> live|buffered [title]]";
}

// Rounds to one decimal, so 12.34 gives "12.3"; snprintf keeps the text within the buffer.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// The early returns matter: everything after them dereferences the media. Live media is given as a
// percentage, buffered media in seconds, for example "at 12.5 s of 3600.0 s".
std::string describeReceiver(const Receiver& r) {
    if (r.applicationID().empty()) return "no receiver application";
    if (!r.media()) return "receiver idle";
    std::string out = std::string("receiver ") + playerStateName(r.playerState()) + " \"" +
                      r.media()->contentID().value_or("") + "\"";
    if (r.media()->streamType() == MediaStreamType::Live) out += " live at " + number(r.liveProgress()) + " %";
    else out += " at " + number(r.position()) + " s of " + number(r.media()->streamDuration()) + " s";
    return out;
}

// Devices are listed even before the context is set up, because the simulated network exists
// without it; the cast state and session need the context.
std::string status() {
    std::string out = "Devices:";
    auto devices = CastSimulation::devices();
    if (devices.empty()) out += " none";
    for (auto& d : devices) out += " \"" + d->friendlyName() + "\"";
    auto context = CastContext::sharedInstance();
    if (!context) return out + "\nCasting is not set up";
    out += std::string("\nCast state: ") + castStateName(context->castState());
    if (auto session = context->sessionManager()->currentSession()) {
        out += "\nSession with \"" + session->device()->friendlyName() + "\"";
        if (auto r = CastSimulation::receiverOf(*session->device())) out += ", " + describeReceiver(*r);
    }
    return out;
}

// An empty result means that there are no devices; the connect and resume branch relies on it to
// word its answer.
std::string firstDeviceName() {
    auto devices = CastSimulation::devices();
    return devices.empty() ? std::string() : devices.front()->friendlyName();
}

// The argument positions count from the command itself: in "cast receiver seek 90", args[1] is
// "receiver", args[2] is "seek" and args[3] is "90". Each branch checks the size before it reads
// further.
std::string receiverCommand(const ui::ConsoleHost::Arguments& args) {
    auto r = CastSimulation::sessionReceiver();
    if (!r) return "No session: the receiver takes commands while a session runs";
    const std::string what = args.size() > 2 ? args[2] : "";
    if (what == "play") r->play();
    else if (what == "pause") r->pause();
    else if (what == "stop") r->stop();
    else if (what == "seek" && args.size() > 3) {
        // Text that isn't a number and negative positions are turned away here; the upper end
        // isn't checked at this point.
        auto to = ui::ConsoleHost::parseNumber(args[3]);
        if (!to || *to < 0) return usage();
        r->seek(*to);
    }
    else if (what == "load" && args.size() > 4 && (args[4] == "live" || args[4] == "buffered")) {
        const bool live = args[4] == "live";
        auto metadata = std::make_shared<MediaMetadata>(1);
        // Without a title argument the content id serves as the title.
        metadata->setString(MediaMetadata::kTitleKey, args.size() > 5 ? args[5] : args[3]);
        // The new item takes over the duration of the media already loaded, or 3600 seconds when
        // there is none, since the command has no argument for it.
        const double duration = r->media() ? r->media()->streamDuration() : 3600;
        r->load(std::make_shared<const MediaInformation>(args[3], live ? MediaStreamType::Live : MediaStreamType::Buffered,
                                                         "application/x-mpegurl", metadata, duration),
                true, std::nullopt);
    } else {
        return usage();
    }
    // Reports the receiver as it stands right after the call.
    return describeReceiver(*r);
}

}  // namespace

void CastConsoleCommands::install(ui::ConsoleHost& host) {
    host.addCommand({"cast", "[device <name> | vanish <name> | connect [<name>] | disconnect | fail | resume [<name>] | drop | receiver ...]",
                     "the cast devices on the network and the session's receiver",
                     [](ui::ConsoleHost&, const ui::ConsoleHost::Arguments& args) -> std::string {
        const std::string what = args.size() > 1 ? args[1] : "";
        const std::string name = args.size() > 2 ? args[2] : "";
        if (what.empty()) return status();
        if (what == "device" && !name.empty()) {
            CastSimulation::addDevice(name);
            return "Device \"" + name + "\" appeared";
        }
        if (what == "vanish" && !name.empty())
            return CastSimulation::removeDevice(name) ? "Device \"" + name + "\" vanished" : "No device \"" + name + "\"";
        // Both verbs share the choice of device and the wording. The context is checked first
        // because the calls below return the same false for a missing context as for an unknown
        // device. With no devices, "cast connect" answers "Cannot connect: no device"; a failed
        // "cast connect Kitchen" names Kitchen instead.
        if (what == "connect" || what == "resume") {
            const std::string device = name.empty() ? firstDeviceName() : name;
            if (!CastContext::sharedInstance()) return "Casting is not set up";
            const bool ok = what == "connect" ? CastSimulation::connect(device) : CastSimulation::resumeSession(device);
            if (ok) return (what == "connect" ? "Connecting to \"" : "Resuming the session with \"") + device + "\"";
            return "Cannot " + what + (device.empty() ? std::string(": no device") : " to \"" + device + "\"");
        }
        if (what == "disconnect") {
            auto context = CastContext::sharedInstance();
            // && binds tighter than ?:, so a missing context and a session that can't be ended
            // both answer "No session".
            return context && context->sessionManager()->endSession() ? "Disconnected" : "No session";
        }
        // Only arms the failure; it stays pending until a session start takes it.
        if (what == "fail") {
            CastSimulation::failNextSessionStart();
            return "The next session start fails";
        }
        if (what == "drop") return CastSimulation::dropSession() ? "The connection was lost" : "No session";
        if (what == "receiver") return receiverCommand(args);
        return usage();
    },
                     {}});
}

}  // namespace cast
