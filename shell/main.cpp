// The process entry. The application's screens are not built yet, so for now
// it starts the base layer, reports what this build contains and exits.
#include "core/RuntimeSettings.h"

#include "base/Bundle.h"
#include "base/LaunchSettings.h"
#include "base/RunLoop.h"

#include <cstdio>

int main(int argc, char** argv) {
    base::LaunchSettings::parseArguments(argc, argv);
    base::RunLoop::main().useRealClock();
    // The settings object is the first shared object; without its property
    // list there is no server to talk to, and it has said why on the console.
    if (!radio::RuntimeSettings::shared()->isLoaded()) return 1;
    const char* edition = radio::RuntimeSettings::isYox() ? "yox" : (radio::RuntimeSettings::isKalo() ? "kalo" : "?");
    auto bundle = base::Bundle::main();
    auto version = bundle->objectForInfoDictionaryKey("CFBundleShortVersionString").stringValue();
    auto build = bundle->objectForInfoDictionaryKey("CFBundleVersion").stringValue();
    std::printf("Radio, %s edition, version %s (%s)\n", edition, version.c_str(), build.c_str());
    std::printf("Resources: %s\n", bundle->resourcePath().c_str());
    std::printf("Server: %s\n", radio::RuntimeSettings::SELECTED_SERVER_URL().c_str());
    std::printf("This build holds the base platform layer (values, run loop, notifications, user defaults,\n"
                "archiving, bundle, device, dates), the record bases with the small utilities, the\n"
                "runtime settings with the language and the date and duration utilities.\n"
                "The application shell and its screens are not built yet, so there is nothing to show;\n"
                "this console only lists what the build contains.\n");
    return 0;
}
