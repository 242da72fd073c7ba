#pragma once

// One entry point per decoder, for two builds: with RADIO_FUZZ_ENGINE (the
// libFuzzer build, one binary per target) it is the fuzzer's
// LLVMFuzzerTestOneInput; otherwise it registers under its name with the
// seed runner, which CTest uses to put every seed of the corpus through it
// once. A target returns 0, and aborts where its decoder broke a promise.

#include <cstddef>
#include <cstdint>

namespace radio::fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

struct Registration {
    Registration(const char* name, Entry entry);
};

// Called once before the first input, in both builds.
void prepare();

}  // namespace radio::fuzz

#ifdef RADIO_FUZZ_ENGINE
#define RADIO_FUZZ_TARGET(name)                                                              \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                     \
        ::radio::fuzz::prepare();                                                            \
        return 0;                                                                            \
    }                                                                                        \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#else
#define RADIO_FUZZ_TARGET(name)                                                              \
    static int fuzz_##name(const std::uint8_t* data, std::size_t size);                      \
    static const ::radio::fuzz::Registration registration_##name(#name, &fuzz_##name);      \
    static int fuzz_##name(const std::uint8_t* data, std::size_t size)
#endif

// Ends the run with a message when a promise of the decoder is broken, in
// both builds (the fuzzer keeps the input that did it).
#define RADIO_FUZZ_REQUIRE(condition, what)                                                  \
    do {                                                                                     \
        if (!(condition)) ::radio::fuzz::broken(what, __FILE__, __LINE__);                   \
    } while (0)

namespace radio::fuzz {
[[noreturn]] void broken(const char* what, const char* file, int line);
}
