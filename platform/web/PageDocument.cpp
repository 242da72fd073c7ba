/*
 * Turns HTML text into a flat list of elements linked by parent indices, and answers lookups over
 * it by id, simple selector and ancestry. The parser makes one forward pass with a stack of open
 * elements: a start tag appends an element, text goes to those on the stack, an end tag pops.
 * Character references are decoded and white space collapsed on the way, with a final trim after
 * the pass. An element is appended before its children, so indices follow document order.
 */
#include "web/PageDocument.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace web {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Zero, surrogates and codes past 0x10FFFF become U+FFFD, so the output stays well-formed UTF-8.
// For example 0xE9 takes the two-byte form, C3 A9.
void appendUtf8(std::string& out, unsigned long code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character references of the texts pages hold: the five named ones
// and numeric ones; anything else stays as written.
std::string decoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t semicolon = text.find(';', i);
        // The longest reference accepted is an ampersand, "#x" and seven digits, whose semicolon
        // is ten places on. A farther semicolon belongs to other text, and the "&" stands for
        // itself.
        if (semicolon == std::string::npos || semicolon - i > 10) {
            out += '&';
            continue;
        }
        const std::string name = text.substr(i + 1, semicolon - i - 1);
        static const std::map<std::string, std::string> named = {
            {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
        if (auto it = named.find(name); it != named.end()) {
            out += it->second;
        } else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits = name.substr(hex ? 2 : 1);
            // At most seven digits keep std::stoul from overflowing, and the digit check keeps it
            // from throwing or taking a sign. On refusal just the "&" is written and the loop
            // copies the rest as it stands.
            if (digits.empty() || digits.size() > 7 ||
                !std::all_of(digits.begin(), digits.end(), [hex](char c) { return hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c)); })) {
                out += '&';
                continue;
            }
            appendUtf8(out, std::stoul(digits, nullptr, hex ? 16 : 10));
        } else {
            out += '&';
            continue;
        }
        // The loop's ++i then steps past the semicolon.
        i = semicolon;
    }
    return out;
}

// Looks at the end of what is already gathered, so white space collapses across calls too: "a "
// and then " b" give "a b". Leading white space is dropped, while one trailing space can remain
// until parse trims it.
void appendText(std::string& to, const std::string& text) {
    for (char c : text) {
        if (isSpace(c)) {
            if (!to.empty() && to.back() != ' ') to += ' ';
        } else {
            to += c;
        }
    }
}

std::string trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

const std::set<std::string> kVoidElements = {"area", "base", "br", "col", "embed", "hr", "img", "input",
                                             "link", "meta", "source", "track", "wbr"};

}  // namespace

std::string PageElement::attribute(const std::string& name) const {
    // A missing attribute and an empty one both answer ""; look in the map to tell them apart.
    auto it = attributes.find(name);
    return it == attributes.end() ? std::string() : it->second;
}

bool PageElement::hasClass(const std::string& name) const {
    const std::string classes = attribute("class");
    std::size_t i = 0;
    while (i < classes.size()) {
        while (i < classes.size() && isSpace(classes[i])) ++i;
        std::size_t end = i;
        while (end < classes.size() && !isSpace(classes[end])) ++end;
        // Compares whole words: "player big" has the class "big" but not "play". An empty name
        // matches nothing, as a word here has at least one character.
        if (end > i && classes.compare(i, end - i, name) == 0) return true;
        i = end;
    }
    return false;
}

PageDocument PageDocument::parse(const std::string& html) {
    PageDocument doc;
    // Indices rather than pointers, since elements_ may reallocate as it grows; the innermost open
    // element is last.
    std::vector<std::size_t> open;
    bool inTitle = false;
    auto addText = [&](const std::string& raw) {
        const std::string text = decoded(raw);
        // Each open element gets the text, so a parent's text includes that of its descendants.
        for (std::size_t e : open) appendText(doc.elements_[e].text, text);
        if (inTitle) appendText(doc.title_, text);
    };
    std::size_t i = 0;
    const std::size_t n = html.size();
    while (i < n) {
        const std::size_t lt = html.find('<', i);
        if (lt == std::string::npos) {
            addText(html.substr(i));
            break;
        }
        addText(html.substr(i, lt - i));
        if (html.compare(lt, 4, "<!--") == 0) {
            const std::size_t end = html.find("-->", lt + 4);
            i = end == std::string::npos ? n : end + 3;
            continue;
        }
        if (lt + 1 < n && (html[lt + 1] == '!' || html[lt + 1] == '?')) {
            const std::size_t end = html.find('>', lt);
            i = end == std::string::npos ? n : end + 1;
            continue;
        }
        if (lt + 1 < n && html[lt + 1] == '/') {
            std::size_t j = lt + 2;
            while (j < n && (std::isalnum(static_cast<unsigned char>(html[j])) || html[j] == '-')) ++j;
            const std::string name = lower(html.substr(lt + 2, j - lt - 2));
            const std::size_t end = html.find('>', j);
            i = end == std::string::npos ? n : end + 1;
            if (name == "title") inTitle = false;
            // Searches from the innermost element and closes whatever is still open inside the
            // match: with div, p and b open, an end tag for p closes b and p. An end tag with no
            // open match closes no element.
            auto it = std::find_if(open.rbegin(), open.rend(), [&](std::size_t e) { return doc.elements_[e].tag == name; });
            if (it != open.rend()) open.erase(std::next(it).base(), open.end());
            continue;
        }
        std::size_t j = lt + 1;
        while (j < n && (std::isalnum(static_cast<unsigned char>(html[j])) || html[j] == '-')) ++j;
        if (j == lt + 1) {  // a "<" that opens no tag is text
            addText("<");
            i = lt + 1;
            continue;
        }
        PageElement element;
        element.tag = lower(html.substr(lt + 1, j - lt - 1));
        bool selfClosing = false;
        while (j < n && html[j] != '>') {
            if (isSpace(html[j])) {
                ++j;
                continue;
            }
            if (html[j] == '/') {
                selfClosing = true;
                ++j;
                continue;
            }
            std::size_t k = j;
            while (k < n && !isSpace(html[k]) && html[k] != '=' && html[k] != '>' && html[k] != '/') ++k;
            std::string name = lower(html.substr(j, k - j));
            if (k == j) ++k;  // a stray "=": skip it
            j = k;
            while (j < n && isSpace(html[j])) ++j;
            std::string value;
            if (j < n && html[j] == '=') {
                ++j;
                while (j < n && isSpace(html[j])) ++j;
                if (j < n && (html[j] == '"' || html[j] == '\'')) {
                    const char quote = html[j];
                    const std::size_t close = html.find(quote, j + 1);
                    const std::size_t stop = close == std::string::npos ? n : close;
                    value = html.substr(j + 1, stop - j - 1);
                    j = close == std::string::npos ? n : close + 1;
                } else {
                    // An unquoted value runs to white space or ">", so a "/" belongs to it:
                    // href=x/ gives "x/" and does not mark the tag as self-closing.
                    std::size_t v = j;
                    while (v < n && !isSpace(html[v]) && html[v] != '>') ++v;
                    value = html.substr(j, v - j);
                    j = v;
                }
            }
            // emplace keeps the first of two attributes with the same name.
            if (!name.empty()) element.attributes.emplace(name, decoded(value));
            // Only a "/" after the last attribute counts as self-closing.
            selfClosing = false;
        }
        i = j < n ? j + 1 : n;
        if (!open.empty()) element.parent = open.back();
        // Copied because element is moved from on the next line.
        const std::string tag = element.tag;
        doc.elements_.push_back(std::move(element));
        const std::size_t index = doc.elements_.size() - 1;
        if (tag == "script" || tag == "style") {
            // Their bodies are no text of the page.
            const std::string close = "</" + tag;
            // Steps from one end tag to the next until the name fits, in upper or lower case, so
            // markup inside the body makes no elements. Without a matching end tag the rest of the
            // document is the body.
            std::size_t end = i;
            while (end < n) {
                end = html.find("</", end);
                if (end == std::string::npos) break;
                if (lower(html.substr(end, close.size())) == close) break;
                end += 2;
            }
            if (end == std::string::npos) end = n;
            const std::size_t gt = html.find('>', end);
            i = gt == std::string::npos ? n : gt + 1;
            continue;
        }
        // Not pushed on the stack, so the text that follows goes to the parent instead.
        if (kVoidElements.count(tag) || selfClosing) continue;
        open.push_back(index);
        if (tag == "title") inTitle = true;
    }
    // A trailing space can only be told from a separating one when all text is in.
    for (auto& e : doc.elements_) e.text = trimmed(e.text);
    doc.title_ = trimmed(doc.title_);
    return doc;
}

std::optional<std::size_t> PageDocument::elementById(const std::string& id) const {
    // Elements without an id answer "", so an empty id would match the first of them.
    if (id.empty()) return std::nullopt;
    for (std::size_t i = 0; i < elements_.size(); ++i)
        if (elements_[i].id() == id) return i;
    return std::nullopt;
}

// No value means the selector is not understood, whereas an empty list means nothing matched; the
// script runner treats the two differently.
std::optional<std::vector<std::size_t>> PageDocument::select(const std::string& selector) const {
    std::string s = trimmed(selector);
    if (s.empty()) return std::nullopt;
    if (s[0] == '#') {
        const std::string id = s.substr(1);
        if (id.empty() || id.find_first_of(" .#[:>+~,") != std::string::npos) return std::nullopt;
        std::vector<std::size_t> out;
        if (auto e = elementById(id)) out.push_back(*e);
        return out;
    }
    // tag(.class)*
    std::string tag;
    std::vector<std::string> classes;
    std::size_t i = 0;
    while (i < s.size() && s[i] != '.') tag += s[i++];
    while (i < s.size()) {
        ++i;  // the "."
        std::string name;
        while (i < s.size() && s[i] != '.') name += s[i++];
        if (name.empty()) return std::nullopt;
        classes.push_back(name);
    }
    auto plain = [](const std::string& word) {
        return std::all_of(word.begin(), word.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        });
    };
    if (!plain(tag)) return std::nullopt;
    for (auto& c : classes)
        if (!plain(c)) return std::nullopt;
    // parse stores tags in lower case, so "AUDIO" finds audio elements; ids and class names keep
    // their case and must match exactly.
    tag = lower(tag);
    std::vector<std::size_t> out;
    for (std::size_t e = 0; e < elements_.size(); ++e) {
        if (!tag.empty() && elements_[e].tag != tag) continue;
        if (std::all_of(classes.begin(), classes.end(), [&](const std::string& c) { return elements_[e].hasClass(c); }))
            out.push_back(e);
    }
    return out;
}

std::vector<std::size_t> PageDocument::ancestors(std::size_t index) const {
    std::vector<std::size_t> out;
    // index must be in range, as it is not checked. The walk goes from the nearest parent
    // outwards, hence the reversal.
    for (auto p = elements_[index].parent; p; p = elements_[*p].parent) out.push_back(*p);
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace web
