#include "FuzzTarget.h"

#include "base/LaunchSettings.h"
#include "base/SystemConsole.h"

#include <cstdio>
#include <cstdlib>

namespace radio::fuzz {

void prepare() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    // Decoders log their refusals; a fuzzer makes millions of them.
    base::SystemConsole::setEcho(false);
    base::LaunchSettings::set("bundle", RADIO_FUZZ_BUNDLE_DIR);
}

void broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: %s\n", file, line, what);
    std::abort();
}

}  // namespace radio::fuzz
