#include "core/OvPropertyMappedObject.h"

#include "core/OvMutablePropertyMappedObject.h"
#include "core/OvUtilLib.h"

#include "base/FileSystem.h"
#include "base/SystemConsole.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

namespace radio {

// ---- Declarations

std::string PropertyDeclaration::attributes() const {
    std::string out = scalar ? "Tq" : (type.empty() ? "T@" : "T@\"" + type + "\"");
    if (readOnly) out += ",R";
    out += ",N";
    if (stored) out += ",V_" + name;
    return out;
}

PropertyDeclaration ovProperty(std::string name, std::string type) {
    PropertyDeclaration d;
    d.name = std::move(name);
    d.type = std::move(type);
    return d;
}

PropertyDeclaration ovProperty(std::string name, const RecordClass& recordClass) {
    return ovProperty(std::move(name), recordClass.name());
}

PropertyDeclaration ovScalarProperty(std::string name) {
    PropertyDeclaration d;
    d.name = std::move(name);
    d.scalar = true;
    return d;
}

PropertyDeclaration ovReadWriteProperty(std::string name, std::string type) {
    PropertyDeclaration d = ovProperty(std::move(name), std::move(type));
    d.readOnly = false;
    return d;
}

PropertyDeclaration ovComputedProperty(std::string name, std::string type,
                                       std::function<base::Value(const OvPropertyMappedObject&)> getter) {
    PropertyDeclaration d = ovProperty(std::move(name), std::move(type));
    d.stored = false;
    d.getter = std::move(getter);
    return d;
}

// ---- The arena of a mapping

namespace detail {

namespace {
thread_local RecordArena* currentArena = nullptr;
// Set while a record makes its nested records after its mapping: those few
// records are allocated on their own, not in an arena of their own.
thread_local bool arenasHeld = false;
// A new chunk is a sixteenth of what the arena holds so far, within these
// bounds: what the last chunk leaves unused stays small beside the records.
constexpr std::size_t kSmallestChunk = 4 * 1024;
constexpr std::size_t kLargestChunk = 256 * 1024;
}  // namespace

RecordArena* RecordArena::current() noexcept { return currentArena; }

void* RecordArena::allocate(std::size_t size, std::size_t alignment) {
    auto aligned = [&](char* at) {
        // Alignments are powers of two.
        const auto address = reinterpret_cast<std::uintptr_t>(at);
        return at + ((std::uintptr_t{0} - address) & (alignment - 1));
    };
    char* at = cursor_ ? aligned(cursor_) : nullptr;
    if (!at || size > static_cast<std::size_t>(end_ - at)) {
        const std::size_t header = (sizeof(Chunk) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                                   alignof(std::max_align_t);
        const std::size_t chunkSize =
            std::max(std::clamp(held_ / 16, kSmallestChunk, kLargestChunk), header + size + alignment);
        held_ += chunkSize;
        auto* chunk = static_cast<Chunk*>(::operator new(chunkSize));
        chunk->next = chunks_;
        chunks_ = chunk;
        cursor_ = reinterpret_cast<char*>(chunk) + header;
        end_ = reinterpret_cast<char*>(chunk) + chunkSize;
        at = aligned(cursor_);
    }
    cursor_ = at + size;
    ++allocations_;
    return at;
}

void RecordArena::close() noexcept {
    // The mapping's bias goes, its allocations stay counted.
    const std::size_t change = allocations_ - kOpen;
    if (references_.fetch_add(change, std::memory_order_acq_rel) + change == 0) delete this;
}

void RecordArena::release() noexcept {
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

RecordArena::~RecordArena() {
    while (chunks_) {
        Chunk* next = chunks_->next;
        ::operator delete(chunks_);
        chunks_ = next;
    }
}

// Opens an arena for the mapping of a parsed answer on this thread, unless
// one is open already; ordinary dictionaries map without one.
class RecordArenaScope {
public:
    explicit RecordArenaScope(const base::Value& input) {
        if (currentArena || arenasHeld || !input.isParsedInPlace()) return;
        arena_ = new RecordArena();
        currentArena = arena_;
    }
    ~RecordArenaScope() {
        if (!arena_) return;
        currentArena = nullptr;
        arena_->close();
    }
    RecordArenaScope(const RecordArenaScope&) = delete;
    RecordArenaScope& operator=(const RecordArenaScope&) = delete;

private:
    RecordArena* arena_ = nullptr;
};

// No arena for the mappings on this thread while it lives (an open one is
// set aside and comes back after).
class NoRecordArena {
public:
    NoRecordArena() : arena_(std::exchange(currentArena, nullptr)), held_(std::exchange(arenasHeld, true)) {}
    ~NoRecordArena() {
        currentArena = arena_;
        arenasHeld = held_;
    }
    NoRecordArena(const NoRecordArena&) = delete;
    NoRecordArena& operator=(const NoRecordArena&) = delete;

private:
    RecordArena* arena_;
    bool held_;
};

}  // namespace detail

// ---- Class objects

namespace {
struct ClassRegistry {
    std::mutex mu;
    std::map<std::string, const RecordClass*> classes;
};
ClassRegistry& classRegistry() {
    static auto* r = new ClassRegistry();
    return *r;
}
}  // namespace

RecordClass::RecordClass(std::string name, const RecordClass* superclass, std::vector<PropertyDeclaration> properties,
                         Alloc alloc, CreationRule creationRule)
    : name_(std::move(name)), superclass_(superclass), properties_(std::move(properties)), alloc_(std::move(alloc)),
      creationRule_(std::move(creationRule)) {
    auto& r = classRegistry();
    std::lock_guard lock(r.mu);
    r.classes[name_] = this;
}

bool RecordClass::isSubclassOf(const RecordClass& other) const {
    for (auto c = this; c; c = c->superclass_)
        if (c == &other) return true;
    return false;
}

std::shared_ptr<OvPropertyMappedObject> RecordClass::create(const base::Value& input) const {
    detail::RecordArenaScope arena(input);
    for (auto c = this; c; c = c->superclass_)
        if (c->creationRule_) return c->creationRule_(*this, input);
    return OvPropertyMappedObject::baseCreate(*this, input);
}

const RecordClass* RecordClass::named(const std::string& name) {
    auto& r = classRegistry();
    std::lock_guard lock(r.mu);
    auto it = r.classes.find(name);
    return it == r.classes.end() ? nullptr : it->second;
}

// ---- The mapping plan of a class

struct RecordClass::MappingPlan {
    struct Step {
        DeclarationEntry entry;
        std::string key;         // the alias the source is read under
        bool prohibited = false;  // a property named "id" or "description"
        std::size_t slot = 0;    // stored properties: the field
        bool isArray = false;
        const RecordClass* elementClass = nullptr;  // arrays: requiredClassForProperty
        const RecordClass* instanceClass = nullptr;  // others: the class the type names
        // The type names a record class that was not registered yet when the
        // plan was made; it is looked up again at each mapping.
        bool lookUpType = false;
        // A nested record or an array of records: made by the mapping, not
        // read as it is. (An array of plain values of a parsed answer is the
        // answer's own, read when asked.)
        bool isDerived() const { return (isArray && elementClass) || instanceClass || lookUpType; }
    };
    std::vector<Step> steps;
    std::map<std::string, std::size_t, std::less<>> slots;  // stored property name -> field
    std::vector<std::string> mappedKeys;                     // sorted keys of the stored properties
    std::vector<std::size_t> stepsByKey;  // the stored steps, in the order of their keys
    // By field: the step that writes it last, and the place of the field
    // among the derived ones (nested records, arrays of records), or -1 for
    // a field that a record made from a parsed answer reads from the
    // answer when asked.
    std::vector<std::size_t> lastStepOfSlot;
    std::vector<int> derivedSlots;
    std::size_t derivedCount = 0;
    // The stored steps that make a nested record or an array, in step order.
    std::vector<std::size_t> derivedSteps;
    // Set once a mapping has checked every step without raising: the checks
    // depend only on the class, so later mappings need not repeat them.
    mutable std::atomic<bool> stepsChecked{false};
    bool hasMappedKey(std::string_view key) const {
        return std::binary_search(mappedKeys.begin(), mappedKeys.end(), key, std::less<>());
    }
};

namespace {
bool isPlatformTypeName(const std::string& type) { return type.size() >= 2 && type[0] == 'N' && type[1] == 'S'; }
}  // namespace

RecordClass::~RecordClass() = default;

const RecordClass::MappingPlan& RecordClass::mappingPlan(const OvPropertyMappedObject& instance) const {
    std::call_once(planOnce_, [&] {
        static const std::vector<const RecordClass*> stopList = {&OvPropertyMappedObject::recordClass(),
                                                                 &OvMutablePropertyMappedObject::recordClass()};
        auto plan = std::make_unique<MappingPlan>();
        for (auto& entry : OvUtilLib::recursivlyEnumeratePropertiesDeclarationsStopingBefor(*this, stopList)) {
            MappingPlan::Step step;
            step.key = instance.aliasForProperty(entry.name);
            step.prohibited = entry.name == "id" || entry.name == "description";
            if (entry.declaration->stored) {
                auto [it, added] = plan->slots.emplace(entry.name, plan->slots.size());
                step.slot = it->second;
                plan->mappedKeys.push_back(step.key);
            }
            if (entry.type == "NSArray") {
                step.isArray = true;
                step.elementClass = instance.requiredClassForProperty(entry.name);
            } else if (!entry.type.empty()) {
                step.instanceClass = RecordClass::named(entry.type);
                step.lookUpType = !step.instanceClass && !isPlatformTypeName(entry.type);
            }
            step.entry = std::move(entry);
            plan->steps.push_back(std::move(step));
        }
        for (std::size_t i = 0; i < plan->steps.size(); ++i)
            if (plan->steps[i].entry.declaration->stored) plan->stepsByKey.push_back(i);
        std::stable_sort(plan->stepsByKey.begin(), plan->stepsByKey.end(),
                         [&](std::size_t a, std::size_t b) { return plan->steps[a].key < plan->steps[b].key; });
        plan->lastStepOfSlot.resize(plan->slots.size());
        plan->derivedSlots.assign(plan->slots.size(), -1);
        for (std::size_t i = 0; i < plan->steps.size(); ++i)
            if (plan->steps[i].entry.declaration->stored) plan->lastStepOfSlot[plan->steps[i].slot] = i;
        for (std::size_t i = 0; i < plan->steps.size(); ++i)
            if (plan->steps[i].entry.declaration->stored && plan->steps[i].isDerived()) plan->derivedSteps.push_back(i);
        for (std::size_t slot = 0; slot < plan->slots.size(); ++slot) {
            const auto& step = plan->steps[plan->lastStepOfSlot[slot]];
            if (step.isDerived())
                plan->derivedSlots[slot] = static_cast<int>(plan->derivedCount++);
        }
        std::sort(plan->mappedKeys.begin(), plan->mappedKeys.end());
        plan->mappedKeys.erase(std::unique(plan->mappedKeys.begin(), plan->mappedKeys.end()), plan->mappedKeys.end());
        plan_ = std::move(plan);
    });
    return *plan_;
}

const RecordClass& OvPropertyMappedObject::recordClass() {
    static const RecordClass cls("OvPropertyMappedObject", nullptr, {},
                                 makeRecord<OvPropertyMappedObject>);
    return cls;
}

// ---- Class operations

std::shared_ptr<OvPropertyMappedObject> OvPropertyMappedObject::baseCreate(const RecordClass& cls,
                                                                           const base::Value& input) {
    if (input.isAbsent()) return nullptr;
    auto record = cls.alloc();
    record->initWithDictionary(input);
    return record;
}

std::shared_ptr<OvPropertyMappedObject> OvPropertyMappedObject::createFromDictionary(const RecordClass& cls,
                                                                                     const base::Value& input) {
    if (input.isAbsent()) return nullptr;
    return cls.create(input);
}

base::Value OvPropertyMappedObject::createObjectsFromArray(const RecordClass& cls, const base::Value& input) {
    base::Array out;
    if (input.isArray()) {
        detail::RecordArenaScope arena(input);
        const std::size_t count = input.size();
        out.reserve(count);
        for (std::size_t i = 0; i < count; ++i) out.emplace_back(createFromDictionary(cls, input[i]));
    }
    return base::Value(std::move(out));
}

base::Value OvPropertyMappedObject::createFromJSONString(const RecordClass& cls,
                                                         const std::optional<std::string>& text) {
    if (!text) return {};
    auto parsed = base::Value::parseJSON(*text);
    if (!parsed.ok() || parsed.value.isAbsent() || parsed.value.isNull()) {
        base::SystemConsole::log("String parsed to OvPropertyMappedObject->createFromJSONString could not be serialized " +
                                 cls.name());
        return {};
    }
    if (parsed.value.isArray()) return createObjectsFromArray(cls, parsed.value);
    return base::Value(createFromDictionary(cls, parsed.value));
}

std::shared_ptr<OvPropertyMappedObject> OvPropertyMappedObject::createFromPlistFormatedFile(const RecordClass& cls,
                                                                                            const std::string& path) {
    base::Value dict;
    if (auto text = base::FileSystem::readFile(path)) {
        auto parsed = base::Value::parsePropertyList(*text);
        if (parsed.ok() && parsed.value.isDictionary()) dict = parsed.value;
    }
    return createFromDictionary(cls, dict);
}

base::Value OvPropertyMappedObject::createFromJSONFormatedFile(const RecordClass& cls, const std::string& path) {
    return createFromJSONString(cls, base::FileSystem::readFile(path));
}

// ---- Instance operations

void OvPropertyMappedObject::init() {
    source_ = base::Value::dictionary();
    if (extras_) extras_->baseDictionary = base::Value();
    populateProperties();
}

void OvPropertyMappedObject::initWithDictionary(const base::Value& input) {
    if (input.isAbsent()) return;
    if (!input.isDictionary()) {
        // A text is written as it is, as an object's description gives it;
        // anything else in its described form.
        base::SystemConsole::log("Object parsed to OvPropertyMappedObject->initWithDictionary is not a Dictionary (" +
                                 className() + ") \n " + (input.isString() ? *input.string() : input.description()));
        return;
    }
    source_ = input;
    if (extras_) extras_->baseDictionary = base::Value();
    populateProperties();
}

OvPropertyMappedObject::~OvPropertyMappedObject() { dropFields(); }

void OvPropertyMappedObject::makeFields(std::size_t count) const {
    dropFields();
    if (!count) return;
    if (auto* arena = detail::RecordArena::current()) {
        auto* at = static_cast<base::Value*>(arena->allocate(count * sizeof(base::Value), alignof(base::Value)));
        std::uninitialized_default_construct_n(at, count);
        fieldsArena_ = arena;
        fields_ = at;
    } else {
        fields_ = new base::Value[count];
    }
    fieldCount_ = static_cast<std::uint32_t>(count);
}

void OvPropertyMappedObject::dropFields() const noexcept {
    if (!fields_) return;
    if (fieldsArena_) {
        std::destroy_n(fields_, fieldCount_);
        std::exchange(fieldsArena_, nullptr)->release();
    } else {
        delete[] fields_;
    }
    fields_ = nullptr;
    fieldCount_ = 0;
}

OvPropertyMappedObject::Extras& OvPropertyMappedObject::extras() const {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
}

const base::Value& OvPropertyMappedObject::madeBaseDictionary() const {
    static const base::Value none;
    return extras_ ? extras_->baseDictionary : none;
}

const base::Value& OvPropertyMappedObject::baseDictionary() const {
    // Making the nested records may normalise the dictionaries they come
    // from, which the copy shares.
    makeDerivedFields();
    if (madeBaseDictionary().isAbsent() && source_.isDictionary()) {
        // The shallow copy of the source, with the null marker under every
        // mapped key it lacks.
        base::Value copy = source_.copy();
        if (plan_)
            for (auto& key : plan_->mappedKeys)
                if (!copy.contains(key)) copy.set(key, base::Value::null());
        extras().baseDictionary = std::move(copy);
    }
    return madeBaseDictionary();
}

void OvPropertyMappedObject::setBaseDictionary(base::Value d) {
    source_ = base::Value();
    if (extras_ || !d.isAbsent()) extras().baseDictionary = std::move(d);
}

bool OvPropertyMappedObject::hasKey(const std::string& key) const {
    if (const auto& made = madeBaseDictionary(); !made.isAbsent()) return made.contains(key);
    return source_.contains(key) || (plan_ && source_.isDictionary() && plan_->hasMappedKey(key));
}

namespace {
// Byte order, as the dictionary keeps its keys; most keys differ at once.
bool keyLess(std::string_view a, std::string_view b) {
    if (!a.empty() && !b.empty() && a[0] != b[0]) return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
    return a < b;
}
}  // namespace

namespace {
// The checks every mapping makes of a step: a prohibited name raises, and a
// stored property is validated. Answers whether the step is stored.
bool isMappedStep(const OvPropertyMappedObject& record, const RecordClass::MappingPlan::Step& step) {
    if (step.prohibited)
        throw OvException("Illegal property alias", "For stability concernes the property name " + step.key +
                                                        " is prohibited (in class " + record.className() + ")");
    if (!step.entry.declaration->stored) return false;
    record.validateProperty(step.entry);
    return true;
}

// What the mapping stores for a step from the source's value under its key.
base::Value mappedValue(const OvPropertyMappedObject& record, const RecordClass::MappingPlan::Step& step,
                        const base::Value& data) {
    if (data.isAbsent()) return step.isArray ? base::Value::array() : base::Value();
    if (data.isNull()) return base::Value();
    if (step.isArray) return record.createArrayWithInstancesOf(step.elementClass, data);
    if (const RecordClass* cls = step.lookUpType ? RecordClass::named(step.entry.type) : step.instanceClass)
        return record.createInstanceOf(cls, data);
    return data;
}
}  // namespace

void OvPropertyMappedObject::populateProperties() {
    const auto& plan = isa().mappingPlan(*this);
    plan_ = &plan;
    if (extras_)
        for (auto& [name, slot] : plan.slots) extras_->otherFields.erase(name);
    derivedMade_.store(true, std::memory_order_relaxed);
    readsSource_ = madeBaseDictionary().isAbsent() && source_.isParsedInPlace();
    if (readsSource_) {
        mapFromParsedSource(plan);
        return;
    }
    // The mapping reads the source in place. The null markers for the keys
    // it lacks are implied by the plan until baseDictionary() is asked for
    // (writing them into the source would rewrite the caller's dictionary);
    // a base dictionary already made or given gets them at once.
    const bool inPlace = !madeBaseDictionary().isAbsent();
    const base::Value& from = inPlace ? extras_->baseDictionary : source_;
    // Reading the source in place, its entries are found in one walk beside
    // the plan's keys (both are in key order) rather than one search each.
    std::shared_ptr<base::Dictionary> entries = inPlace ? nullptr : from.dictionaryRef();
    constexpr std::size_t kOnStack = 64;
    const base::Value* foundOnStack[kOnStack];
    std::vector<const base::Value*> foundOnHeap;
    const base::Value** found = foundOnStack;
    if (entries) {
        if (plan.steps.size() > kOnStack) {
            foundOnHeap.resize(plan.steps.size());
            found = foundOnHeap.data();
        }
        std::fill(found, found + plan.steps.size(), nullptr);
        auto it = entries->begin();
        const auto end = entries->end();
        for (std::size_t index : plan.stepsByKey) {
            const std::string& key = plan.steps[index].key;
            while (it != end && keyLess(it->first, key)) ++it;
            if (it != end && it->first == key) found[index] = &it->second;
        }
    }
    makeFields(plan.slots.size());
    for (std::size_t index = 0; index < plan.steps.size(); ++index) {
        const auto& step = plan.steps[index];
        if (!isMappedStep(*this, step)) continue;
        base::Value looked;
        const base::Value* data = &looked;
        if (entries) {
            if (found[index]) data = found[index];
        } else {
            looked = from[step.key];
        }
        // A missing key gets the null marker (and an array property still
        // its empty array); the null marker leaves the field empty.
        if (inPlace && data->isAbsent()) extras_->baseDictionary.set(step.key, base::Value::null());
        fields_[step.slot] = mappedValue(*this, step, *data);
    }
}

void OvPropertyMappedObject::mapFromParsedSource(const RecordClass::MappingPlan& plan) {
    // A parsed answer never changes, so the fields that are the answer's own
    // values are read from it when asked, and the nested records and arrays
    // are made from it when first asked for: most readers of a long answer
    // look into few of its records.
    if (!plan.stepsChecked.load(std::memory_order_acquire)) {
        for (const auto& step : plan.steps) isMappedStep(*this, step);
        plan.stepsChecked.store(true, std::memory_order_release);
    }
    dropFields();
    if (plan.derivedCount) derivedMade_.store(false, std::memory_order_release);
}

void OvPropertyMappedObject::makeDerivedFields() const {
    if (derivedMade_.load(std::memory_order_acquire)) return;
    // Records are read from any thread. One lock for all of them: making a
    // record's nested records may make and read other records on the same
    // thread, and each record is made at most once.
    static std::recursive_mutex making;
    std::lock_guard lock(making);
    if (derivedMade_.load(std::memory_order_relaxed)) return;
    detail::NoRecordArena ownAllocations;
    const auto& plan = *plan_;
    makeFields(plan.derivedCount);
    for (std::size_t index : plan.derivedSteps) {
        const auto& step = plan.steps[index];
        base::Value stored = mappedValue(*this, step, source_.valueAsRead(step.key));
        if (plan.lastStepOfSlot[step.slot] == index) {
            if (int derived = plan.derivedSlots[step.slot]; derived >= 0) fields_[derived] = std::move(stored);
        }
    }
    derivedMade_.store(true, std::memory_order_release);
}

bool OvPropertyMappedObject::validateProperty(const DeclarationEntry& entry) const {
    if (!entry.readOnly)
        throw OvException("Mapped property alias error", "The mapped property " + className() + "." +
                                                             aliasForProperty(entry.name) +
                                                             " is not read only. Use Mutable class for mutable objects");
    return true;
}

bool OvPropertyMappedObject::isMappableProperty(const std::string& name) const { return hasKey(name); }

void OvPropertyMappedObject::setEnvironmentPropertyWithName(const std::string& name, const base::Value& data,
                                                            const std::string& type) {
    base::Value stored;
    if (data.isNull()) {
        stored = base::Value();
    } else if (type == "NSArray") {
        stored = createArrayWithInstancesOf(requiredClassForProperty(name), data);
    } else {
        stored = createInstanceOf(type.empty() ? nullptr : RecordClass::named(type), data);
    }
    writeField(name, std::move(stored));
}

base::Value OvPropertyMappedObject::createArrayWithInstancesOf(const RecordClass* cls,
                                                               const base::Value& collection) const {
    // Anything that is not an array (a text, a number, a dictionary) gives
    // an empty array rather than being taken apart.
    if (!collection.isArray()) return base::Value::array();
    // An array of plain values of a parsed answer is the answer's own: it
    // never changes, and a copy of it would hold the same values.
    const bool parsed = collection.isParsedInPlace();
    if (!cls && parsed) return collection;
    const std::size_t count = collection.size();
    base::Array out;
    out.reserve(count);
    if (parsed) {
        // One walk along the answer's elements (which making the records
        // never changes).
        collection.forEachElement([&](const base::Value& e) { out.push_back(createInstanceOf(cls, e)); });
    } else {
        // By place: making a record may rewrite the list it comes from.
        for (std::size_t i = 0; i < count; ++i) out.push_back(createInstanceOf(cls, collection[i]));
    }
    // Beside the records it holds, in the mapping's arena when there is one.
    if (auto* arena = detail::RecordArena::current())
        return base::Value(std::allocate_shared<base::Array>(detail::RecordArenaAllocator<base::Array>(arena), std::move(out)));
    return base::Value(std::move(out));
}

base::Value OvPropertyMappedObject::createInstanceOf(const RecordClass* cls, const base::Value& value) const {
    // An unfilled record in a dictionary written for a copy stands for a
    // new unfilled record of the class (JSON never holds one).
    if (auto rec = value.objectAs<OvPropertyMappedObject>(); rec && cls && !rec->isFilled())
        return base::Value(cls->alloc());
    if (!value.isAbsent() && cls) return base::Value(cls->create(value));
    return value;
}

bool OvPropertyMappedObject::readField(std::string_view name, base::Value& out) const {
    if (extras_) {
        auto it = extras_->otherFields.find(name);
        if (it != extras_->otherFields.end()) {
            out = it->second;
            return true;
        }
    }
    if (!plan_) return false;
    auto it = plan_->slots.find(name);
    if (it == plan_->slots.end()) return false;
    if (!readsSource_) {
        if (!fields_) return false;
        out = fields_[it->second];
        return true;
    }
    if (int derived = plan_->derivedSlots[it->second]; derived >= 0) {
        makeDerivedFields();
        out = fields_[derived];
        return true;
    }
    // The answer's own value as it was read (the record keeps what it was
    // made from, as a record holding copies would); its null marker leaves
    // the field empty. An array field is an array whatever the answer holds
    // (a missing key or another kind gives an empty one), as the mapping
    // makes it.
    const auto& step = plan_->steps[plan_->lastStepOfSlot[it->second]];
    out = source_.valueAsRead(step.key);
    if (out.isNull())
        out = base::Value();
    else if (step.isArray && !out.isArray())
        out = base::Value::array();
    return true;
}

void OvPropertyMappedObject::writeField(const std::string& name, base::Value value) {
    const auto& plan = isa().mappingPlan(*this);
    auto it = plan.slots.find(name);
    if (readsSource_ && it != plan.slots.end()) {
        if (int derived = plan.derivedSlots[it->second]; derived >= 0) {
            makeDerivedFields();
            fields_[derived] = std::move(value);
            return;
        }
        // Fields read from the answer are written beside it.
        it = plan.slots.end();
    }
    if (it == plan.slots.end()) {
        extras().otherFields[name] = std::move(value);
        return;
    }
    plan_ = &plan;
    if (!fields_) makeFields(plan.slots.size());
    fields_[it->second] = std::move(value);
}

base::Value OvPropertyMappedObject::valueForProperty(const std::string& name) const {
    if (base::Value field; readField(name, field)) return field;
    // A computed property reads through its getter.
    for (auto c = &isa(); c; c = c->superclass())
        for (auto& p : c->properties())
            if (p.name == name && !p.stored && p.getter) return p.getter(*this);
    return {};
}

base::Value OvPropertyMappedObject::toDictionary() const { return writtenDictionary(false); }

base::Value OvPropertyMappedObject::writtenDictionary(bool forCopy) const {
    const auto& plan = isa().mappingPlan(*this);
    base::Value out = base::Value::dictionary();
    // A record written for a copy keeps its unfilled records as they are:
    // their empty dictionary would make filled ones, which write their
    // arrays, and the copy would no longer write what the original writes.
    // For the same reason a copy is given its empty fields as null markers.
    auto written = [forCopy](const std::shared_ptr<OvPropertyMappedObject>& rec) {
        if (forCopy && !rec->isFilled()) return base::Value(rec);
        return rec->writtenDictionary(forCopy);
    };
    for (auto it = plan.steps.rbegin(); it != plan.steps.rend(); ++it) {
        const std::string& key = it->key;
        if (!hasKey(key)) continue;
        const auto& declaration = *it->entry.declaration;
        base::Value v = declaration.stored ? valueForProperty(it->entry.name)
                                           : (declaration.getter ? declaration.getter(*this) : base::Value());
        if (auto rec = v.objectAs<OvPropertyMappedObject>()) {
            v = written(rec);
        } else if (it->isArray && v.isArray()) {
            base::Value arr = base::Value::array();
            for (auto& e : *v.arrayRef()) {
                if (auto r = e.objectAs<OvPropertyMappedObject>())
                    arr.append(written(r));
                else
                    arr.append(e);
            }
            v = arr;
        }
        if (v.isAbsent()) {
            // An empty field is left out; for a copy it is the null marker,
            // which leaves the copy's field empty too (without the key, an
            // array field would be an empty array).
            if (forCopy)
                out.set(key, base::Value::null());
            else
                out.remove(key);
            continue;
        }
        out.set(key, v);
    }
    return out;
}

std::string OvPropertyMappedObject::toJSONString() const {
    base::Value d = toDictionary();
    if (!d.isValidJSONObject()) return "";
    return d.toJSON().value_or("");
}

std::shared_ptr<OvPropertyMappedObject> OvPropertyMappedObject::deepCopy() const {
    // An unfilled record copies to an unfilled record of its class.
    if (!isFilled()) return isa().alloc();
    return isa().create(writtenDictionary(true));
}

std::shared_ptr<OvMutablePropertyMappedObject> OvPropertyMappedObject::mutableCopy() const {
    auto copy = std::make_shared<OvMutablePropertyMappedObject>();
    copy->OvPropertyMappedObject::initWithDictionary(baseDictionary());
    return copy;
}

std::optional<std::string> OvPropertyMappedObject::stringProperty(const std::string& name) const {
    return valueForProperty(name).string();
}

std::optional<double> OvPropertyMappedObject::numberProperty(const std::string& name) const {
    return valueForProperty(name).number();
}

std::optional<long long> OvPropertyMappedObject::integerProperty(const std::string& name) const {
    auto v = valueForProperty(name).integer();
    if (!v) return std::nullopt;
    return static_cast<long long>(*v);
}

std::optional<bool> OvPropertyMappedObject::boolProperty(const std::string& name) const {
    auto v = valueForProperty(name);
    if (!v.isNumber()) return std::nullopt;
    return v.boolValue();
}

base::Value OvPropertyMappedObject::arrayProperty(const std::string& name) const {
    auto v = valueForProperty(name);
    return v.isArray() ? v : base::Value();
}

base::Value OvPropertyMappedObject::dictionaryProperty(const std::string& name) const {
    auto v = valueForProperty(name);
    return v.isDictionary() ? v : base::Value();
}

}  // namespace radio
