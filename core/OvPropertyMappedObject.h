#pragma once

#include "base/Value.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace radio {

class OvPropertyMappedObject;
class OvMutablePropertyMappedObject;

// A programming error in a record declaration (or a refused initialiser),
// raised when such a record is made. Input errors never raise.
class OvException : public std::runtime_error {
public:
    OvException(std::string name, std::string reason)
        : std::runtime_error(name + ": " + reason), name_(std::move(name)), reason_(std::move(reason)) {}
    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }

private:
    std::string name_;
    std::string reason_;
};

// One declared property of a record class.
struct PropertyDeclaration {
    std::string name;
    // The class name of an object property ("NSString", "NSArray", a record
    // class name), or "" for a scalar or untyped property.
    std::string type;
    bool readOnly = true;
    // Stored properties have a field the base writes; computed ones have a
    // getter and are never mapped.
    bool stored = true;
    std::function<base::Value(const OvPropertyMappedObject&)> getter;
    bool scalar = false;

    // The platform's attribute text: type, "R" when read-only, then the field.
    std::string attributes() const;
};

class RecordClass;

namespace detail {
// Where the records made from one parsed answer are allocated: a few large
// chunks instead of one allocation per record, let go at once when the last
// of those records goes. A mapping of a parsed answer opens one for the
// records it makes; records made otherwise (among them the nested records
// that a record of a parsed answer makes when they are first asked for) are
// allocated on their own.
class RecordArena {
public:
    // The arena of the mapping running on this thread, if any.
    static RecordArena* current() noexcept;
    // Only the mapping's own thread allocates, while the mapping runs. Each
    // allocation holds the arena alive until it is given back with release().
    void* allocate(std::size_t size, std::size_t alignment);
    void release() noexcept;

private:
    friend class RecordArenaScope;
    RecordArena() = default;
    ~RecordArena();
    struct Chunk {
        Chunk* next;
    };
    // The allocations not yet given back, and while the mapping runs a bias
    // that stands for the mapping itself and for its allocations, which it
    // counts in allocations_ and adds when it ends.
    static constexpr std::size_t kOpen = std::size_t{1} << 48;
    std::atomic<std::size_t> references_{kOpen};
    std::size_t allocations_ = 0;
    void close() noexcept;
    Chunk* chunks_ = nullptr;
    char* cursor_ = nullptr;
    char* end_ = nullptr;
    std::size_t held_ = 0;  // the chunks' bytes
};

// The allocator of records in an arena (a record's control block keeps a
// copy, to give the record's memory back).
template <class T>
class RecordArenaAllocator {
public:
    using value_type = T;
    explicit RecordArenaAllocator(RecordArena* arena) noexcept : arena_(arena) {}
    template <class U>
    RecordArenaAllocator(const RecordArenaAllocator<U>& other) noexcept : arena_(other.arena()) {}
    T* allocate(std::size_t n) { return static_cast<T*>(arena_->allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T*, std::size_t) noexcept { arena_->release(); }
    RecordArena* arena() const noexcept { return arena_; }
    template <class U>
    bool operator==(const RecordArenaAllocator<U>& other) const noexcept {
        return arena_ == other.arena();
    }

private:
    RecordArena* arena_;
};
}  // namespace detail

// A new record of the class, in the arena of the mapping running on this
// thread when there is one; what record classes give as their Alloc.
template <class T>
std::shared_ptr<OvPropertyMappedObject> makeRecord() {
    if (auto* arena = detail::RecordArena::current())
        return std::allocate_shared<T>(detail::RecordArenaAllocator<T>(arena));
    return std::make_shared<T>();
}

// Shorthands for record declarations.
PropertyDeclaration ovProperty(std::string name, std::string type);
// A property holding a nested record. Naming the class object (rather than
// its name) makes sure the class is registered before the first mapping
// looks it up by name.
PropertyDeclaration ovProperty(std::string name, const RecordClass& recordClass);
PropertyDeclaration ovScalarProperty(std::string name);
PropertyDeclaration ovReadWriteProperty(std::string name, std::string type);
PropertyDeclaration ovComputedProperty(std::string name, std::string type,
                                       std::function<base::Value(const OvPropertyMappedObject&)> getter);

// What the property walk yields, one per declared property: name, type,
// attribute text, read-only.
struct DeclarationEntry {
    std::string name;
    std::string type;
    std::string attributes;
    bool readOnly;
    const PropertyDeclaration* declaration;
};

// The class object of a record class: its name, superclass, declared
// properties in declaration order, and how instances are made.
class RecordClass {
public:
    using Alloc = std::function<std::shared_ptr<OvPropertyMappedObject>()>;
    // A creation rule of a class that normalises its input: it may rewrite
    // the dictionary, then calls OvPropertyMappedObject::baseCreate with the
    // receiving class. Subclasses inherit their superclass's rule.
    using CreationRule =
        std::function<std::shared_ptr<OvPropertyMappedObject>(const RecordClass& receiver, const base::Value& input)>;

    RecordClass(std::string name, const RecordClass* superclass, std::vector<PropertyDeclaration> properties,
                Alloc alloc, CreationRule creationRule = nullptr);
    ~RecordClass();

    const std::string& name() const { return name_; }
    const RecordClass* superclass() const { return superclass_; }
    const std::vector<PropertyDeclaration>& properties() const { return properties_; }
    bool isSubclassOf(const RecordClass& other) const;
    std::shared_ptr<OvPropertyMappedObject> alloc() const { return alloc_(); }
    // The class's createFromDictionary: its own creation rule, or the nearest
    // superclass's, or the base creation.
    std::shared_ptr<OvPropertyMappedObject> create(const base::Value& input) const;

    // Record classes by name, for properties whose declared type names one.
    static const RecordClass* named(const std::string& name);

    // The property walk of the class (its own properties, then its
    // superclasses' up to the record base) with each key and class worked
    // out, made once from the first instance that maps.
    struct MappingPlan;
    const MappingPlan& mappingPlan(const OvPropertyMappedObject& instance) const;

private:
    std::string name_;
    const RecordClass* superclass_;
    std::vector<PropertyDeclaration> properties_;
    Alloc alloc_;
    CreationRule creationRule_;
    mutable std::once_flag planOnce_;
    mutable std::unique_ptr<const MappingPlan> plan_;
};

// Declares the class plumbing of a record; put it first in the class body.
#define OV_RECORD(Class, Super)                                                                          \
public:                                                                                                  \
    using super = Super;                                                                                 \
    static const ::radio::RecordClass& recordClass();                                                    \
    const ::radio::RecordClass& isa() const override { return recordClass(); }                           \
    std::string className() const override { return #Class; }                                            \
    static std::shared_ptr<Class> createFromDictionary(const ::base::Value& input) {                     \
        return std::static_pointer_cast<Class>(recordClass().create(input));                             \
    }                                                                                                    \
    static std::vector<std::shared_ptr<Class>> createArrayFrom(const ::base::Value& input) {             \
        return ::radio::OvPropertyMappedObject::recordsOf<Class>(                                        \
            ::radio::OvPropertyMappedObject::createObjectsFromArray(recordClass(), input));              \
    }                                                                                                    \
                                                                                                         \
private:

// The base of every older record: built from one JSON object (or property
// list dictionary) by walking the class's declared properties, and written
// back with toDictionary. Records never change after they are built.
class OvPropertyMappedObject : public base::Object {
public:
    OvPropertyMappedObject() = default;
    ~OvPropertyMappedObject() override;
    OvPropertyMappedObject(const OvPropertyMappedObject&) = delete;
    OvPropertyMappedObject& operator=(const OvPropertyMappedObject&) = delete;

    static const RecordClass& recordClass();
    virtual const RecordClass& isa() const { return recordClass(); }
    std::string className() const override { return "OvPropertyMappedObject"; }

    // ---- Class operations, on the receiving class.
    static std::shared_ptr<OvPropertyMappedObject> createFromDictionary(const RecordClass& cls,
                                                                        const base::Value& input);
    // A mutable array (a Value) of records, one createFromDictionary per
    // element; an empty array for anything that is not an array.
    static base::Value createObjectsFromArray(const RecordClass& cls, const base::Value& input);
    // A record, an array Value of records for a top-level array, or absent
    // (with a console line) when the text is not JSON.
    static base::Value createFromJSONString(const RecordClass& cls, const std::optional<std::string>& text);
    static std::shared_ptr<OvPropertyMappedObject> createFromPlistFormatedFile(const RecordClass& cls,
                                                                               const std::string& path);
    static base::Value createFromJSONFormatedFile(const RecordClass& cls, const std::string& path);
    // The base creation: a new instance of the class made with initWithDictionary.
    static std::shared_ptr<OvPropertyMappedObject> baseCreate(const RecordClass& cls, const base::Value& input);

    // ---- Instance operations.
    // Empty baseDictionary, then the mapping: every stored property ends
    // empty and baseDictionary holds the null marker under every key.
    void init();
    // Copies a dictionary's entries into a new baseDictionary and maps them;
    // anything else leaves the record unfilled with a console line.
    void initWithDictionary(const base::Value& input);
    void populateProperties();

    virtual std::string aliasForProperty(const std::string& name) const { return name; }
    virtual const RecordClass* requiredClassForProperty(const std::string& name) const { return nullptr; }
    virtual bool validateProperty(const DeclarationEntry& entry) const;
    bool isMappableProperty(const std::string& name) const;
    void setEnvironmentPropertyWithName(const std::string& name, const base::Value& data, const std::string& type);
    base::Value createArrayWithInstancesOf(const RecordClass* cls, const base::Value& collection) const;
    base::Value createInstanceOf(const RecordClass* cls, const base::Value& value) const;

    base::Value toDictionary() const;
    std::string toJSONString() const;
    std::shared_ptr<OvPropertyMappedObject> deepCopy() const;
    std::shared_ptr<OvMutablePropertyMappedObject> mutableCopy() const;

    // The source dictionary with the null marker added under every mapped
    // key the source lacked; absent for an unfilled record.
    const base::Value& baseDictionary() const;
    void setBaseDictionary(base::Value d);

    // The stored value of a property, as the mapping left it.
    base::Value valueForProperty(const std::string& name) const;
    bool isFilled() const { return source_.isDictionary() || madeBaseDictionary().isDictionary(); }

    template <class T>
    static std::vector<std::shared_ptr<T>> recordsOf(const base::Value& array) {
        std::vector<std::shared_ptr<T>> out;
        if (auto a = array.arrayRef()) {
            for (auto& e : *a)
                if (auto r = e.objectAs<T>()) out.push_back(std::move(r));
        }
        return out;
    }

protected:
    // Typed readers for the getters of records: each answers empty when the
    // stored value has another kind than declared.
    std::optional<std::string> stringProperty(const std::string& name) const;
    std::optional<double> numberProperty(const std::string& name) const;
    std::optional<long long> integerProperty(const std::string& name) const;
    std::optional<bool> boolProperty(const std::string& name) const;  // numbers and booleans
    base::Value arrayProperty(const std::string& name) const;         // an array, else absent
    base::Value dictionaryProperty(const std::string& name) const;    // a dictionary, else absent
    template <class T>
    std::shared_ptr<T> recordProperty(const std::string& name) const {
        return valueForProperty(name).objectAs<T>();
    }
    template <class T>
    std::vector<std::shared_ptr<T>> recordsProperty(const std::string& name) const {
        return recordsOf<T>(valueForProperty(name));
    }
    // The one writer of a record's fields besides the mapping.
    void writeField(const std::string& name, base::Value value);

private:
    // The field of the property, when it has one.
    bool readField(std::string_view name, base::Value& out) const;
    bool hasKey(const std::string& key) const;
    // toDictionary; for a copy, unfilled records stay themselves and empty
    // fields are null markers.
    base::Value writtenDictionary(bool forCopy) const;
    void mapFromParsedSource(const RecordClass::MappingPlan& plan);

    // The dictionary the record was made from, held as it is (the mapping
    // reads the parsed tree in place). The copy with the null markers that
    // baseDictionary() answers is made when it is first asked for.
    base::Value source_;
    // The class walk that mapped source_ (null until a mapping ran).
    const RecordClass::MappingPlan* plan_ = nullptr;
    // One field per stored property of the plan, in plan order (none until
    // a mapping or a write), in the arena of the mapping when it had one. A
    // record made from a parsed answer (readsSource_) keeps only its derived
    // fields here and reads the others from source_; it makes those derived
    // fields (its nested records) when one of them, its base dictionary or a
    // write first needs them, from the answer as it was read.
    mutable base::Value* fields_ = nullptr;
    mutable detail::RecordArena* fieldsArena_ = nullptr;
    mutable std::uint32_t fieldCount_ = 0;
    bool readsSource_ = false;
    mutable std::atomic<bool> derivedMade_{true};
    void makeFields(std::size_t count) const;
    void dropFields() const noexcept;
    void makeDerivedFields() const;
    // What few records need, made when first needed: the base dictionary
    // once made or given, and the fields written under names the plan has
    // no field for (or, for a record that reads its source, over the
    // source's own values).
    struct Extras {
        base::Value baseDictionary;
        std::map<std::string, base::Value, std::less<>> otherFields;
    };
    mutable std::unique_ptr<Extras> extras_;
    Extras& extras() const;
    // The base dictionary made or given so far; absent when none.
    const base::Value& madeBaseDictionary() const;
};

template <class T>
std::shared_ptr<T> recordFrom(const base::Value& v) {
    return v.objectAs<T>();
}

}  // namespace radio
