#pragma once

#include "base/Date.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace base {

class Error;
class Value;

namespace detail {
struct TextBlock;
struct Document;
}  // namespace detail

// Anything that can travel inside a Value by reference: records, players,
// archived objects. Identity is the pointer.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    virtual std::string className() const = 0;
    // A text for logs and for descriptions of containers that hold the object.
    virtual std::string description() const;
};

// The null marker of JSON and of the containers ("NSNull"). Distinct from an
// absent value.
struct Null {
    bool operator==(const Null&) const = default;
};

using Data = std::vector<std::uint8_t>;
using Array = std::vector<Value>;

class Dictionary;

// The dynamic value of JSON answers, property lists, user defaults and
// notification payloads. Arrays and dictionaries are held by shared reference,
// as the platform's mutable containers are: whoever rewrites a dictionary
// rewrites it for every holder. copy() makes a shallow copy.
//
// The containers of a parsed JSON text are read in place from the document
// that the reading made, until something writes to one of them: that
// container then becomes an ordinary one (the containers inside it stay
// parsed until they are written to), and every holder sees the change as
// before.
class Value {
public:
    enum class Type { Absent, Null, Bool, Integer, Double, String, Data, Date, Array, Dictionary, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(Null) : v_(Null{}) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(std::int64_t{i}) {}
    Value(long i) : v_(std::int64_t{i}) {}
    Value(long long i) : v_(std::int64_t{i}) {}
    Value(unsigned i) : v_(std::int64_t{i}) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(Text(s)) {}
    Value(const std::string& s) : v_(Text(s)) {}
    Value(std::string_view s) : v_(Text(s)) {}
    Value(base::Data d);
    Value(Date d) : v_(d) {}
    Value(base::Array a) : v_(std::make_shared<base::Array>(std::move(a))) {}
    Value(base::Dictionary d);
    Value(std::shared_ptr<base::Array> a);
    Value(std::shared_ptr<base::Dictionary> d);
    Value(std::shared_ptr<Object> o);
    template <class T>
        requires std::is_base_of_v<Object, T>
    Value(std::shared_ptr<T> o) : Value(std::static_pointer_cast<Object>(std::move(o))) {}

    static Value null() { return Value(Null{}); }
    static Value array() { return Value(base::Array{}); }
    static Value dictionary();

    Type type() const {
        const auto index = v_.index();
        return index == kParsedIndex ? parsedType() : static_cast<Type>(index);
    }
    // Absent: no value at all (nil). Null: the null marker.
    bool isAbsent() const { return type() == Type::Absent; }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isBool() || isInteger() || isDouble(); }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isObject() const { return type() == Type::Object; }
    explicit operator bool() const { return !isAbsent(); }

    // Strict readers: the value when it has exactly that kind, else empty.
    std::optional<std::string> string() const;
    std::optional<bool> boolean() const;   // a Bool only
    std::optional<double> number() const;  // Bool, Integer or Double
    std::optional<std::int64_t> integer() const;  // Integer, or a whole Double
    std::optional<Date> date() const;
    const base::Data* data() const;
    // The shared container itself. A parsed container becomes an ordinary
    // one for this; readers that only look use the accessors below.
    std::shared_ptr<base::Array> arrayRef() const;
    std::shared_ptr<base::Dictionary> dictionaryRef() const;
    std::shared_ptr<Object> object() const;
    template <class T>
    std::shared_ptr<T> objectAs() const { return std::dynamic_pointer_cast<T>(object()); }

    // The platform's lenient readings of numbers and texts: a number or a text
    // such as "1", "YES" or "true" reads true; texts read as numbers by their
    // leading digits; anything else reads 0 / false.
    bool boolValue() const;
    std::int64_t integerValue() const;
    double doubleValue() const;
    std::string stringValue() const;  // texts as they are, numbers written out, else ""

    // Container access. Reading a missing key or index gives an absent Value.
    std::size_t size() const;
    bool contains(std::string_view key) const;
    Value operator[](std::string_view key) const;
    Value operator[](std::size_t index) const;
    Value at(std::size_t index) const { return (*this)[index]; }
    // Writers on the shared container (so they work through any holder);
    // no effect on a value of another kind.
    void set(std::string_view key, Value v) const;
    void remove(std::string_view key) const;
    void append(Value v) const;
    std::vector<std::string> keys() const;  // sorted
    // An array's elements in order, or a dictionary's entries in key order,
    // visited without copying anything.
    void forEachElement(const std::function<void(const Value&)>& visit) const;
    void forEachEntry(const std::function<void(std::string_view key, const Value& value)>& visit) const;
    // An array or dictionary of a parsed JSON text that no write has turned
    // into an ordinary container: it never changes.
    bool isParsedInPlace() const;
    // The value under the key as the text was read, whatever was written to
    // this dictionary since (for a dictionary of a parsed text; else the
    // same as the key's value).
    Value valueAsRead(std::string_view key) const;

    // A shallow copy: a new container holding the same elements.
    Value copy() const;
    // A deep copy of every nested array and dictionary (objects are shared).
    Value deepCopy() const;

    // Same kind and same contents, recursively (objects by identity). Numbers
    // compare by value across Integer and Double; Bool only with Bool.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }
    // Same container instance (or equal scalars).
    bool isSameInstance(const Value& other) const;

    // A deterministic text: dictionaries with sorted keys, stable number forms.
    std::string description() const;

    // JSON, both directions. Parsing never throws: a failure is an error. Any
    // top-level value is accepted; callers that need a container check it.
    struct ParseResult;
    static ParseResult parseJSON(std::string_view text);
    // Compact JSON text, or empty when the value holds something JSON cannot
    // carry (data, dates, objects, absent values, non-finite numbers).
    std::optional<std::string> toJSON() const;
    bool isValidJSONObject() const;  // a container whose contents JSON can carry

    // XML property lists, both directions.
    static ParseResult parsePropertyList(std::string_view xml);
    std::optional<std::string> toPropertyList() const;

private:
    friend struct ValueAccess;

    // An immutable text shared by every copy of the value: copying a value
    // counts a reference instead of copying the characters. The characters
    // lie in a block of their own, or among many others in a parsed
    // document; either way the block is counted as a whole.
    class Text {
    public:
        explicit Text(std::string_view s);
        // Characters at `offset` in a counted block, with one reference taken
        // over from the caller.
        Text(detail::TextBlock* block, std::uint32_t offset, std::uint32_t size) noexcept
            : block_(block), offset_(offset), size_(size) {}
        Text(const Text& other) noexcept : block_(other.block_), offset_(other.offset_), size_(other.size_) { retain(); }
        Text(Text&& other) noexcept : block_(other.block_), offset_(other.offset_), size_(other.size_) {
            other.block_ = nullptr;
        }
        Text& operator=(const Text& other) noexcept {
            Text copy(other);
            swap(copy);
            return *this;
        }
        Text& operator=(Text&& other) noexcept {
            swap(other);
            return *this;
        }
        ~Text() { release(); }
        std::string_view view() const;
        const detail::TextBlock* block() const { return block_; }

    private:
        void swap(Text& other) noexcept {
            std::swap(block_, other.block_);
            std::swap(offset_, other.offset_);
            std::swap(size_, other.size_);
        }
        void retain() const noexcept;
        void release() noexcept;
        detail::TextBlock* block_ = nullptr;  // none for the empty text
        std::uint32_t offset_ = 0;
        std::uint32_t size_ = 0;  // kLongText: the block's own size counts
    };

    // An array or a dictionary inside a parsed JSON text, read in place.
    // An inner one is an element of a container that the document itself
    // keeps (see writable()); it counts no reference, so that the document
    // does not keep itself alive. Every copy of it is an ordinary one; a
    // move keeps it inner, as the container's own elements move when it
    // grows or shifts them.
    class Parsed {
    public:
        // Takes over one reference to the document from the caller (none
        // for an inner one).
        Parsed(detail::Document* document, std::uint32_t index, bool array, bool inner = false) noexcept
            : document_(document), index_(index), array_(array), inner_(inner) {}
        Parsed(const Parsed& other) noexcept
            : document_(other.document_), index_(other.index_), array_(other.array_) {
            retain();
        }
        Parsed(Parsed&& other) noexcept
            : document_(other.document_), index_(other.index_), array_(other.array_), inner_(other.inner_) {
            other.document_ = nullptr;
        }
        Parsed& operator=(const Parsed& other) noexcept {
            Parsed copy(other);
            swap(copy);
            return *this;
        }
        Parsed& operator=(Parsed&& other) noexcept {
            swap(other);
            return *this;
        }
        ~Parsed() { release(); }
        detail::Document* document() const { return document_; }
        std::uint32_t index() const { return index_; }
        bool isInner() const { return inner_; }
        bool isArray() const { return array_; }

    private:
        void swap(Parsed& other) noexcept {
            std::swap(document_, other.document_);
            std::swap(index_, other.index_);
            std::swap(array_, other.array_);
            std::swap(inner_, other.inner_);
        }
        void retain() const noexcept;
        void release() noexcept;
        detail::Document* document_ = nullptr;
        std::uint32_t index_ = 0;
        bool array_ = false;  // else a dictionary
        bool inner_ = false;
    };

    // Made in place, without a visit of the storage's alternatives.
    explicit Value(Text text) noexcept : v_(std::in_place_type<Text>, std::move(text)) {}
    explicit Value(Parsed parsed) noexcept : v_(std::in_place_type<Parsed>, std::move(parsed)) {}

    static constexpr std::size_t kParsedIndex = 11;  // Parsed's place in Storage
    Type parsedType() const;
    std::string_view textView() const;
    // What makes two containers (or objects) the same instance; none for scalars.
    const void* identity() const;
    const Parsed* parsed() const { return std::get_if<Parsed>(&v_); }
    // The ordinary container a parsed one was turned into by a write, if it was.
    const Value* written() const;
    // Turns a parsed container (and its subtree) into ordinary containers
    // that every holder of it sees, and answers it; this value otherwise.
    Value writable() const;
    using Storage = std::variant<std::monostate, Null, bool, std::int64_t, double, Text, std::shared_ptr<const base::Data>,
                                 Date, std::shared_ptr<base::Array>, std::shared_ptr<base::Dictionary>,
                                 std::shared_ptr<Object>, Parsed>;
    Storage v_;
};

// Values by text key, in ascending key order, each key once. The entries lie
// in one sorted array: a lookup is a binary search, and an object of a JSON
// answer costs one allocation however many keys it has. Adding or removing
// a key moves the entries after it (and so invalidates iterators and
// references to them, as a vector's insert does).
class Dictionary {
public:
    using value_type = std::pair<std::string, Value>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    Dictionary() = default;
    // Of a key given twice, the first is kept (as a map's initialiser does).
    Dictionary(std::initializer_list<value_type> entries);
    // Entries in any order; of a key given twice the last is kept (as a
    // JSON object's reader keeps it).
    static Dictionary fromEntries(std::vector<value_type> entries);

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    iterator find(std::string_view key);
    const_iterator find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != end(); }
    std::size_t count(std::string_view key) const { return contains(key) ? 1 : 0; }
    // Adds the entry when the key is new; the existing entry stays otherwise.
    std::pair<iterator, bool> emplace(std::string key, Value value);
    std::pair<iterator, bool> insert(value_type entry);
    std::pair<iterator, bool> insert_or_assign(std::string key, Value value);
    // The value under the key, added absent when the key is new.
    Value& operator[](std::string_view key);
    iterator erase(const_iterator at);
    std::size_t erase(std::string_view key);
    void clear() { entries_.clear(); }

    bool operator==(const Dictionary& other) const;

private:
    iterator lowerBound(std::string_view key);
    std::vector<value_type> entries_;
};

struct Value::ParseResult {
    Value value;
    std::shared_ptr<const Error> error;
    bool ok() const { return error == nullptr; }
};

}  // namespace base
