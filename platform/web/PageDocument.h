#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace web {

// One element of a document: its tag, attributes, parent and the text
// inside it.
struct PageElement {
    std::string tag;                                // lower case
    std::map<std::string, std::string> attributes;  // names in lower case, values decoded
    std::optional<std::size_t> parent;
    std::string text;  // the text inside it, runs of white space as one space

    std::string attribute(const std::string& name) const;
    std::string id() const { return attribute("id"); }
    bool hasClass(const std::string& name) const;
    bool isMedia() const { return tag == "audio" || tag == "video"; }
};

// The elements of an HTML document, in document order, as a lenient reader
// finds them: tags with their attributes, comments and script and style
// bodies left out, end tags closing the nearest open element of their name,
// the void elements never open. Enough for the pages a web view here
// shows; not a full HTML parser.
class PageDocument {
public:
    static PageDocument parse(const std::string& html);

    const std::vector<PageElement>& elements() const { return elements_; }
    const PageElement& element(std::size_t index) const { return elements_[index]; }
    // The text of the <title> element, "" without one.
    const std::string& title() const { return title_; }

    std::optional<std::size_t> elementById(const std::string& id) const;
    // Those that a simple selector picks, in document order: "tag", ".class",
    // "#id", or a tag with classes ("audio.player"). None for anything else.
    std::optional<std::vector<std::size_t>> select(const std::string& selector) const;
    // The element's ancestors, from the outermost.
    std::vector<std::size_t> ancestors(std::size_t index) const;

private:
    std::vector<PageElement> elements_;
    std::string title_;
};

}  // namespace web
