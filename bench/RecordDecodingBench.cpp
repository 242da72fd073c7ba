// Decoding a 2 MB JSON array of 5,000 programme-like dictionaries into
// records, beside nlohmann's parse of the same bytes.
#include "core/OvPropertyMappedObject.h"

#include "base/RunLoop.h"
#include "base/SystemConsole.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

// One element of a programme's images array; its two properties are listed in recordClass() below.
class BenchImageDO : public radio::OvPropertyMappedObject {
    OV_RECORD(BenchImageDO, radio::OvPropertyMappedObject)
};

// The record each array element becomes. It exercises a renamed key, a nested record class and a
// plain string array, while the "extra" object in the JSON matches none of its properties.
class BenchProgramDO : public radio::OvPropertyMappedObject {
    OV_RECORD(BenchProgramDO, radio::OvPropertyMappedObject)
public:
    // Gives the record class for the elements of "images"; nullptr for the other names, among them
    // "contributors", whose elements are plain strings.
    const radio::RecordClass* requiredClassForProperty(const std::string& name) const override {
        return name == "images" ? &BenchImageDO::recordClass() : nullptr;
    }
    // Maps a property to its JSON key: programId is read from "id", the rest from keys of their
    // own name.
    std::string aliasForProperty(const std::string& name) const override {
        return name == "programId" ? "id" : name;
    }
};

const radio::RecordClass& BenchImageDO::recordClass() {
    static const radio::RecordClass cls(
        "BenchImageDO", &radio::OvPropertyMappedObject::recordClass(),
        {radio::ovProperty("url", "NSString"), radio::ovProperty("width", "NSNumber")},
        radio::makeRecord<BenchImageDO>);
    return cls;
}

// The static is built at the first call and the same object is returned from then on, so the
// reference stays valid for callers that keep it.
const radio::RecordClass& BenchProgramDO::recordClass() {
    static const radio::RecordClass cls(
        "BenchProgramDO", &radio::OvPropertyMappedObject::recordClass(),
        {radio::ovProperty("programId", "NSString"), radio::ovProperty("title", "NSString"),
         radio::ovProperty("seriesTitle", "NSString"), radio::ovProperty("descriptionText", "NSString"),
         radio::ovProperty("duration", "NSString"), radio::ovProperty("seasonId", "NSString"),
         radio::ovProperty("isAvailable", "NSNumber"), radio::ovProperty("images", "NSArray"),
         radio::ovProperty("contributors", "NSArray")},
        radio::makeRecord<BenchProgramDO>);
    return cls;
}

std::string makeCatalogue() {
    std::string out = "[";
    for (int i = 0; i < 5000; ++i) {
        // A comma goes before every element but the first, as JSON allows none after the last.
        if (i) out += ",";
        std::string n = std::to_string(i);
        // Entry 7 gets the id PROG7, season-7 and the images 7.jpg (300 wide) and 7w.jpg (960
        // wide), so ids and addresses differ between entries while the long description stays the
        // same.
        out += "{\"id\":\"PROG" + n + "\",\"title\":\"Programme number " + n +
               "\",\"seriesTitle\":\"Series of the week\",\"descriptionText\":\"" + std::string(220, 'x') +
               "\",\"duration\":\"PT1H2M3S\",\"seasonId\":\"season-" + n +
               "\",\"isAvailable\":true,\"images\":[{\"url\":\"http://127.0.0.1/img/" + n +
               ".jpg\",\"width\":300},{\"url\":\"http://127.0.0.1/img/" + n +
               "w.jpg\",\"width\":960}],\"contributors\":[\"Kari\",\"Ola\"],\"extra\":{\"a\":1,\"b\":[1,2,3]}}";
    }
    out += "]";
    return out;
}

// Built once and shared, so that both benchmarks read the same bytes.
const std::string& catalogue() {
    static const std::string text = makeCatalogue();
    return text;
}

void DecodeIntoRecords(benchmark::State& state) {
    base::RunLoop::main().useVirtualClock(base::Date(0));
    // Taken before the loop, which keeps the building of the text out of the timing.
    const std::string& text = catalogue();
    for (auto _ : state) {
        // The records are local to the round, so releasing them is timed along with decoding them.
        auto records = radio::OvPropertyMappedObject::createFromJSONString(BenchProgramDO::recordClass(), text);
        benchmark::DoNotOptimize(records);
    }
    // Total bytes over all rounds, from which the library reports a throughput that can be
    // compared with the plain parse.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void NlohmannParseOnly(benchmark::State& state) {
    const std::string& text = catalogue();
    for (auto _ : state) {
        auto json = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(DecodeIntoRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
