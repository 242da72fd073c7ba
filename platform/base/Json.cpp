// JSON reading: simdjson parses the text into its tape, and a document that
// the values read in place is written from that tape in one walk. Nesting
// is bounded so that hostile input cannot exhaust the stack. Integers beyond 64 bits, which simdjson's tape
// cannot hold, go through nlohmann's event parser and become doubles.
#include "base/Error.h"
#include "base/ParsedDocument.h"
#include "base/Value.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <limits>
#include <vector>

namespace base {

namespace {

constexpr std::size_t kMaxDepth = 512;
// A parser keeps its buffers between parses (about 15 bytes for each byte
// of capacity, of which a parse touches about half). Buffers grown past
// this capacity go when the thread next reads a text within it: answers
// are read on the main thread, where a big one is soon followed by small
// ones. (Handing their pages back to the system after each big text cost a
// big text's reading a quarter again: the next reading touches them anew.)
constexpr std::size_t kKeptParserCapacity = 1u << 20;

Value::ParseResult failure(const std::string& why) {
    return {Value(), Error::make(Error::kReadingErrorDomain, Error::kUnreadableDataCode, "JSON text could not be read: " + why)};
}

// ---- The tape to a document

// Keys of one reading, each kept once in the key area: an answer names the
// same few dozen keys thousands of times, mostly in the same order. So each
// key remembers the key that followed it last time (and whether that one
// sorts after it) and the first key of the last object under it: a key that
// comes as remembered costs one comparison, and its object needs no sorting.
class KeyArea {
public:
    // `texts`: the start of the parser's text buffer, which the keys given
    // lie in.
    explicit KeyArea(const char* texts) : texts_(texts), slots_(kFirstSlots, kEmpty) {}

    // The first key of an object under the key `parent` (0 for none).
    std::uint32_t internFirst(std::uint32_t parent, std::string_view key) {
        const std::uint32_t hint = parent ? field(parent, kFirstChild) : rootFirst_;
        if (hint && holds(hint, key)) return hint;
        const std::uint32_t at = intern(key);
        if (parent)
            setField(parent, kFirstChild, at);
        else
            rootFirst_ = at;
        return at;
    }
    // A key after `previous` in the same object; clears `ascending` unless
    // it sorts after `previous`.
    std::uint32_t internAfter(std::uint32_t previous, std::string_view key, bool& ascending) {
        const std::uint32_t hint = field(previous, kNext);
        const std::uint32_t predicted = hint & ~kSortsAfter;
        if (predicted && holds(predicted, key)) {
            if (!(hint & kSortsAfter)) ascending = false;
            return predicted;
        }
        const std::uint32_t at = intern(key);
        const bool after = at != previous && view(previous) < key;
        setField(previous, kNext, at | (after ? kSortsAfter : 0));
        if (!after) ascending = false;
        return at;
    }

    std::uint32_t intern(std::string_view key) {
        std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask) {
            std::uint32_t at = slots_[i];
            if (at == kEmpty) {
                at = append(key);
                slots_[i] = at;
                if (++used_ * 2 > slots_.size()) grow();
                return at;
            }
            if (holds(at, key)) return at;
        }
    }
    // Whether the key at `at` is `key`. A key of the area has twelve bytes
    // of the area before it, and a key of the parser's buffer its four
    // length bytes and the texts before it: a short key is compared as the
    // end of one word read across its start.
    bool holds(std::uint32_t at, std::string_view key) const {
        std::uint32_t size;
        std::memcpy(&size, area_.data() + at - sizeof size, sizeof size);
        if (size != key.size()) return false;
        const char* mine = area_.data() + at;
        const char* theirs = key.data();
        if constexpr (std::endian::native == std::endian::little) {
            std::uint64_t a, b;
            if (size == 0) return true;
            if (size <= 8 && theirs + size >= texts_ + 8) {
                std::memcpy(&a, mine + size - 8, 8);
                std::memcpy(&b, theirs + size - 8, 8);
                return ((a ^ b) >> (8 * (8 - size))) == 0;
            }
            if (size > 8 && size <= 16) {
                std::uint64_t c, d;
                std::memcpy(&a, mine, 8);
                std::memcpy(&b, theirs, 8);
                std::memcpy(&c, mine + size - 8, 8);
                std::memcpy(&d, theirs + size - 8, 8);
                return ((a ^ b) | (c ^ d)) == 0;
            }
        }
        return std::memcmp(mine, theirs, size) == 0;
    }
    std::string_view view(std::uint32_t at) const {
        std::uint32_t size;
        std::memcpy(&size, area_.data() + at - sizeof size, sizeof size);
        return std::string_view(area_.data() + at, size);
    }
    const std::string& area() const { return area_; }

private:
    static constexpr std::size_t kFirstSlots = 256;
    static constexpr std::uint32_t kEmpty = 0;  // no key lies at 0: its length does
    // Before each key's length: the first key of the last object under it,
    // and the key that followed it (the top bit: that key sorts after it).
    static constexpr std::uint32_t kFirstChild = 12, kNext = 8;
    static constexpr std::uint32_t kSortsAfter = 1u << 31;

    std::uint32_t field(std::uint32_t at, std::uint32_t back) const {
        std::uint32_t value;
        std::memcpy(&value, area_.data() + at - back, sizeof value);
        return value;
    }
    void setField(std::uint32_t at, std::uint32_t back, std::uint32_t value) {
        std::memcpy(area_.data() + at - back, &value, sizeof value);
    }

    static std::size_t hash(std::string_view key) {
        std::uint64_t head = 0, tail = 0;
        std::memcpy(&head, key.data(), std::min<std::size_t>(key.size(), 8));
        if (key.size() > 8) std::memcpy(&tail, key.data() + key.size() - 8, 8);
        // The ends and the length tell an answer's keys apart well enough;
        // the comparison on a hit settles the rest.
        std::uint64_t h = (head ^ (tail * 0x9E3779B97F4A7C15ull) ^ key.size()) * 0xFF51AFD7ED558CCDull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
    std::uint32_t append(std::string_view key) {
        // Offsets keep their top bit free for kSortsAfter.
        if (area_.size() + key.size() + 16 >= kSortsAfter) throw std::bad_alloc();
        const std::uint32_t none[2] = {0, 0};
        area_.append(reinterpret_cast<const char*>(none), sizeof none);
        const auto size = static_cast<std::uint32_t>(key.size());
        area_.append(reinterpret_cast<const char*>(&size), sizeof size);
        const auto at = static_cast<std::uint32_t>(area_.size());
        area_.append(key);
        return at;
    }
    void grow() {
        std::vector<std::uint32_t> old(slots_.size() * 2, kEmpty);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (std::uint32_t at : old) {
            if (at == kEmpty) continue;
            std::size_t i = hash(view(at)) & mask;
            while (slots_[i] != kEmpty) i = (i + 1) & mask;
            slots_[i] = at;
        }
    }

    const char* texts_;
    std::string area_;
    std::vector<std::uint32_t> slots_;
    std::size_t used_ = 0;
    std::uint32_t rootFirst_ = 0;
};

class DocumentWriter {
public:
    // The document has room for every node and text the tape can hold; the
    // writer checks each against that room.
    DocumentWriter(const simdjson::dom::document& parsed, detail::Document* document)
        : words_(parsed.tape.get()), texts_(parsed.string_buf.get()), document_(document), nodes_(document->nodes()),
          textsEnd_(document->size),
          keys_(reinterpret_cast<const char*>(parsed.string_buf.get())) {}

    // Writes the value at tape word `at` into the node; answers the word
    // after the value. `parent`: the key the value lies under (an array's
    // elements lie under the array's key), 0 for none.
    [[gnu::always_inline]] std::size_t write(std::size_t at, std::uint32_t index, std::uint32_t parent) {
        if (const std::size_t next = writeScalar(at, nodes_[index])) return next;
        return writeContainer(at, index, parent);
    }

    // Hands the key area over to the document.
    // Hands the key area over to the document and gives back the room it
    // did not use.
    void finish() {
        const std::string& area = keys_.area();
        document_->keys = static_cast<char*>(::operator new(std::max<std::size_t>(area.size(), 1)));
        std::memcpy(document_->keys, area.data(), area.size());
        document_->fit(next_, nextText_);
    }

private:
    // A value that is not a container; answers the word after it, or 0 for
    // a container (which the caller writes).
    [[gnu::always_inline]] std::size_t writeScalar(std::size_t at, detail::DocumentNode& node) {
        namespace tape = simdjson::internal;
        using Node = detail::DocumentNode;
        const std::uint64_t word = words_[at];
        node.written = 0;
        switch (static_cast<char>(word >> 56)) {
        case '"': {
            const std::string_view text = textAt(word & tape::JSON_VALUE_MASK);
            if (nextText_ + text.size() > textsEnd_) throw std::length_error("JSON text misread");
            node.kind = Node::String;
            node.text = {nextText_, static_cast<std::uint32_t>(text.size())};
            copyText(document_->characters() + nextText_, text, textsEnd_ - nextText_);
            nextText_ += static_cast<std::uint32_t>(text.size());
            return at + 1;
        }
        case 'l':
            node.kind = Node::Integer;
            node.integer = static_cast<std::int64_t>(words_[at + 1]);
            return at + 2;
        case 'u': {
            // Beyond the signed range: a double, as the other readers give it.
            const std::uint64_t u = words_[at + 1];
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                node.kind = Node::Double;
                node.number = static_cast<double>(u);
            } else {
                node.kind = Node::Integer;
                node.integer = static_cast<std::int64_t>(u);
            }
            return at + 2;
        }
        case 'd':
            node.kind = Node::Double;
            std::memcpy(&node.number, &words_[at + 1], sizeof node.number);
            return at + 2;
        case 't': node.kind = Node::True; return at + 1;
        case 'f': node.kind = Node::False; return at + 1;
        case 'n': node.kind = Node::Null; return at + 1;
        case '[':
        case '{': return 0;
        default: throw std::length_error("JSON text misread");
        }
    }

    std::size_t writeContainer(std::size_t at, std::uint32_t index, std::uint32_t parent) {
        namespace tape = simdjson::internal;
        using Node = detail::DocumentNode;
        const std::uint64_t word = words_[at];
        const std::uint64_t payload = word & tape::JSON_VALUE_MASK;
        const std::size_t end = static_cast<std::uint32_t>(payload);
        const std::uint32_t count = countOf(at, payload);
        const std::uint32_t first = reserve(count);
        std::size_t next = at + 1;
        if (static_cast<char>(word >> 56) == '[') {
            nodes_[index].kind = Node::Array;
            nodes_[index].children = {first, count};
            for (std::uint32_t i = first; i < first + count; ++i) {
                nodes_[i].key = 0;
                next = write(next, i, parent);
            }
            return end;
        }
        nodes_[index].kind = Node::Object;
        std::uint32_t previous = 0;
        bool ascending = true;
        for (std::uint32_t i = first; i < first + count; ++i) {
            const std::string_view name = textAt(words_[next++] & tape::JSON_VALUE_MASK);
            const std::uint32_t key =
                previous ? keys_.internAfter(previous, name, ascending) : keys_.internFirst(parent, name);
            nodes_[i].key = key;
            next = write(next, i, key);
            previous = key;
        }
        nodes_[index].children = {first, ascending ? count : sortByKey(first, count)};
        return end;
    }

    // Most texts of an answer are short: those are copied as two fixed
    // blocks, which may run past the text's end (the parser's text buffer
    // has room after its last text, and the document's characters after
    // the copy are written by the texts that follow or given back).
    static constexpr std::size_t kWideCopy = 32;
    [[gnu::always_inline]] static void copyText(char* to, std::string_view text, std::size_t room) {
        if (text.size() <= kWideCopy && room >= kWideCopy) {
            char block[kWideCopy];
            std::memcpy(block, text.data(), kWideCopy);
            std::memcpy(to, block, kWideCopy);
        } else {
            std::memcpy(to, text.data(), text.size());
        }
    }

    std::string_view textAt(std::uint64_t offset) const {
        std::uint32_t size;
        std::memcpy(&size, texts_ + offset, sizeof size);
        return std::string_view(reinterpret_cast<const char*>(texts_ + offset + sizeof size), size);
    }
    // The tape keeps counts up to 2^24 - 1; a bigger container is counted.
    std::uint32_t countOf(std::size_t at, std::uint64_t payload) const {
        const auto count = static_cast<std::uint32_t>((payload >> 32) & simdjson::internal::JSON_COUNT_MASK);
        if (count < simdjson::internal::JSON_COUNT_MASK) return count;
        const bool object = static_cast<char>(words_[at] >> 56) == '{';
        const std::size_t end = static_cast<std::uint32_t>(payload) - 1;
        std::uint32_t counted = 0;
        for (std::size_t next = at + 1; next < end; ++counted) {
            if (object) ++next;  // the key
            next = after(next);
        }
        return counted;
    }
    std::size_t after(std::size_t at) const {
        const std::uint64_t word = words_[at];
        switch (static_cast<char>(word >> 56)) {
        case '[':
        case '{': return static_cast<std::uint32_t>(word);
        case 'l':
        case 'u':
        case 'd': return at + 2;
        default: return at + 1;
        }
    }

    std::uint32_t reserve(std::size_t count) {
        // The walk along the tape counted the nodes; a tape it misread must
        // not make the writer run past them.
        if (next_ + count > document_->nodeCount) throw std::length_error("JSON text misread");
        const auto first = next_;
        next_ += static_cast<std::uint32_t>(count);
        return first;
    }

    // Puts an object's children in key order, each key once (of a key given
    // twice the last stays, as in any JSON reader); answers how many stay.
    std::uint32_t sortByKey(std::uint32_t first, std::uint32_t count) {
        using Node = detail::DocumentNode;
        Node* begin = nodes_ + first;
        Node* end = begin + count;
        auto before = [&](const Node& a, const Node& b) { return a.key != b.key && keys_.view(a.key) < keys_.view(b.key); };
        bool ascending = true;
        for (Node* n = begin + 1; n < end && ascending; ++n) ascending = n[-1].key != n->key && before(n[-1], *n);
        if (ascending) return count;
        std::stable_sort(begin, end, before);
        Node* kept = begin;
        for (Node* n = begin; n < end; ++n) {
            if (n + 1 < end && n[1].key == n->key) continue;
            if (kept != n) *kept = *n;
            ++kept;
        }
        return static_cast<std::uint32_t>(kept - begin);
    }

    const std::uint64_t* words_;
    const std::uint8_t* texts_;
    detail::Document* document_;
    detail::DocumentNode* nodes_;
    std::uint32_t next_ = 1;  // the root is node 0
    std::uint32_t nextText_ = 0;
    std::size_t textsEnd_;
    KeyArea keys_;
};

Value readDocument(const simdjson::dom::document& parsed, std::size_t textSize) {
    // Room for a node for each word of the tape and for as many characters
    // as the text had (a text's characters are never more than its JSON
    // form); the writer gives back what it leaves unused.
    const std::size_t tapeWords = parsed.tape[0] & simdjson::internal::JSON_VALUE_MASK;
    if (textSize > std::numeric_limits<std::uint32_t>::max() / 2 || tapeWords > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    detail::Document* document = detail::Document::make(static_cast<std::uint32_t>(tapeWords), textSize);
    Value out;
    try {
        DocumentWriter writer(parsed, document);
        writer.write(1, 0, 0);
        writer.finish();
        out = ValueAccess::fromNode(document, 0);
    } catch (...) {
        document->release();
        throw;
    }
    document->release();
    return out;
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

// The parser of a thread, with the padded copy of the text it reads.
struct ThreadParser {
    simdjson::dom::parser parser;
    std::unique_ptr<char[]> input;
    std::size_t inputCapacity = 0;

    bool start() {
        return parser.allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, kMaxDepth) == simdjson::SUCCESS;
    }
    // The text, copied where the parser may read past its end.
    const char* copy(std::string_view text) {
        if (!input || inputCapacity < text.size() ||
            (inputCapacity > kKeptParserCapacity && text.size() <= kKeptParserCapacity)) {
            input.reset(new char[text.size() + simdjson::SIMDJSON_PADDING]);
            inputCapacity = text.size();
        }
        std::memcpy(input.get(), text.data(), text.size());
        std::memset(input.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
        return input.get();
    }
};

ThreadParser& threadParser() {
    thread_local std::unique_ptr<ThreadParser> parser;
    if (!parser) {
        auto fresh = std::make_unique<ThreadParser>();
        if (!fresh->start()) throw std::bad_alloc();
        parser = std::move(fresh);
    }
    return *parser;
}

// After a reading: a small text after a big one lets the big buffers go.
void settle(ThreadParser& thread, std::size_t textSize) {
    if (thread.parser.capacity() <= kKeptParserCapacity) return;
    if (textSize > kKeptParserCapacity) return;
    ThreadParser fresh;
    if (fresh.start()) {
        thread.parser = std::move(fresh.parser);
        thread.input.reset();
        thread.inputCapacity = 0;
    }
}

}  // namespace

Value::ParseResult Value::parseJSON(std::string_view text) {
    // A raw NUL byte is never valid JSON (inside a text it must be escaped).
    if (std::memchr(text.data(), 0, text.size()) != nullptr) return failure("it holds a NUL byte");
    ThreadParser* thread = nullptr;
    try {
        thread = &threadParser();
    } catch (const std::bad_alloc&) {
        return failure("out of memory");
    }
    Value::ParseResult result;
    simdjson::dom::element root;
    simdjson::error_code error = simdjson::MEMALLOC;
    try {
        error = thread->parser.parse(thread->copy(text), text.size(), false).get(root);
    } catch (const std::bad_alloc&) {
    }
    if (error == simdjson::NUMBER_ERROR) {
        // Integers beyond 64 bits among them; the event parser reads those.
        result = parseWithEvents(text);
    } else if (error == simdjson::DEPTH_ERROR) {
        result = failure("JSON text nested too deeply");
    } else if (error == simdjson::MEMALLOC) {
        result = failure("out of memory");
    } else if (error) {
        result = failure(simdjson::error_message(error));
    } else {
        try {
            result = {readDocument(thread->parser.doc, text.size()), nullptr};
        } catch (const std::bad_alloc&) {
            result = failure("out of memory");
        } catch (const std::length_error& e) {
            result = failure(e.what());
        }
    }
    settle(*thread, text.size());
    return result;
}

}  // namespace base
