#pragma once

namespace radio {

// What core asks of the services without including them: the request
// road's own user agent (the fallback of RuntimeSettings::chosenUserAgent)
// and the section fetch of a Discover lookup. The process entry and the
// test fixture install them before anything else runs; installing again
// changes nothing.
struct ServiceSeams {
    static void install();
};

}  // namespace radio
