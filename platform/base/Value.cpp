#include "base/Value.h"

#include "base/Error.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace base {

std::string Object::description() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "<%s: %p>", className().c_str(), static_cast<const void*>(this));
    return buf;
}

// ---- Dictionary

namespace {
bool keyBefore(const Dictionary::value_type& entry, std::string_view key) { return std::string_view(entry.first) < key; }
}  // namespace

Dictionary::Dictionary(std::initializer_list<value_type> entries) {
    entries_.reserve(entries.size());
    for (auto& e : entries) emplace(e.first, e.second);
}

Dictionary Dictionary::fromEntries(std::vector<value_type> entries) {
    Dictionary out;
    // Keys that come strictly ascending (as most answers write them) are
    // already in order, each once.
    std::size_t ascending = 1;
    while (ascending < entries.size() && entries[ascending - 1].first < entries[ascending].first) ++ascending;
    if (ascending >= entries.size()) {
        out.entries_ = std::move(entries);
        return out;
    }
    auto byKey = [](const value_type& a, const value_type& b) { return a.first < b.first; };
    if (entries.size() <= 32) {
        // Small objects, the common case: an insertion sort, stable and in place.
        for (std::size_t i = 1; i < entries.size(); ++i) {
            if (!byKey(entries[i], entries[i - 1])) continue;
            value_type moving = std::move(entries[i]);
            std::size_t j = i;
            for (; j > 0 && byKey(moving, entries[j - 1]); --j) entries[j] = std::move(entries[j - 1]);
            entries[j] = std::move(moving);
        }
    } else if (!std::is_sorted(entries.begin(), entries.end(), byKey)) {
        std::stable_sort(entries.begin(), entries.end(), byKey);
    }
    // Of equal keys (now side by side, in their given order) the last stays.
    auto kept = entries.begin();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        auto next = it + 1;
        if (next != entries.end() && next->first == it->first) continue;
        if (kept != it) *kept = std::move(*it);
        ++kept;
    }
    entries.erase(kept, entries.end());
    out.entries_ = std::move(entries);
    return out;
}

Dictionary::iterator Dictionary::lowerBound(std::string_view key) {
    return std::lower_bound(entries_.begin(), entries_.end(), key, keyBefore);
}

Dictionary::iterator Dictionary::find(std::string_view key) {
    auto it = lowerBound(key);
    return it != entries_.end() && it->first == key ? it : entries_.end();
}

Dictionary::const_iterator Dictionary::find(std::string_view key) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key, keyBefore);
    return it != entries_.end() && it->first == key ? it : entries_.end();
}

std::pair<Dictionary::iterator, bool> Dictionary::emplace(std::string key, Value value) {
    // Keys that come in order (copies, readers) go to the end at once.
    if (entries_.empty() || entries_.back().first < key) {
        entries_.emplace_back(std::move(key), std::move(value));
        return {entries_.end() - 1, true};
    }
    auto it = lowerBound(key);
    if (it != entries_.end() && it->first == key) return {it, false};
    return {entries_.emplace(it, std::move(key), std::move(value)), true};
}

std::pair<Dictionary::iterator, bool> Dictionary::insert(value_type entry) {
    return emplace(std::move(entry.first), std::move(entry.second));
}

std::pair<Dictionary::iterator, bool> Dictionary::insert_or_assign(std::string key, Value value) {
    auto it = lowerBound(key);
    if (it != entries_.end() && it->first == key) {
        it->second = std::move(value);
        return {it, false};
    }
    return {entries_.emplace(it, std::move(key), std::move(value)), true};
}

Value& Dictionary::operator[](std::string_view key) {
    auto it = lowerBound(key);
    if (it == entries_.end() || it->first != key) it = entries_.emplace(it, std::string(key), Value());
    return it->second;
}

Dictionary::iterator Dictionary::erase(const_iterator at) { return entries_.erase(at); }

std::size_t Dictionary::erase(std::string_view key) {
    auto it = find(key);
    if (it == entries_.end()) return 0;
    entries_.erase(it);
    return 1;
}

bool Dictionary::operator==(const Dictionary& other) const { return entries_ == other.entries_; }

// ---- Texts

// A counted block of characters: one text's, or a reader's many.
struct Value::Text::Block {
    std::atomic<std::size_t> references;
    std::size_t size;  // the characters after the header
    char* characters() { return reinterpret_cast<char*>(this + 1); }
};

namespace {
// The size of a text too long for the 32 bits a text keeps; its block's
// size is the text's.
constexpr std::uint32_t kLongText = std::numeric_limits<std::uint32_t>::max();
}  // namespace

Value::Text::Text(std::string_view s) {
    if (s.empty()) return;
    void* memory = ::operator new(sizeof(Block) + s.size());
    block_ = new (memory) Block{{1}, s.size()};
    std::memcpy(block_->characters(), s.data(), s.size());
    size_ = s.size() < kLongText ? static_cast<std::uint32_t>(s.size()) : kLongText;
}

std::string_view Value::Text::view() const {
    if (!block_) return {};
    return std::string_view(block_->characters() + offset_, size_ == kLongText ? block_->size : size_);
}

void Value::Text::retain() const noexcept {
    if (block_) block_->references.fetch_add(1, std::memory_order_relaxed);
}

void Value::Text::release() noexcept {
    if (block_ && block_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block_->~Block();
        ::operator delete(block_);
    }
    block_ = nullptr;
}

// ---- Text pools

TextPool::TextPool(std::size_t blockSize) : blockSize_(blockSize) {}

TextPool::~TextPool() { close(); }

void TextPool::close() {
    if (!block_) return;
    // The bias goes; what stays counts the texts handed out.
    if (block_->references.fetch_sub(kBias - handedOut_, std::memory_order_acq_rel) == kBias - handedOut_) {
        block_->~Block();
        ::operator delete(block_);
    }
    block_ = nullptr;
    used_ = 0;
    handedOut_ = 0;
}

Value TextPool::make(std::string_view s) {
    if (s.empty()) return Value(std::string_view());
    // Long texts get a block of their own rather than wasting a pool's rest.
    if (s.size() > blockSize_ / 8 || s.size() >= kLongText) return Value(s);
    if (!block_ || block_->size - used_ < s.size()) {
        close();
        void* memory = ::operator new(sizeof(Value::Text::Block) + blockSize_);
        // A bias keeps the block alive while texts made from it come and go
        // before close() settles the count.
        block_ = new (memory) Value::Text::Block{{kBias}, blockSize_};
    }
    std::memcpy(block_->characters() + used_, s.data(), s.size());
    Value out;
    out.v_ = Value::Text(block_, static_cast<std::uint32_t>(used_), static_cast<std::uint32_t>(s.size()));
    used_ += s.size();
    ++handedOut_;
    return out;
}

std::string_view Value::textView() const {
    auto t = std::get_if<Text>(&v_);
    return t ? t->view() : std::string_view();
}

// ---- Value

Value::Value(base::Data d) : v_(std::make_shared<const base::Data>(std::move(d))) {}

Value::Value(base::Dictionary d) : v_(std::make_shared<base::Dictionary>(std::move(d))) {}

Value Value::dictionary() { return Value(base::Dictionary{}); }

Value::Value(std::shared_ptr<base::Array> a) {
    if (a) v_ = std::move(a);
}
Value::Value(std::shared_ptr<base::Dictionary> d) {
    if (d) v_ = std::move(d);
}
Value::Value(std::shared_ptr<Object> o) {
    if (o) v_ = std::move(o);
}

Value::Type Value::type() const { return static_cast<Type>(v_.index()); }

std::optional<std::string> Value::string() const {
    if (auto p = std::get_if<Text>(&v_)) return std::string(p->view());
    return std::nullopt;
}

std::optional<bool> Value::boolean() const {
    if (auto p = std::get_if<bool>(&v_)) return *p;
    return std::nullopt;
}

std::optional<double> Value::number() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? 1.0 : 0.0;
    case Type::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
    case Type::Double: return std::get<double>(v_);
    default: return std::nullopt;
    }
}

namespace {
std::int64_t truncateToInteger(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

std::string formatDouble(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, res.ptr);
}

std::size_t skipSpaces(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    return i;
}
}  // namespace

std::optional<std::int64_t> Value::integer() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Type::Integer: return std::get<std::int64_t>(v_);
    case Type::Double: return truncateToInteger(std::get<double>(v_));
    default: return std::nullopt;
    }
}

std::optional<Date> Value::date() const {
    if (auto p = std::get_if<Date>(&v_)) return *p;
    return std::nullopt;
}

const base::Data* Value::data() const {
    auto p = std::get_if<std::shared_ptr<const base::Data>>(&v_);
    return p ? p->get() : nullptr;
}

std::shared_ptr<base::Array> Value::arrayRef() const {
    if (auto p = std::get_if<std::shared_ptr<base::Array>>(&v_)) return *p;
    return nullptr;
}

std::shared_ptr<base::Dictionary> Value::dictionaryRef() const {
    if (auto p = std::get_if<std::shared_ptr<base::Dictionary>>(&v_)) return *p;
    return nullptr;
}

std::shared_ptr<Object> Value::object() const {
    if (auto p = std::get_if<std::shared_ptr<Object>>(&v_)) return *p;
    return nullptr;
}

bool Value::boolValue() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_);
    case Type::Integer: return std::get<std::int64_t>(v_) != 0;
    case Type::Double: return std::get<double>(v_) != 0.0;
    case Type::String: {
        // The platform's text reading: after spaces, an optional sign and
        // leading zeros, "Y", "y", "T", "t" or a digit 1-9 reads true.
        const std::string_view s = textView();
        std::size_t i = skipSpaces(s);
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        while (i < s.size() && s[i] == '0') ++i;
        if (i >= s.size()) return false;
        char c = s[i];
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    default: return false;
    }
}

std::int64_t Value::integerValue() const {
    if (auto s = std::get_if<Text>(&v_)) {
        std::string_view t = s->view();
        t.remove_prefix(skipSpaces(t));
        if (!t.empty() && t[0] == '+') t.remove_prefix(1);
        std::int64_t out = 0;
        auto res = std::from_chars(t.data(), t.data() + t.size(), out);
        if (res.ec == std::errc::result_out_of_range)
            return (!t.empty() && t[0] == '-') ? std::numeric_limits<std::int64_t>::min()
                                               : std::numeric_limits<std::int64_t>::max();
        return res.ec == std::errc() ? out : 0;
    }
    return integer().value_or(0);
}

double Value::doubleValue() const {
    if (auto s = std::get_if<Text>(&v_)) {
        std::string_view view = s->view();
        std::string t(view.substr(skipSpaces(view)));
        if (t.empty()) return 0;
        char* end = nullptr;
        double d = std::strtod(t.c_str(), &end);
        return end == t.c_str() ? 0.0 : d;
    }
    return number().value_or(0);
}

std::string Value::stringValue() const {
    switch (type()) {
    case Type::String: return std::string(textView());
    case Type::Bool: return std::get<bool>(v_) ? "1" : "0";
    case Type::Integer: return std::to_string(std::get<std::int64_t>(v_));
    case Type::Double: return formatDouble(std::get<double>(v_));
    default: return {};
    }
}

// The readers look into the containers without taking a reference to them.
std::size_t Value::size() const {
    if (auto a = std::get_if<std::shared_ptr<base::Array>>(&v_)) return (*a)->size();
    if (auto d = std::get_if<std::shared_ptr<base::Dictionary>>(&v_)) return (*d)->size();
    return 0;
}

bool Value::contains(std::string_view key) const {
    auto d = std::get_if<std::shared_ptr<base::Dictionary>>(&v_);
    return d && (*d)->contains(key);
}

Value Value::operator[](std::string_view key) const {
    if (auto d = std::get_if<std::shared_ptr<base::Dictionary>>(&v_)) {
        auto it = (*d)->find(key);
        if (it != (*d)->end()) return it->second;
    }
    return {};
}

Value Value::operator[](std::size_t index) const {
    if (auto a = std::get_if<std::shared_ptr<base::Array>>(&v_)) {
        if (index < (*a)->size()) return (**a)[index];
    }
    return {};
}

void Value::set(std::string_view key, Value v) const {
    if (auto d = dictionaryRef()) {
        auto it = d->find(key);
        if (it != d->end())
            it->second = std::move(v);
        else
            d->emplace(std::string(key), std::move(v));
    }
}

void Value::remove(std::string_view key) const {
    if (auto d = dictionaryRef()) {
        auto it = d->find(key);
        if (it != d->end()) d->erase(it);
    }
}

void Value::append(Value v) const {
    if (auto a = arrayRef()) a->push_back(std::move(v));
}

std::vector<std::string> Value::keys() const {
    std::vector<std::string> out;
    if (auto d = dictionaryRef()) {
        out.reserve(d->size());
        for (auto& [k, v] : *d) out.push_back(k);
    }
    return out;
}

Value Value::copy() const {
    if (auto a = arrayRef()) return Value(base::Array(*a));
    if (auto d = dictionaryRef()) return Value(base::Dictionary(*d));
    return *this;
}

Value Value::deepCopy() const {
    if (auto a = arrayRef()) {
        base::Array out;
        out.reserve(a->size());
        for (auto& e : *a) out.push_back(e.deepCopy());
        return Value(std::move(out));
    }
    if (auto d = dictionaryRef()) {
        base::Dictionary out;
        for (auto& [k, e] : *d) out.emplace(k, e.deepCopy());
        return Value(std::move(out));
    }
    return *this;
}

bool Value::operator==(const Value& other) const {
    Type a = type(), b = other.type();
    bool numA = a == Type::Integer || a == Type::Double;
    bool numB = b == Type::Integer || b == Type::Double;
    if (numA && numB) {
        if (a == Type::Integer && b == Type::Integer)
            return std::get<std::int64_t>(v_) == std::get<std::int64_t>(other.v_);
        return *number() == *other.number();
    }
    if (a != b) return false;
    switch (a) {
    case Type::Absent:
    case Type::Null: return true;
    case Type::Bool: return std::get<bool>(v_) == std::get<bool>(other.v_);
    case Type::String: return textView() == other.textView();
    case Type::Data: return *data() == *other.data();
    case Type::Date: return std::get<Date>(v_) == std::get<Date>(other.v_);
    case Type::Array: {
        auto x = arrayRef(), y = other.arrayRef();
        return x == y || *x == *y;
    }
    case Type::Dictionary: {
        auto x = dictionaryRef(), y = other.dictionaryRef();
        return x == y || *x == *y;
    }
    case Type::Object: return object() == other.object();
    default: return false;
    }
}

bool Value::isSameInstance(const Value& other) const {
    if (auto a = arrayRef()) return a == other.arrayRef();
    if (auto d = dictionaryRef()) return d == other.dictionaryRef();
    if (auto o = object()) return o == other.object();
    return *this == other;
}

namespace {
void appendEscaped(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

void describe(const Value& v, std::string& out) {
    switch (v.type()) {
    case Value::Type::Absent: out += "(nil)"; break;
    case Value::Type::Null: out += "<null>"; break;
    case Value::Type::Bool: out += *v.boolean() ? "true" : "false"; break;
    case Value::Type::Integer: out += std::to_string(*v.integer()); break;
    case Value::Type::Double: out += formatDouble(*v.number()); break;
    case Value::Type::String: appendEscaped(out, *v.string()); break;
    case Value::Type::Data: {
        out += '<';
        static const char* hex = "0123456789abcdef";
        for (auto b : *v.data()) {
            out += hex[b >> 4];
            out += hex[b & 15];
        }
        out += '>';
        break;
    }
    case Value::Type::Date: out += "@" + formatDouble(v.date()->timeIntervalSince1970()); break;
    case Value::Type::Array: {
        out += '[';
        bool first = true;
        for (auto& e : *v.arrayRef()) {
            if (!first) out += ", ";
            first = false;
            describe(e, out);
        }
        out += ']';
        break;
    }
    case Value::Type::Dictionary: {
        out += '{';
        bool first = true;
        for (auto& [k, e] : *v.dictionaryRef()) {
            if (!first) out += ", ";
            first = false;
            appendEscaped(out, k);
            out += ": ";
            describe(e, out);
        }
        out += '}';
        break;
    }
    case Value::Type::Object: out += v.object()->description(); break;
    }
}

bool writeJSON(const Value& v, std::string& out) {
    switch (v.type()) {
    case Value::Type::Null: out += "null"; return true;
    case Value::Type::Bool: out += *v.boolean() ? "true" : "false"; return true;
    case Value::Type::Integer: out += std::to_string(*v.integer()); return true;
    case Value::Type::Double: {
        double d = *v.number();
        if (!std::isfinite(d)) return false;
        out += formatDouble(d);
        return true;
    }
    case Value::Type::String: appendEscaped(out, *v.string()); return true;
    case Value::Type::Array: {
        out += '[';
        bool first = true;
        for (auto& e : *v.arrayRef()) {
            if (!first) out += ',';
            first = false;
            if (!writeJSON(e, out)) return false;
        }
        out += ']';
        return true;
    }
    case Value::Type::Dictionary: {
        out += '{';
        bool first = true;
        for (auto& [k, e] : *v.dictionaryRef()) {
            if (!first) out += ',';
            first = false;
            appendEscaped(out, k);
            out += ':';
            if (!writeJSON(e, out)) return false;
        }
        out += '}';
        return true;
    }
    default: return false;
    }
}
}  // namespace

std::string Value::description() const {
    std::string out;
    describe(*this, out);
    return out;
}

std::optional<std::string> Value::toJSON() const {
    std::string out;
    if (!writeJSON(*this, out)) return std::nullopt;
    return out;
}

bool Value::isValidJSONObject() const {
    if (!isArray() && !isDictionary()) return false;
    return toJSON().has_value();
}

}  // namespace base
