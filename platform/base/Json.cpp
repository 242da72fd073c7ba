// JSON reading: simdjson parses the text into its tape, and the values are
// built straight from that tape. Nesting is bounded so that hostile input
// cannot exhaust the stack. Integers beyond 64 bits, which simdjson's tape
// cannot hold, go through nlohmann's event parser and become doubles.
#include "base/Error.h"
#include "base/Value.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <limits>
#include <vector>

namespace base {

namespace {

constexpr std::size_t kMaxDepth = 512;
// A parser keeps its buffers between parses (about 15 bytes for each byte
// of capacity); past this capacity they are let go after the parse instead
// of being held for the life of the thread.
constexpr std::size_t kKeptParserCapacity = 1u << 20;
// The texts of a reading share blocks of this size (a small answer needs
// less, and gets a block of its own size).
constexpr std::size_t kTextBlockSize = 16 * 1024;

Value::ParseResult failure(const std::string& why) {
    return {Value(), Error::make(Error::kReadingErrorDomain, Error::kUnreadableDataCode, "JSON text could not be read: " + why)};
}

// ---- Memory for the containers of one reading

// The arrays and dictionaries of one reading, with their reference counts,
// lie side by side in shared blocks instead of one allocation each. A block
// goes back when the last container made in it is gone, whichever thread
// lets it go. Blocks are aligned to their size, so a container finds its
// block from its own address.
class ContainerArena {
public:
    static constexpr std::size_t kBlockSize = 16 * 1024;
    // Anything bigger is allocated on its own (a container's count and
    // header are a few dozen bytes).
    static constexpr std::size_t kLargest = 256;

    ContainerArena() = default;
    ContainerArena(const ContainerArena&) = delete;
    ContainerArena& operator=(const ContainerArena&) = delete;
    ~ContainerArena() { close(); }

    void* allocate(std::size_t size) {
        size = (size + kAlign - 1) & ~(kAlign - 1);
        if (!block_ || used_ + size > kBlockSize) {
            close();
            void* memory = ::operator new(kBlockSize, std::align_val_t(kBlockSize));
            block_ = new (memory) Header{{kBias}};
            used_ = kHeaderSize;
        }
        void* out = reinterpret_cast<char*>(block_) + used_;
        used_ += size;
        ++handedOut_;
        return out;
    }

    static void deallocate(void* p) noexcept {
        auto* header = reinterpret_cast<Header*>(reinterpret_cast<std::uintptr_t>(p) & ~(kBlockSize - 1));
        if (header->live.fetch_sub(1, std::memory_order_acq_rel) == 1) freeBlock(header);
    }

private:
    struct Header {
        std::atomic<std::size_t> live;
    };
    static constexpr std::size_t kAlign = alignof(std::max_align_t);
    static constexpr std::size_t kHeaderSize = (sizeof(Header) + kAlign - 1) & ~(kAlign - 1);
    // Keeps a block alive while containers made in it come and go during
    // the reading; close() settles the count.
    static constexpr std::size_t kBias = std::size_t{1} << 62;

    static void freeBlock(Header* header) noexcept {
        header->~Header();
        ::operator delete(header, kBlockSize, std::align_val_t(kBlockSize));
    }
    void close() {
        if (!block_) return;
        if (block_->live.fetch_sub(kBias - handedOut_, std::memory_order_acq_rel) == kBias - handedOut_) freeBlock(block_);
        block_ = nullptr;
        handedOut_ = 0;
    }

    Header* block_ = nullptr;
    std::size_t used_ = 0;
    std::size_t handedOut_ = 0;
};

// The allocator that puts a container and its count into the arena; only
// the reading allocates through it.
template <class T>
struct ArenaAllocator {
    using value_type = T;
    ContainerArena* arena;
    explicit ArenaAllocator(ContainerArena& a) noexcept : arena(&a) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) noexcept : arena(other.arena) {}
    T* allocate(std::size_t n) {
        if (n * sizeof(T) > ContainerArena::kLargest) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(arena->allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n * sizeof(T) > ContainerArena::kLargest)
            ::operator delete(p);
        else
            ContainerArena::deallocate(p);
    }
    template <class U>
    bool operator==(const ArenaAllocator<U>& other) const noexcept {
        return arena == other.arena;
    }
};

// ---- The tape to values

struct Reading {
    TextPool texts;
    ContainerArena containers;
    explicit Reading(std::size_t textBlockSize) : texts(textBlockSize) {}
};

Value build(simdjson::dom::element element, Reading& reading);

Value buildArray(simdjson::dom::array array, Reading& reading) {
    base::Array out;
    out.reserve(array.size());
    for (simdjson::dom::element e : array) out.push_back(build(e, reading));
    return Value(std::allocate_shared<base::Array>(ArenaAllocator<base::Array>(reading.containers), std::move(out)));
}

Value buildObject(simdjson::dom::object object, Reading& reading) {
    // A key given twice keeps its last value.
    std::vector<base::Dictionary::value_type> entries;
    entries.reserve(object.size());
    for (auto field : object) entries.emplace_back(std::string(field.key), build(field.value, reading));
    return Value(std::allocate_shared<base::Dictionary>(ArenaAllocator<base::Dictionary>(reading.containers),
                                                        base::Dictionary::fromEntries(std::move(entries))));
}

Value build(simdjson::dom::element element, Reading& reading) {
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::ARRAY: return buildArray(element.get_array().value_unsafe(), reading);
    case element_type::OBJECT: return buildObject(element.get_object().value_unsafe(), reading);
    case element_type::INT64: return Value(static_cast<long long>(element.get_int64().value_unsafe()));
    case element_type::UINT64: {
        // Beyond the signed range: a double, as the other readers give it.
        std::uint64_t u = element.get_uint64().value_unsafe();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) return Value(static_cast<double>(u));
        return Value(static_cast<long long>(u));
    }
    case element_type::DOUBLE: return Value(element.get_double().value_unsafe());
    case element_type::STRING: return reading.texts.make(element.get_string().value_unsafe());
    case element_type::BOOL: return Value(element.get_bool().value_unsafe());
    case element_type::NULL_VALUE: return Value::null();
    }
    return Value();
}

// ---- Integers too big for the tape

class ValueBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    Value result;
    std::string message;

    bool null() override { return add(Value::null()); }
    bool boolean(bool v) override { return add(Value(v)); }
    bool number_integer(number_integer_t v) override { return add(Value(static_cast<long long>(v))); }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<number_unsigned_t>(std::numeric_limits<long long>::max()))
            return add(Value(static_cast<double>(v)));
        return add(Value(static_cast<long long>(v)));
    }
    bool number_float(number_float_t v, const string_t&) override { return add(Value(static_cast<double>(v))); }
    bool string(string_t& v) override { return add(Value(std::move(v))); }
    bool binary(binary_t&) override {
        message = "binary values are not JSON";
        return false;
    }
    bool start_object(std::size_t) override { return open(Value::dictionary()); }
    bool key(string_t& k) override {
        pendingKey_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Value::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        message = ex.what();
        return false;
    }

private:
    std::vector<Value> stack_;
    std::vector<std::string> keys_;
    std::string pendingKey_;

    bool add(Value v) {
        if (stack_.empty()) {
            result = std::move(v);
            return true;
        }
        Value& top = stack_.back();
        if (top.isArray())
            top.append(std::move(v));
        else
            top.set(pendingKey_, std::move(v));
        return true;
    }
    bool open(Value container) {
        if (stack_.size() >= kMaxDepth) {
            message = "JSON text nested too deeply";
            return false;
        }
        if (!stack_.empty()) keys_.push_back(pendingKey_);
        stack_.push_back(std::move(container));
        return true;
    }
    bool close() {
        Value done = std::move(stack_.back());
        stack_.pop_back();
        if (!stack_.empty()) {
            pendingKey_ = std::move(keys_.back());
            keys_.pop_back();
        }
        return add(std::move(done));
    }
};

Value::ParseResult parseWithEvents(std::string_view text) {
    ValueBuilder builder;
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true);
    } catch (const std::exception& ex) {
        builder.message = ex.what();
        ok = false;
    }
    if (!ok) return failure(builder.message.empty() ? "it isn't in the correct format" : builder.message);
    return {std::move(builder.result), nullptr};
}

simdjson::dom::parser& threadParser() {
    thread_local std::unique_ptr<simdjson::dom::parser> parser;
    if (!parser) {
        parser = std::make_unique<simdjson::dom::parser>();
        if (parser->allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, kMaxDepth) != simdjson::SUCCESS) parser.reset();
    }
    if (!parser) throw std::bad_alloc();
    return *parser;
}

}  // namespace

Value::ParseResult Value::parseJSON(std::string_view text) {
    // A raw NUL byte is never valid JSON (inside a text it must be escaped).
    if (std::memchr(text.data(), 0, text.size()) != nullptr) return failure("it holds a NUL byte");
    simdjson::dom::parser* parser = nullptr;
    try {
        parser = &threadParser();
    } catch (const std::bad_alloc&) {
        return failure("out of memory");
    }
    Value::ParseResult result;
    simdjson::dom::element root;
    auto error = parser->parse(text.data(), text.size(), true).get(root);
    if (error == simdjson::NUMBER_ERROR) {
        // Integers beyond 64 bits among them; the event parser reads those.

        result = parseWithEvents(text);
    } else if (error == simdjson::DEPTH_ERROR) {
        result = failure("JSON text nested too deeply");
    } else if (error) {
        result = failure(simdjson::error_message(error));
    } else {
        try {
            // The texts of an answer take no more bytes than the answer.
            Reading reading(std::clamp<std::size_t>(text.size(), 64, kTextBlockSize));
            result = {build(root, reading), nullptr};
        } catch (const std::bad_alloc&) {
            result = failure("out of memory");
        }
    }
    if (parser->capacity() > kKeptParserCapacity) {
        // Let the big buffers go; the next parse starts small again.
        auto fresh = std::make_unique<simdjson::dom::parser>();
        if (fresh->allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, kMaxDepth) == simdjson::SUCCESS) *parser = std::move(*fresh);
    }
    return result;
}

}  // namespace base
