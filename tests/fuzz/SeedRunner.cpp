// Puts every file of a seed corpus through one fuzz target once:
//   radio_fuzz_seeds <target> <corpus folder>
// The same entry points the fuzzer drives, built without it, so that CTest
// checks the seeds in every build.
#include "FuzzTarget.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace radio::fuzz {

namespace {
std::map<std::string, Entry>& targets() {
    static std::map<std::string, Entry> all;
    return all;
}
}  // namespace

Registration::Registration(const char* name, Entry entry) { targets()[name] = entry; }

}  // namespace radio::fuzz

int main(int argc, char** argv) {
    auto& targets = radio::fuzz::targets();
    if (argc != 3 || !targets.count(argv[1])) {
        std::fprintf(stderr, "usage: %s <target> <corpus folder>\ntargets:", argv[0]);
        for (const auto& [name, entry] : targets) std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<std::filesystem::path> seeds;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2], ec))
        if (entry.is_regular_file()) seeds.push_back(entry.path());
    if (ec || seeds.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", argv[2]);
        return 1;
    }
    std::sort(seeds.begin(), seeds.end());
    radio::fuzz::prepare();
    const auto entry = targets[argv[1]];
    for (const auto& path : seeds) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::printf("%s\n", path.filename().c_str());
        std::fflush(stdout);
        entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu seeds of %s\n", seeds.size(), argv[1]);
    return 0;
}
