/*
 * Implements a dynamically typed value that holds a scalar, a text, a shared array or dictionary,
 * or a view of a node in a parsed document. Reads of a parsed container go to the document's nodes
 * and build child values on demand. The first write makes an ordinary container, registers it
 * under the node's index and flags the node, so that later reads through other holders find it.
 * Values taken from a document count references on it, while values stored into its registered
 * containers are detached first, or the document would keep itself alive. Dictionaries hold their
 * entries sorted by key, which lookup and comparison rely on.
 */
#include "base/Value.h"

#include "base/Error.h"
#include "base/ParsedDocument.h"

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

// The buffer bounds the result: a class name too long for 64 bytes is cut short by snprintf, which
// still ends the text.
std::string Object::description() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "<%s: %p>", className().c_str(), static_cast<const void*>(this));
    return buf;
}

// ---- Dictionary

namespace {
// Compares a stored entry with a bare key, so a search builds no temporary entry. The order is
// bytewise on unsigned characters; the sort in fromEntries() and the search in childUnder() must
// agree with it.
bool keyBefore(const Dictionary::value_type& entry, std::string_view key) { return std::string_view(entry.first) < key; }
}  // namespace

// Goes through emplace(), so of equal keys the first stays: {"a", 1}, {"a", 2} holds 1.
// fromEntries() keeps the last instead.
Dictionary::Dictionary(std::initializer_list<value_type> entries) {
    entries_.reserve(entries.size());
    for (auto& e : entries) emplace(e.first, e.second);
}

// Takes entries in any order and brings them to the sorted form with unique keys that the rest of
// the class needs. Of equal keys the last one given wins.
Dictionary Dictionary::fromEntries(std::vector<value_type> entries) {
    Dictionary out;
    // Keys that come strictly ascending (as most answers write them) are
    // already in order, each once.
    std::size_t ascending = 1;
    while (ascending < entries.size() && entries[ascending - 1].first < entries[ascending].first) ++ascending;
    // Empty and one-entry lists end here too, since the count starts at 1. Keys a, c, b stop it at
    // 2, which is less than 3, so they go on to be sorted.
    if (ascending >= entries.size()) {
        out.entries_ = std::move(entries);
        return out;
    }
    auto byKey = [](const value_type& a, const value_type& b) { return a.first < b.first; };
    if (entries.size() <= 32) {
        // Small objects, the common case: an insertion sort, stable and in place.
        for (std::size_t i = 1; i < entries.size(); ++i) {
            // The comparison is strict, so an entry does not pass one with an equal key. Equal
            // keys thus keep their given order, which the last-wins step below depends on.
            if (!byKey(entries[i], entries[i - 1])) continue;
            value_type moving = std::move(entries[i]);
            std::size_t j = i;
            for (; j > 0 && byKey(moving, entries[j - 1]); --j) entries[j] = std::move(entries[j - 1]);
            entries[j] = std::move(moving);
        }
    } else if (!std::is_sorted(entries.begin(), entries.end(), byKey)) {
        // This must be a stable sort: a plain one could swap equal keys and let an earlier value
        // win.
        std::stable_sort(entries.begin(), entries.end(), byKey);
    }
    // Of equal keys (now side by side, in their given order) the last stays.
    auto kept = entries.begin();
    // Compacts in place: kept is the next free slot. With a=1, a=2, b=3 the first entry is
    // skipped, a=2 moves to slot 0, b=3 to slot 1, and the third slot is erased.
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        auto next = it + 1;
        if (next != entries.end() && next->first == it->first) continue;
        // Until a duplicate has been skipped both iterators are equal, and an entry must not be
        // moved onto itself.
        if (kept != it) *kept = std::move(*it);
        ++kept;
    }
    entries.erase(kept, entries.end());
    out.entries_ = std::move(entries);
    return out;
}

// The first entry whose key is not before the given one: either the match or the place where the
// key belongs. A caller has to check which, and insert there to keep the order.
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

// Adds the entry if the key is new. An existing key keeps its value, the one passed is dropped and
// the result's second part is false. Entries sit side by side, so adding one can invalidate
// iterators and references taken earlier.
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

// Unlike emplace(), overwrites the value of a key that is already there. The second part of the
// result says whether an entry was added.
std::pair<Dictionary::iterator, bool> Dictionary::insert_or_assign(std::string key, Value value) {
    auto it = lowerBound(key);
    if (it != entries_.end() && it->first == key) {
        it->second = std::move(value);
        return {it, false};
    }
    return {entries_.emplace(it, std::move(key), std::move(value)), true};
}

// A missing key is added with an absent value, so even a mere look through this operator can grow
// the dictionary; find() does not. The reference holds until the next insertion or removal.
Value& Dictionary::operator[](std::string_view key) {
    auto it = lowerBound(key);
    if (it == entries_.end() || it->first != key) it = entries_.emplace(it, std::string(key), Value());
    return it->second;
}

Dictionary::iterator Dictionary::erase(const_iterator at) { return entries_.erase(at); }

// Returns how many entries went: 0 or 1, as a key is there at most once.
std::size_t Dictionary::erase(std::string_view key) {
    auto it = find(key);
    if (it == entries_.end()) return 0;
    entries_.erase(it);
    return 1;
}

// Comparing position by position is enough because both sides are sorted with unique keys.
bool Dictionary::operator==(const Dictionary& other) const { return entries_ == other.entries_; }

// ---- Texts

using detail::Document;
using detail::DocumentNode;
using detail::TextBlock;

namespace {
// The size of a text too long for the 32 bits a text keeps; its block's
// size is the text's.
constexpr std::uint32_t kLongText = std::numeric_limits<std::uint32_t>::max();
}  // namespace

// Header and characters share one allocation, the characters right behind the TextBlock, which
// starts with this text's single reference. An empty text allocates nothing and has a null block,
// which the methods below check for.
Value::Text::Text(std::string_view s) {
    if (s.empty()) return;
    void* memory = ::operator new(sizeof(TextBlock) + s.size());
    block_ = new (memory) TextBlock(1, s.size());
    std::memcpy(block_->characters(), s.data(), s.size());
    // The highest 32-bit number serves as a marker, so a text of exactly that length takes it as
    // well and has its size read from the block.
    size_ = s.size() < kLongText ? static_cast<std::uint32_t>(s.size()) : kLongText;
}

// The view borrows the block's characters and holds only as long as something keeps a reference to
// the block.
std::string_view Value::Text::view() const {
    if (!block_) return {};
    return std::string_view(block_->characters() + offset_, size_ == kLongText ? block_->size : size_);
}

void Value::Text::retain() const noexcept {
    if (block_) block_->retain();
}

// Clearing the pointer makes a second release do nothing and leaves an empty text behind.
void Value::Text::release() noexcept {
    if (block_) block_->release();
    block_ = nullptr;
}

// Gives an empty view for a value that is not a text, so a caller that must tell that from an
// empty text has to check the type. The characters are borrowed, not copied.
std::string_view Value::textView() const {
    auto t = std::get_if<Text>(&v_);
    return t ? t->view() : std::string_view();
}

// ---- Parsed documents

Document* Document::make(std::uint32_t nodes, std::size_t characters) {
    // At least one byte is asked for, since malloc(0) may return null and would then pass for a
    // failure. The arrays come from malloc because fit() resizes them with realloc.
    auto* texts = static_cast<char*>(std::malloc(std::max<std::size_t>(characters, 1)));
    auto* nodeArray = static_cast<DocumentNode*>(std::malloc(std::max<std::size_t>(nodes, 1) * sizeof(DocumentNode)));
    // The nothrow form lets both arrays be freed before the exception leaves. Freeing a null
    // pointer does nothing, so it does not matter which of the allocations failed.
    void* memory = texts && nodeArray ? ::operator new(sizeof(Document), std::nothrow) : nullptr;
    if (!memory) {
        std::free(texts);
        std::free(nodeArray);
        throw std::bad_alloc();
    }
    auto* document = new (memory) Document(characters);
    document->chars = texts;
    document->nodeArray = nodeArray;
    document->nodeCount = nodes;
    return document;
}

void Document::fit(std::uint32_t nodes, std::size_t characters) noexcept {
    // Smaller blocks: the allocator gives back their tails (and should it
    // move one instead, it moves plain bytes).
    if (characters < size) {
        // If realloc fails, the old block is still valid and stays in use; the smaller size
        // recorded below is then still correct.
        if (auto* texts = static_cast<char*>(std::realloc(chars, std::max<std::size_t>(characters, 1)))) chars = texts;
    }
    if (nodes < nodeCount) {
        const std::size_t bytes = std::max<std::size_t>(nodes, 1) * sizeof(DocumentNode);
        if (auto* fitted = static_cast<DocumentNode*>(std::realloc(nodeArray, bytes))) nodeArray = fitted;
    }
    // Taking the smaller number means that a call with larger ones cannot claim room that was not
    // allocated.
    size = std::min(size, characters);
    nodeCount = std::min(nodeCount, nodes);
}

// Runs the end of a document: containers still in use are made independent of it, then the memory
// goes. The order matters, as the copies made in the loop read the nodes and characters freed
// below.
void Document::free(TextBlock* block) {
    auto* document = static_cast<Document*>(block);
    if (Written* written = document->written.load(std::memory_order_acquire)) {
        // A written container that someone still holds outlives the
        // document: its inner elements become copies of their own (as the
        // writes left them). The values made meanwhile come and go on a
        // count that cannot fall to nothing again.
        document->references.store(std::size_t{1} << 62, std::memory_order_relaxed);
        for (auto& [index, container] : written->containers)
            if (ValueAccess::isHeldElsewhere(container)) ValueAccess::ownInnerElements(container);
        // Cleared only after the loop: copying an inner element looks up its written form through
        // this pointer, and without it the copy would show the contents from before the write.
        document->written.store(nullptr, std::memory_order_release);
        delete written;
    }
    ::operator delete(document->keys);
    // Each block goes back the way it came: the two arrays from malloc through free, the document
    // itself from operator new through operator delete.
    std::free(document->chars);
    std::free(document->nodeArray);
    document->~Document();
    ::operator delete(static_cast<void*>(document));
}

// Builds the value for one node. Numbers, booleans and null are copied out; a text or container
// points into the document and counts a reference, so it stays readable after the caller lets go
// of the document. An empty text needs no characters and so counts none.
Value ValueAccess::fromNode(Document* document, std::uint32_t index) {
    const DocumentNode& node = document->node(index);
    switch (node.kind) {
    case DocumentNode::Null: return Value::null();
    case DocumentNode::False: return Value(false);
    case DocumentNode::True: return Value(true);
    case DocumentNode::Integer: return Value(static_cast<long long>(node.integer));
    case DocumentNode::Double: return Value(node.number);
    case DocumentNode::String:
        if (node.text.size == 0) return Value(Value::Text(std::string_view()));
        document->retain();
        return Value(Value::Text(document, node.text.offset, node.text.size));
    case DocumentNode::Array:
    case DocumentNode::Object: {
        document->retain();
        return Value(Value::Parsed(document, index, node.kind == DocumentNode::Array));
    }
    }
    return {};
}

void Value::Parsed::retain() const noexcept {
    if (document_) document_->retain();
}

// An inner element holds no reference, so it has none to give back. The pointer is cleared in both
// cases, which makes a second release harmless.
void Value::Parsed::release() noexcept {
    if (document_ && !inner_) document_->release();
    document_ = nullptr;
}

// The form of a node for storing inside a container that the document itself keeps. Nothing here
// counts a reference: texts are copied, containers become inner elements, and the kinds left to
// fromNode() are plain scalars.
Value ValueAccess::innerNode(Document* document, std::uint32_t index) {
    const DocumentNode& node = document->node(index);
    switch (node.kind) {
    case DocumentNode::String: return Value(document->textOf(node));
    case DocumentNode::Array:
    case DocumentNode::Object: {
        return Value(Value::Parsed(document, index, node.kind == DocumentNode::Array, true));
    }
    default: return fromNode(document, index);
    }
}

// The document's register holds one reference itself, so a count of 2 or more means somebody
// outside has the container too.
bool ValueAccess::isHeldElsewhere(const Value& container) {
    if (auto a = std::get_if<std::shared_ptr<base::Array>>(&container.v_)) return a->use_count() > 1;
    if (auto d = std::get_if<std::shared_ptr<base::Dictionary>>(&container.v_)) return d->use_count() > 1;
    return false;
}

// Looks at the direct elements only, since ownCopy() goes all the way down from each. Elements
// that are not inner are left alone and keep their identity.
void ValueAccess::ownInnerElements(const Value& container) {
    auto own = [](Value& e) {
        if (auto p = std::get_if<Value::Parsed>(&e.v_); p && p->isInner()) e = ownCopy(e);
    };
    if (auto a = std::get_if<std::shared_ptr<base::Array>>(&container.v_))
        for (auto& e : **a) own(e);
    if (auto d = std::get_if<std::shared_ptr<base::Dictionary>>(&container.v_))
        for (auto& entry : **d) own(entry.second);
}

namespace {

// The child of an object node under the key, or none.
const DocumentNode* childUnder(const Document& document, const DocumentNode& object, std::string_view key) {
    // Binary search over the half-open range from low to high; the children must lie side by side,
    // sorted by key. With first 10 and count 5 the range is 10 to 15 and the first probe is 12. An
    // object without children finds nothing at once.
    const DocumentNode* nodes = document.nodes();
    std::uint32_t low = object.children.first, high = low + object.children.count;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        // Most keys differ in their first character.
        const std::string_view at = document.keyOf(nodes[middle]);
        // The casts keep this shortcut in step with compare(), which orders characters as
        // unsigned: the byte 0xC3 has to come after 'z' (0x7A), but as a signed char it would be
        // negative and come before it. Empty keys have no first character and go to compare().
        const int order = !at.empty() && !key.empty() && at[0] != key[0]
                              ? (static_cast<unsigned char>(at[0]) < static_cast<unsigned char>(key[0]) ? -1 : 1)
                              : at.compare(key);
        if (order == 0) return nodes + middle;
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return nullptr;
}

// The node must belong to this document's array, as the index is a pointer difference.
std::uint32_t indexOf(const Document& document, const DocumentNode* node) {
    return static_cast<std::uint32_t>(node - document.nodes());
}

// A write turns a parsed container into an ordinary one, registered under
// its node so that every holder of the node finds the same container. Its
// texts get characters of their own and its containers stay parsed, as
// inner elements (which count no reference, so that the document, which
// keeps the container, is not kept alive by itself).
Value ordinaryFrom(Document* document, Document::Written& written, std::uint32_t index) {
    // The caller must hold written.mu, as writable() does, because the map is both read and
    // changed here. A node written earlier gives back its first container, so changes made through
    // one holder are not lost to another.
    if (auto it = written.containers.find(index); it != written.containers.end()) return it->second;
    const DocumentNode& node = document->node(index);
    const std::uint32_t first = node.children.first, count = node.children.count;
    Value out;
    if (node.kind == DocumentNode::Array) {
        base::Array elements;
        elements.reserve(count);
        for (std::uint32_t i = first; i < first + count; ++i) elements.push_back(ValueAccess::innerNode(document, i));
        out = Value(std::move(elements));
    } else {
        std::vector<Dictionary::value_type> entries;
        entries.reserve(count);
        for (std::uint32_t i = first; i < first + count; ++i)
            entries.emplace_back(std::string(document->keyOf(document->node(i))), ValueAccess::innerNode(document, i));
        out = Value(Dictionary::fromEntries(std::move(entries)));
    }
    // The registered value and the returned one share a single container, so what the caller
    // changes is what later readers find.
    written.containers.emplace(index, out);
    // Raised only once the container is registered. The release store pairs with the acquire load
    // in isWrittenNode(), so a thread that sees the flag also finds the entry.
    std::atomic_ref<std::uint8_t>(document->nodes()[index].written).store(1, std::memory_order_release);
    return out;
}

// Creates the register on the first write without a lock. If two threads get here together, one
// exchange succeeds; the other thread's fails and loads the winner's pointer into written, so it
// deletes its own and uses that one.
Document::Written& writtenOf(Document* document) {
    Document::Written* written = document->written.load(std::memory_order_acquire);
    if (written) return *written;
    auto* fresh = new Document::Written();
    if (document->written.compare_exchange_strong(written, fresh, std::memory_order_acq_rel)) return *fresh;
    delete fresh;
    return *written;
}

}  // namespace

namespace {
bool isWrittenNode(const Document& document, std::uint32_t index) {
    // atomic_ref needs a non-const object even for a load; nothing is changed through it.
    auto& flag = const_cast<std::uint8_t&>(document.node(index).written);
    return std::atomic_ref<std::uint8_t>(flag).load(std::memory_order_acquire) != 0;
}
}  // namespace

// The ordinary container that has taken the node's place, or null while the node is as parsed. The
// flag is tested first, so reading an unwritten node takes no lock.
const Value* Value::written() const {
    const Parsed* p = parsed();
    if (!p || !isWrittenNode(*p->document(), p->index())) return nullptr;
    Document::Written* written = p->document()->written.load(std::memory_order_acquire);
    if (!written) return nullptr;
    std::lock_guard lock(written->mu);
    auto it = written->containers.find(p->index());
    return it == written->containers.end() ? nullptr : &it->second;
}

// Gives the value through which changes must go: this one if it is not parsed, otherwise the
// container registered for its node, made now if needed. After this call the node counts as
// written, even if nothing is changed.
Value Value::writable() const {
    const Parsed* p = parsed();
    if (!p) return *this;
    auto& written = writtenOf(p->document());
    std::lock_guard lock(written.mu);
    return ordinaryFrom(p->document(), written, p->index());
}

bool Value::isParsedInPlace() const { return parsed() && !written(); }

// Looks past any write to the node as it was parsed. If {"a": 1} was parsed and a then set to 2,
// operator[] gives 2 and this gives 1. A value that was not parsed has no earlier state, so its
// current entry is returned.
Value Value::valueAsRead(std::string_view key) const {
    const Parsed* p = parsed();
    if (!p) return (*this)[key];
    Document* document = p->document();
    const DocumentNode& node = document->node(p->index());
    if (node.kind != DocumentNode::Object) return {};
    if (auto child = childUnder(*document, node, key)) return ValueAccess::fromNode(document, indexOf(*document, child));
    return {};
}

// Prepares a value for storing in a container that the document keeps. A counted reference from
// there back to the same document would form a circle, and neither would be freed. Values that
// point into other documents pass unchanged.
Value ValueAccess::detachedFrom(const Document* document, Value value, int depth) {
    if (auto t = std::get_if<Value::Text>(&value.v_)) {
        if (t->block() == document) return Value(t->view());
    } else if (auto p = std::get_if<Value::Parsed>(&value.v_)) {
        if (p->document() != document) return value;
        // Right in the container: an inner element. Deeper down, in an
        // ordinary container that may be held anywhere: a copy.
        if (depth == kDetachDepth) {
            return Value(Value::Parsed(p->document(), p->index(), p->isArray(), true));
        }
        return ownCopy(value);
    } else if (depth > 0) {
        if (auto a = std::get_if<std::shared_ptr<base::Array>>(&value.v_)) {
            // The elements are replaced in place, so other holders of this container see the
            // replacements too. The depth falls by one a level, which ends the walk even where
            // containers hold each other; what lies below the limit is left as it is.
            for (auto& e : **a) e = detachedFrom(document, std::move(e), depth - 1);
        } else if (auto d = std::get_if<std::shared_ptr<base::Dictionary>>(&value.v_)) {
            for (auto& entry : **d) entry.second = detachedFrom(document, std::move(entry.second), depth - 1);
        }
    }
    return value;
}

// A copy that points into no document: texts get new characters and containers become ordinary at
// every level. It reads through the visitors, so it shows the contents after any writes. Scalars
// are returned as they are, and data and objects stay shared.
Value ValueAccess::ownCopy(const Value& value) {
    if (value.isString()) return Value(value.textView());
    if (value.isArray()) {
        base::Array out;
        out.reserve(value.size());
        value.forEachElement([&](const Value& e) { out.push_back(ownCopy(e)); });
        return Value(std::move(out));
    }
    if (value.isDictionary()) {
        std::vector<Dictionary::value_type> entries;
        entries.reserve(value.size());
        value.forEachEntry([&](std::string_view key, const Value& e) { entries.emplace_back(std::string(key), ownCopy(e)); });
        return Value(Dictionary::fromEntries(std::move(entries)));
    }
    return value;
}

// ---- Value

Value::Value(base::Data d) : v_(std::make_shared<const base::Data>(std::move(d))) {}

Value::Value(base::Dictionary d) : v_(std::make_shared<base::Dictionary>(std::move(d))) {}

Value Value::dictionary() { return Value(base::Dictionary{}); }

// A null pointer leaves the value as default-constructed. This keeps the rule, here and in the
// next two constructors, that a pointer held in v_ is not null; size(), the visitors and others
// dereference it unchecked.
Value::Value(std::shared_ptr<base::Array> a) {
    if (a) v_ = std::move(a);
}
Value::Value(std::shared_ptr<base::Dictionary> d) {
    if (d) v_ = std::move(d);
}
Value::Value(std::shared_ptr<Object> o) {
    if (o) v_ = std::move(o);
}

// Valid only for a value that holds a Parsed, as std::get throws for anything else. The assertion
// stops the build if the variant's alternatives are reordered without kParsedIndex following.
Value::Type Value::parsedType() const {
    static_assert(std::is_same_v<std::variant_alternative_t<kParsedIndex, Storage>, Parsed>);
    return std::get<Parsed>(v_).isArray() ? Type::Array : Type::Dictionary;
}

std::optional<std::string> Value::string() const {
    if (auto p = std::get_if<Text>(&v_)) return std::string(p->view());
    return std::nullopt;
}

// Strict, like string() and date(): the integer 1 gives nothing here, while boolValue() converts
// it to true.
std::optional<bool> Value::boolean() const {
    if (auto p = std::get_if<bool>(&v_)) return *p;
    return std::nullopt;
}

// Booleans count as numbers, texts do not; doubleValue() reads those. Integers beyond 2^53 may be
// rounded: 9007199254740993 becomes 9007199254740992.
std::optional<double> Value::number() const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? 1.0 : 0.0;
    case Type::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
    case Type::Double: return std::get<double>(v_);
    default: return std::nullopt;
    }
}

namespace {
// Casting a double outside the integer's range is undefined, so NaN becomes 0 and the rest is held
// at the limits. The literal is 2^63, one above the largest integer, hence >= and not >. Fractions
// are cut toward zero: -2.7 gives -2.
std::int64_t truncateToInteger(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

// Writes the shortest digits that read back to the same double, whatever the locale: 0.1 gives
// "0.1" and 1.0 gives "1", with no sign that it was a double. That form fits well within 64
// characters, so the error code is not checked.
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

// A borrowed pointer, valid while some value still holds the data; null for other types.
const base::Data* Value::data() const {
    auto p = std::get_if<std::shared_ptr<const base::Data>>(&v_);
    return p ? p->get() : nullptr;
}

// Hands out the shared container itself, which the caller may change. A parsed array is therefore
// turned into an ordinary one first, as for a write, and dictionaryRef() does the same. For
// reading alone, size(), operator[] and the visitors avoid that cost.
std::shared_ptr<base::Array> Value::arrayRef() const {
    if (auto p = std::get_if<std::shared_ptr<base::Array>>(&v_)) return *p;
    if (parsed() && isArray()) return writable().arrayRef();
    return nullptr;
}

std::shared_ptr<base::Dictionary> Value::dictionaryRef() const {
    if (auto p = std::get_if<std::shared_ptr<base::Dictionary>>(&v_)) return *p;
    if (parsed() && isDictionary()) return writable().dictionaryRef();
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
    // NaN differs from zero and so reads true.
    case Type::Double: return std::get<double>(v_) != 0.0;
    case Type::String: {
        // The platform's text reading: after spaces, an optional sign and
        // leading zeros, "Y", "y", "T", "t" or a digit 1-9 reads true.
        const std::string_view s = textView();
        // Trace: " -0012" loses the space, the sign and both zeros, and the '1' reads true. "0.5"
        // stops at the point and reads false, as do "no" and an empty text.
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
        // from_chars accepts neither leading spaces nor a plus sign, so both are removed first. It
        // stops at the first character that does not fit: " +42 km" gives 42, and "km" gives 0.
        t.remove_prefix(skipSpaces(t));
        if (!t.empty() && t[0] == '+') t.remove_prefix(1);
        std::int64_t out = 0;
        auto res = std::from_chars(t.data(), t.data() + t.size(), out);
        // On overflow from_chars leaves the result untouched, which would read as 0. The sign
        // decides which limit is returned instead.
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
        // strtod needs a closing NUL, which a view does not promise, so the text is copied.
        // Trailing characters are ignored ("1.5kg" gives 1.5), and the decimal point follows the C
        // locale.
        std::string t(view.substr(skipSpaces(view)));
        if (t.empty()) return 0;
        char* end = nullptr;
        double d = std::strtod(t.c_str(), &end);
        return end == t.c_str() ? 0.0 : d;
    }
    return number().value_or(0);
}

// Booleans become "1" and "0" here, unlike the words that description() writes. Containers, dates,
// data, objects, null and absent give an empty string.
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
    if (auto p = parsed()) {
        // The written form is asked before the node, here and in the readers below: the node keeps
        // its original children and would give an outdated answer.
        if (auto w = written()) return w->size();
        return p->document()->node(p->index()).children.count;
    }
    return 0;
}

// True for a key that is there even if its value is null or absent, which the result of operator[]
// alone cannot tell from a missing key.
bool Value::contains(std::string_view key) const {
    if (auto d = std::get_if<std::shared_ptr<base::Dictionary>>(&v_)) return (*d)->contains(key);
    if (auto p = parsed()) {
        if (auto w = written()) return w->contains(key);
        const Document& document = *p->document();
        const DocumentNode& node = document.node(p->index());
        return node.kind == DocumentNode::Object && childUnder(document, node, key);
    }
    return false;
}

// A missing key or a value that is not a dictionary gives absent, so lookups can be chained
// without checks. A container read from a node still stands for that node: a later write to it is
// registered there, and reading the key again finds the change.
Value Value::operator[](std::string_view key) const {
    if (auto d = std::get_if<std::shared_ptr<base::Dictionary>>(&v_)) {
        auto it = (*d)->find(key);
        if (it != (*d)->end()) return it->second;
    } else if (auto p = parsed()) {
        if (auto w = written()) return (*w)[key];
        Document* document = p->document();
        const DocumentNode& node = document->node(p->index());
        if (node.kind != DocumentNode::Object) return {};
        if (auto child = childUnder(*document, node, key)) return ValueAccess::fromNode(document, indexOf(*document, child));
    }
    return {};
}

Value Value::operator[](std::size_t index) const {
    if (auto a = std::get_if<std::shared_ptr<base::Array>>(&v_)) {
        if (index < (*a)->size()) return (**a)[index];
    } else if (auto p = parsed()) {
        if (auto w = written()) return (*w)[index];
        Document* document = p->document();
        const DocumentNode& node = document->node(p->index());
        // The bound is checked before the cast to 32 bits, so the cast loses nothing and the index
        // stays among this node's children.
        if (node.kind == DocumentNode::Array && index < node.children.count)
            return ValueAccess::fromNode(document, node.children.first + static_cast<std::uint32_t>(index));
    }
    return {};
}

// Const because the shared container changes and not this value: other holders see the new entry
// too. A value that is not a dictionary is left as it is, without a word.
void Value::set(std::string_view key, Value v) const {
    if (auto p = parsed()) {
        // The new value is detached from this document before it goes into a container that the
        // document keeps.
        if (!p->isArray()) writable().set(key, ValueAccess::detachedFrom(p->document(), std::move(v)));
        return;
    }
    if (auto d = dictionaryRef()) {
        auto it = d->find(key);
        if (it != d->end())
            it->second = std::move(v);
        else
            d->emplace(std::string(key), std::move(v));
    }
}

void Value::remove(std::string_view key) const {
    if (parsed()) {
        // Asking first spares a parsed dictionary from being turned into an ordinary one when
        // there is nothing to remove.
        if (contains(key)) writable().remove(key);
        return;
    }
    if (auto d = dictionaryRef()) {
        auto it = d->find(key);
        if (it != d->end()) d->erase(it);
    }
}

// Adds to the shared array, seen by its other holders. Anything but an array ignores the call.
void Value::append(Value v) const {
    if (auto p = parsed()) {
        if (p->isArray()) writable().append(ValueAccess::detachedFrom(p->document(), std::move(v)));
        return;
    }
    if (auto a = arrayRef()) a->push_back(std::move(v));
}

// The visitor must not add to or remove from the array being walked, as the loop holds iterators
// into it. For parsed arrays the element is a temporary, so a visitor that wants to keep it must
// copy the value and not its address. The walk cannot be stopped early.
void Value::forEachElement(const std::function<void(const Value&)>& visit) const {
    if (auto a = std::get_if<std::shared_ptr<base::Array>>(&v_)) {
        for (auto& e : **a) visit(e);
    } else if (auto p = parsed()) {
        if (auto w = written()) return w->forEachElement(visit);
        Document* document = p->document();
        const DocumentNode& node = document->node(p->index());
        if (node.kind != DocumentNode::Array) return;
        for (std::uint32_t i = node.children.first; i < node.children.first + node.children.count; ++i)
            visit(ValueAccess::fromNode(document, i));
    }
}

// Visits in ascending key order in both forms. The key is a view into the container or document
// and must be copied to outlast it. The rules of forEachElement() for the visitor hold here too.
void Value::forEachEntry(const std::function<void(std::string_view key, const Value& value)>& visit) const {
    if (auto d = std::get_if<std::shared_ptr<base::Dictionary>>(&v_)) {
        for (auto& [k, e] : **d) visit(k, e);
    } else if (auto p = parsed()) {
        if (auto w = written()) return w->forEachEntry(visit);
        Document* document = p->document();
        const DocumentNode& node = document->node(p->index());
        if (node.kind != DocumentNode::Object) return;
        for (std::uint32_t i = node.children.first; i < node.children.first + node.children.count; ++i)
            visit(document->keyOf(document->node(i)), ValueAccess::fromNode(document, i));
    }
}

std::vector<std::string> Value::keys() const {
    std::vector<std::string> out;
    // size() also counts array elements, and an array has no keys to make room for.
    out.reserve(isDictionary() ? size() : 0);
    forEachEntry([&](std::string_view key, const Value&) { out.emplace_back(key); });
    return out;
}

// Copies one level: the container is new, but the containers inside stay shared. After copying
// {"a": [1]}, appending to the copy's "a" also shows in the original, where deepCopy() keeps them
// apart. Values that are not containers are returned as they are.
Value Value::copy() const {
    if (auto a = std::get_if<std::shared_ptr<base::Array>>(&v_)) return Value(base::Array(**a));
    if (auto d = std::get_if<std::shared_ptr<base::Dictionary>>(&v_)) return Value(base::Dictionary(**d));
    if (parsed()) {
        if (auto w = written()) return w->copy();
        if (isArray()) {
            base::Array out;
            out.reserve(size());
            forEachElement([&](const Value& e) { out.push_back(e); });
            return Value(std::move(out));
        }
        // The entries come in key order, each key once.
        std::vector<Dictionary::value_type> entries;
        entries.reserve(size());
        forEachEntry([&](std::string_view key, const Value& e) { entries.emplace_back(std::string(key), e); });
        return Value(Dictionary::fromEntries(std::move(entries)));
    }
    return *this;
}

// New containers at every level, as ordinary ones. Unlike ownCopy(), texts keep pointing at their
// old characters, so a deep copy of a parsed value can still keep its document in memory. The
// recursion needs containers that do not contain themselves.
Value Value::deepCopy() const {
    if (isArray()) {
        base::Array out;
        out.reserve(size());
        forEachElement([&](const Value& e) { out.push_back(e.deepCopy()); });
        return Value(std::move(out));
    }
    if (isDictionary()) {
        std::vector<Dictionary::value_type> entries;
        entries.reserve(size());
        forEachEntry([&](std::string_view key, const Value& e) { entries.emplace_back(std::string(key), e.deepCopy()); });
        return Value(Dictionary::fromEntries(std::move(entries)));
    }
    return *this;
}

// Integers and doubles compare by value, so 1 equals 1.0. Booleans are a type apart: true does not
// equal 1.
bool Value::operator==(const Value& other) const {
    Type a = type(), b = other.type();
    bool numA = a == Type::Integer || a == Type::Double;
    bool numB = b == Type::Integer || b == Type::Double;
    if (numA && numB) {
        // Two integers are compared as such, because as doubles 9007199254740993 and
        // 9007199254740992 would be equal.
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
        // The same container is equal without a look inside. That includes one holding NaN, which
        // would not equal its own copy.
        if (identity() == other.identity()) return true;
        auto x = std::get_if<std::shared_ptr<base::Array>>(&v_);
        auto y = std::get_if<std::shared_ptr<base::Array>>(&other.v_);
        if (x && y) return **x == **y;
        // Reached when at least one side is still a parsed view; the elements are then built in
        // pairs through operator[].
        const std::size_t count = size();
        if (count != other.size()) return false;
        for (std::size_t i = 0; i < count; ++i)
            if ((*this)[i] != other[i]) return false;
        return true;
    }
    case Type::Dictionary: {
        if (identity() == other.identity()) return true;
        auto x = std::get_if<std::shared_ptr<base::Dictionary>>(&v_);
        auto y = std::get_if<std::shared_ptr<base::Dictionary>>(&other.v_);
        if (x && y) return **x == **y;
        if (size() != other.size()) return false;
        // Each key is there once on both sides, so the same keys with equal
        // values are equal dictionaries.
        bool equal = true;
        forEachEntry([&](std::string_view key, const Value& e) {
            // contains() is needed besides the comparison: a missing key reads as absent and would
            // match an entry that really holds an absent value. The flag skips the remaining
            // entries, since the visitor cannot end the walk.
            if (equal && (!other.contains(key) || other[key] != e)) equal = false;
        });
        return equal;
    }
    case Type::Object: return object() == other.object();
    default: return false;
    }
}

// An address that tells containers and objects apart; null for other types. For a parsed container
// it is the node's address until the first write and the registered container's afterwards, so an
// address kept across a write no longer matches.
const void* Value::identity() const {
    if (auto a = std::get_if<std::shared_ptr<base::Array>>(&v_)) return a->get();
    if (auto d = std::get_if<std::shared_ptr<base::Dictionary>>(&v_)) return d->get();
    if (auto p = parsed()) {
        if (auto w = written()) return w->identity();
        return &p->document()->node(p->index());
    }
    if (auto o = std::get_if<std::shared_ptr<Object>>(&v_)) return o->get();
    return nullptr;
}

// Types without an identity, such as numbers and texts, count as the same instance when they are
// equal.
bool Value::isSameInstance(const Value& other) const {
    if (const void* id = identity()) return id == other.identity();
    return *this == other;
}

namespace {
void appendEscaped(std::string& out, std::string_view s) {
    out += '"';
    // The unsigned type matters: as signed characters, bytes from 0x80 up would be negative and
    // fall under the control-character test. This way the bytes of UTF-8 texts pass through
    // unchanged.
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

// Text for people to read and not to parse back: it has forms for absent values, data, dates and
// objects that JSON lacks. It calls itself for nested containers.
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
            // The high half of the byte comes first: 0xAF gives 10 and 15, written "af".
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
        v.forEachElement([&](const Value& e) {
            if (!first) out += ", ";
            first = false;
            describe(e, out);
        });
        out += ']';
        break;
    }
    case Value::Type::Dictionary: {
        out += '{';
        bool first = true;
        v.forEachEntry([&](std::string_view k, const Value& e) {
            if (!first) out += ", ";
            first = false;
            appendEscaped(out, k);
            out += ": ";
            describe(e, out);
        });
        out += '}';
        break;
    }
    case Value::Type::Object: out += v.object()->description(); break;
    }
}

// Appends to out and returns false for what JSON cannot express: absent values, data, dates and
// objects, at any depth. On failure out is left with a partial text that the caller must drop.
bool writeJSON(const Value& v, std::string& out) {
    switch (v.type()) {
    case Value::Type::Null: out += "null"; return true;
    case Value::Type::Bool: out += *v.boolean() ? "true" : "false"; return true;
    case Value::Type::Integer: out += std::to_string(*v.integer()); return true;
    case Value::Type::Double: {
        double d = *v.number();
        // JSON has no form for NaN or the infinities.
        if (!std::isfinite(d)) return false;
        out += formatDouble(d);
        return true;
    }
    case Value::Type::String: appendEscaped(out, *v.string()); return true;
    case Value::Type::Array: {
        out += '[';
        bool first = true, ok = true;
        v.forEachElement([&](const Value& e) {
            // The visitor cannot end the walk, so after a failure the remaining elements are
            // passed over and ok stays false.
            if (!ok) return;
            if (!first) out += ',';
            first = false;
            ok = writeJSON(e, out);
        });
        out += ']';
        return ok;
    }
    case Value::Type::Dictionary: {
        out += '{';
        bool first = true, ok = true;
        v.forEachEntry([&](std::string_view k, const Value& e) {
            if (!ok) return;
            if (!first) out += ',';
            first = false;
            appendEscaped(out, k);
            out += ':';
            ok = writeJSON(e, out);
        });
        out += '}';
        return ok;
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

// The partial text of a failed write is dropped here. A lone number, text, boolean or null at the
// top is accepted, which isValidJSONObject() refuses.
std::optional<std::string> Value::toJSON() const {
    std::string out;
    if (!writeJSON(*this, out)) return std::nullopt;
    return out;
}

// Finds out by writing the whole text and dropping it, so it costs as much as toJSON(). A caller
// that needs the text as well does better to call that and test the result.
bool Value::isValidJSONObject() const {
    if (!isArray() && !isDictionary()) return false;
    return toJSON().has_value();
}

}  // namespace base
