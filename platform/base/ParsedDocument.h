#pragma once

// The inside of Value: the counted blocks that texts live in, and the
// read-only document a JSON reading makes. Only Value.cpp and Json.cpp
// include this.
#include "base/Value.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace base::detail {

// A counted block of characters: one text's, or a whole document's. A
// text's characters lie right after the header, a document's in a block of
// their own; a text names them by offset.
struct TextBlock {
    TextBlock(std::size_t references, std::size_t size, void (*destroy)(TextBlock*) = nullptr) noexcept
        : references(references), size(size), destroy(destroy), chars(reinterpret_cast<char*>(this + 1)) {}
    std::atomic<std::size_t> references;
    std::size_t size;  // the characters
    // Frees the block when the last reference goes; none for a plain block.
    void (*destroy)(TextBlock*) = nullptr;
    char* chars;
    char* characters() { return chars; }
    const char* characters() const { return chars; }

    void retain() noexcept { references.fetch_add(1, std::memory_order_relaxed); }
    void release() noexcept {
        if (references.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        if (destroy) {
            destroy(this);
        } else {
            this->~TextBlock();
            ::operator delete(this);
        }
    }
};

// One value of a parsed text. The children of an array or an object lie
// side by side; an object's are sorted by key, each key once.
struct DocumentNode {
    enum Kind : std::uint8_t { Null, False, True, Integer, Double, String, Array, Object };
    Kind kind;
    // Set (once) when the container was turned into an ordinary one; read
    // and written through std::atomic_ref.
    std::uint8_t written;
    // The child of an object: where its key lies in the document's key area
    // (the key's length in the four bytes before it).
    std::uint32_t key;
    union {
        std::int64_t integer;
        double number;
        struct {
            std::uint32_t offset;  // from the block's characters
            std::uint32_t size;
        } text;
        struct {
            std::uint32_t first;
            std::uint32_t count;
        } children;
    };
};
static_assert(sizeof(DocumentNode) == 16);

// A parsed JSON text, read in place: one counted block whose characters are
// those of every text (which texts taken from it share), beside a block of
// its nodes and a small area of the keys, each kept once. Nothing in it changes after the
// reading; a container that is written to is first turned into an ordinary
// container, which every holder of it then sees.
struct Document : TextBlock {
    std::uint32_t nodeCount = 0;
    DocumentNode* nodeArray = nullptr;  // a block of its own
    char* keys = nullptr;               // the key area, a block of its own
    // Containers turned into ordinary ones, by node index; none until the
    // first write. The containers in it are let go with the document.
    struct Written {
        std::mutex mu;
        std::unordered_map<std::uint32_t, Value> containers;
    };
    std::atomic<Written*> written{nullptr};

    const DocumentNode* nodes() const { return nodeArray; }
    DocumentNode* nodes() { return nodeArray; }
    const DocumentNode& node(std::uint32_t index) const { return nodes()[index]; }
    std::string_view keyOf(const DocumentNode& child) const {
        std::uint32_t size;
        std::memcpy(&size, keys + child.key - sizeof size, sizeof size);
        return std::string_view(keys + child.key, size);
    }
    std::string_view textOf(const DocumentNode& n) const {
        return std::string_view(characters() + n.text.offset, n.text.size);
    }

    // A document with room for up to `nodes` nodes and `characters` bytes
    // of texts, with one reference.
    static Document* make(std::uint32_t nodes, std::size_t characters);
    // Gives back the room a reading left unused, keeping the first `nodes`
    // nodes and `characters` bytes of texts.
    void fit(std::uint32_t nodes, std::size_t characters) noexcept;

private:
    Document(std::size_t characters) noexcept : TextBlock(1, characters, &Document::free) {}
    static void free(TextBlock* block);
};

}  // namespace base::detail

namespace base {

// What the JSON reader needs of Value's inside.
struct ValueAccess {
    // The node as a value of its own: a scalar as it is, a text sharing the
    // document's block, a container read in place. The value takes its own
    // reference to the document.
    static Value fromNode(detail::Document* document, std::uint32_t index);
    // The node as an element of a container that the document keeps: a
    // text with characters of its own, a container as an inner element.
    static Value innerNode(detail::Document* document, std::uint32_t index);
    // A value about to be written into a container that the document keeps,
    // with whatever of it refers to the document made so that it does not
    // keep the document alive: texts get characters of their own, the
    // document's containers become inner elements right in the container
    // and own copies deeper down (looking a few levels into ordinary
    // containers).
    static constexpr int kDetachDepth = 8;
    static Value detachedFrom(const detail::Document* document, Value value, int depth = kDetachDepth);
    // A deep copy that refers to no document.
    static Value ownCopy(const Value& value);
    // Whether anyone but the document holds the ordinary container.
    static bool isHeldElsewhere(const Value& container);
    // Gives the container's inner elements copies of their own.
    static void ownInnerElements(const Value& container);
};

}  // namespace base
