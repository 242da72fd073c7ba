// JSON answers of the content service into records, end to end (parse,
// records, and letting both go), beside simdjson's DOM parse of the same
// bytes timed in the same iterations. Two answers: an array of programme
// answers ("/programs/<id>?includeindexpoints=true", as many as the sample
// schedule holds up to 409) and the A-to-Z index ("/medium/radio/indexelements").
//
// Each line shows the project's figure (bytes_per_second), the anchor's
// (anchor_MB/s), the project's time over the anchor's (x_anchor) and what
// the records hold once made, over the text's size (held_x_text), and the
// run's time split into parsing, mapping into records and letting go.
// Records made from an answer make their nested records when first asked
// for: the *_all_read figures are those of a reader that reads every
// property of every record, nested ones included, before letting go.
#include "core/IndexElementDO.h"
#include "core/ProgramDO.h"

#include "fixtures/CatalogueTime.h"
#include "fixtures/ContentRoutes.h"
#include "fixtures/SampleCatalogue.h"
#include "fixtures/Schedule.h"

#include "base/RunLoop.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <simdjson.h>

#include <chrono>
#include <set>
#include <string>

namespace {

using radio::fixtures::CatalogueTime;
using radio::fixtures::ContentRequest;
using radio::fixtures::ContentRoutes;
using radio::fixtures::SampleCatalogue;
using radio::fixtures::Schedule;

constexpr const char* kKey = "bench-key";
constexpr const char* kTimeZone = "Europe/Oslo";
const base::Date kNow(1796209200);  // a fixed moment, so that every run decodes the same bytes

std::string answerBody(const ContentRoutes& routes, const std::string& path,
                       std::multimap<std::string, std::string> params) {
    params.emplace("APIKey", kKey);
    ContentRequest request{path, std::move(params), kNow, "http://127.0.0.1:8080", "127.0.0.1"};
    auto answer = routes.answer(request);
    return answer.status == 200 ? answer.body : std::string();
}

struct Answers {
    std::string programmes;
    std::string index;
    std::size_t programmeCount = 0;
};

const Answers& answers() {
    static const Answers made = [] {
        Answers out;
        const auto& catalogue = SampleCatalogue::forEdition(radio::fixtures::Edition::yox);
        ContentRoutes routes(catalogue, kTimeZone, kKey);
        CatalogueTime time(kTimeZone);
        Schedule schedule(catalogue, time);
        std::set<std::string> seen;
        out.programmes.push_back('[');
        const auto today = time.dayOf(kNow);
        for (int back = 0; back < 60 && out.programmeCount < 409; ++back) {
            for (auto& channel : catalogue.channels()) {
                for (auto& broadcast : schedule.day(channel, today.plusDays(-back))) {
                    if (out.programmeCount >= 409 || !seen.insert(broadcast.programmeId).second) continue;
                    auto body = answerBody(routes, "/programs/" + broadcast.programmeId,
                                           {{"includeindexpoints", "true"}});
                    if (body.empty()) continue;
                    if (out.programmeCount++) out.programmes.push_back(',');
                    out.programmes += body;
                }
            }
        }
        out.programmes.push_back(']');
        out.index = answerBody(routes, "/medium/radio/indexelements", {});
        return out;
    }();
    return made;
}

// Reads every stored property of the record, and of every record it holds.
void readEverything(const radio::OvPropertyMappedObject& record) {
    for (auto cls = &record.isa(); cls; cls = cls->superclass())
        for (const auto& property : cls->properties()) {
            if (!property.stored) continue;
            const base::Value value = record.valueForProperty(property.name);
            if (auto nested = value.objectAs<radio::OvPropertyMappedObject>()) readEverything(*nested);
            if (value.isArray())
                for (std::size_t i = 0; i < value.size(); ++i)
                    if (auto element = value[i].objectAs<radio::OvPropertyMappedObject>()) readEverything(*element);
            benchmark::DoNotOptimize(value);
        }
}

template <class Record>
void readAll(const std::vector<std::shared_ptr<Record>>& records) {
    for (const auto& record : records) readEverything(*record);
}

template <class Record>
std::size_t recordCount(const std::string& text) {
    auto parsed = base::Value::parseJSON(text);
    return Record::createArrayFrom(parsed.value).size();
}

// What holding the records of the text takes, in bytes (the parsed tree
// they read included), as the allocator counts it.
template <class Record>
double heldBytes(const std::string& text, bool allRead) {
    // Blocks the allocator maps on their own (big ones) count as well.
    auto inUse = [] {
        const auto info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    malloc_trim(0);
    const auto before = inUse();
    auto parsed = base::Value::parseJSON(text);
    auto records = Record::createArrayFrom(parsed.value);
    if (allRead) readAll(records);
    parsed = {};
    const auto after = inUse();
    benchmark::DoNotOptimize(records);
    return static_cast<double>(after) - static_cast<double>(before);
}

template <class Record>
void decode(benchmark::State& state, const std::string& text) {
    base::RunLoop::main().useVirtualClock(kNow);
    if (text.empty() || recordCount<Record>(text) == 0) {
        state.SkipWithError("the content service gave no answer to decode");
        return;
    }
    simdjson::dom::parser anchorParser;
    double anchorSeconds = 0;
    // Where the run's time goes: the text into values, the values into
    // records, and letting both go.
    double parseSeconds = 0, mapSeconds = 0, releaseSeconds = 0;
    // Besides, outside the timed part: the same with every record read.
    double allReadSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto start = std::chrono::steady_clock::now();
        simdjson::dom::element root;
        auto error = anchorParser.parse(text.data(), text.size(), true).get(root);
        benchmark::DoNotOptimize(root);
        anchorSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (error) state.SkipWithError("simdjson refused the answer");
        state.ResumeTiming();

        const auto begin = std::chrono::steady_clock::now();
        auto parsed = base::Value::parseJSON(text);
        const auto parsedAt = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point mappedAt;
        {
            auto records = Record::createArrayFrom(parsed.value);
            benchmark::DoNotOptimize(records);
            mappedAt = std::chrono::steady_clock::now();
            parsed = {};
        }
        const auto releasedAt = std::chrono::steady_clock::now();
        parseSeconds += std::chrono::duration<double>(parsedAt - begin).count();
        mapSeconds += std::chrono::duration<double>(mappedAt - parsedAt).count();
        releaseSeconds += std::chrono::duration<double>(releasedAt - mappedAt).count();

        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        {
            auto again = base::Value::parseJSON(text);
            auto records = Record::createArrayFrom(again.value);
            readAll(records);
            again = {};
        }
        allReadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    const double bytes = static_cast<double>(state.iterations()) * static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["anchor_MB/s"] = anchorSeconds > 0 ? bytes / anchorSeconds / 1e6 : 0;
    // The run's own seconds over the anchor's.
    state.counters["x_anchor"] = benchmark::Counter(anchorSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["held_x_text"] = heldBytes<Record>(text, false) / static_cast<double>(text.size());
    state.counters["x_anchor_all_read"] = anchorSeconds > 0 ? allReadSeconds / anchorSeconds : 0;
    state.counters["held_x_text_all_read"] = heldBytes<Record>(text, true) / static_cast<double>(text.size());
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
    const double rounds = static_cast<double>(state.iterations());
    state.counters["parse_ms"] = parseSeconds / rounds * 1e3;
    state.counters["map_ms"] = mapSeconds / rounds * 1e3;
    state.counters["release_ms"] = releaseSeconds / rounds * 1e3;
    state.counters["records"] = static_cast<double>(recordCount<Record>(text));
}

void ProgrammeArrayToRecords(benchmark::State& state) { decode<radio::ProgramDO>(state, answers().programmes); }
void IndexToRecords(benchmark::State& state) { decode<radio::IndexElementDO>(state, answers().index); }

}  // namespace

BENCHMARK(ProgrammeArrayToRecords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(IndexToRecords)->Unit(benchmark::kMillisecond)->UseRealTime();
