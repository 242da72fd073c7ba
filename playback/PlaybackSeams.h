#pragma once

namespace radio {

// What the services ask of the playback engine and the live player without
// including them: whether sound plays, how far behind live the play head
// lies, the loaded channel, and the live bar's waveform and scrub bar. The
// process entry and the test fixture install it before anything else runs;
// installing again changes nothing.
struct PlaybackSeams {
    static void install();
};

}  // namespace radio
