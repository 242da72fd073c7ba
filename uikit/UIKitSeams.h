#pragma once

namespace radio {

// What the services ask of the UI kit without including it: the small
// channel logos of the on-device search index. The process entry and the
// test fixture install it before anything else runs; installing again
// changes nothing.
struct UIKitSeams {
    static void install();
};

}  // namespace radio
