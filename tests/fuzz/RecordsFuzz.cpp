// JSON answers mapped to the older records of every class the services map
// answers to, by both roads: the parsed answer read in place, and the same
// dictionary built by hand. Both write the same dictionary, every property
// reads without harm, and a copy writes what its original writes.
#include "FuzzTarget.h"

#include "core/AutocompleteResponseDO.h"
#include "core/CategoryDO.h"
#include "core/ChannelDO.h"
#include "core/EpgDO.h"
#include "core/EpgEntryDO.h"
#include "core/ExceptionDO.h"
#include "core/IllustrationDO.h"
#include "core/IndexElementDO.h"
#include "core/IndexPointDO.h"
#include "core/LetterElementDO.h"
#include "core/LiveElementDO.h"
#include "core/MediaElementDO.h"
#include "core/PlugDO.h"
#include "core/ProgramDO.h"
#include "core/SearchResponseDO.h"
#include "core/SeasonDO.h"
#include "core/SeriesDO.h"

#include "base/Value.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using radio::OvPropertyMappedObject;
using radio::RecordClass;

const std::vector<const RecordClass*>& recordClasses() {
    static const std::vector<const RecordClass*> classes = {
        &radio::ProgramDO::recordClass(),     &radio::MediaElementDO::recordClass(),
        &radio::ChannelDO::recordClass(),     &radio::EpgDO::recordClass(),
        &radio::EpgEntryDO::recordClass(),    &radio::LiveElementDO::recordClass(),
        &radio::SeriesDO::recordClass(),      &radio::SeasonDO::recordClass(),
        &radio::IndexElementDO::recordClass(), &radio::IndexPointDO::recordClass(),
        &radio::IllustrationDO::recordClass(), &radio::PlugDO::recordClass(),
        &radio::CategoryDO::recordClass(),    &radio::LetterElementDO::recordClass(),
        &radio::SearchResponseDO::recordClass(), &radio::AutocompleteResponseDO::recordClass(),
        &radio::ExceptionDO::recordClass(),
    };
    return classes;
}

std::vector<std::shared_ptr<OvPropertyMappedObject>> recordsIn(const base::Value& made) {
    if (auto one = made.objectAs<OvPropertyMappedObject>()) return {one};
    return OvPropertyMappedObject::recordsOf<OvPropertyMappedObject>(made);
}

void check(const OvPropertyMappedObject& record) {
    // Every declared property, stored or computed (dates and durations read
    // from texts), of the class and its record superclasses.
    for (const RecordClass* c = &record.isa(); c; c = c->superclass())
        for (const auto& property : c->properties()) (void)record.valueForProperty(property.name);
    const std::string written = record.toJSONString();
    auto copy = record.deepCopy();
    RADIO_FUZZ_REQUIRE(copy != nullptr, "a record copies");
    if (copy->toJSONString() != written)
        std::fprintf(stderr, "%s writes\n%s\nand its copy\n%s\n", record.className().c_str(), written.c_str(),
                     copy->toJSONString().c_str());
    RADIO_FUZZ_REQUIRE(copy->toJSONString() == written, "a copy writes what its original writes");
    RADIO_FUZZ_REQUIRE(copy->toDictionary() == record.toDictionary(), "a copy's dictionary is its original's");
}

}  // namespace

RADIO_FUZZ_TARGET(records) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = base::Value::parseJSON(text);
    // A JSON null makes no record from the text, and an unfilled one as a value.
    if (!parsed.ok() || parsed.value.isAbsent() || parsed.value.isNull()) return 0;
    for (const RecordClass* cls : recordClasses()) {
        auto fromAnswer = recordsIn(OvPropertyMappedObject::createFromJSONString(*cls, text));
        // Creation rules may rewrite the dictionary they are given: a fresh one each time.
        const base::Value built = parsed.value.deepCopy();
        auto fromBuilt = recordsIn(built.isArray() ? OvPropertyMappedObject::createObjectsFromArray(*cls, built)
                                                   : base::Value(cls->create(built)));
        RADIO_FUZZ_REQUIRE(fromAnswer.size() == fromBuilt.size(), "both roads make as many records");
        for (std::size_t i = 0; i < fromAnswer.size(); ++i) {
            RADIO_FUZZ_REQUIRE(fromAnswer[i]->toDictionary() == fromBuilt[i]->toDictionary(),
                               "a parsed answer and the same dictionary built make the same record");
            check(*fromAnswer[i]);
            check(*fromBuilt[i]);
        }
    }
    return 0;
}
