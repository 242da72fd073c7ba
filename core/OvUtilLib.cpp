/*
 * Lists the declared properties of record classes and gives small helpers for array Values and
 * texts. The property walk builds on the single-class listing, climbing the superclass chain and
 * appending each listing in turn. The array helpers change the caller's array in place, while the
 * text helpers leave their input alone and return new strings. No state is kept between calls.
 */
#include "core/OvUtilLib.h"

#include <algorithm>

namespace radio {

std::vector<DeclarationEntry> OvUtilLib::classEnumeratePropertiesDeclarations(const RecordClass& cls) {
    std::vector<DeclarationEntry> out;
    out.reserve(cls.properties().size());
    // The last member is the address of the property inside the class's own list, so an entry is
    // good only while that list stays in place.
    for (auto& p : cls.properties()) out.push_back({p.name, p.type, p.attributes(), p.readOnly, &p});
    return out;
}

std::vector<DeclarationEntry> OvUtilLib::recursivlyEnumeratePropertiesDeclarationsStopingBefor(
    const RecordClass& cls, const std::vector<const RecordClass*>& stopList) {
    auto out = classEnumeratePropertiesDeclarations(cls);
    // The class passed in is listed even if it is in the stop list, since the check starts at its
    // superclass. With C under B under A and a stop list of A, the result holds C's properties,
    // then B's. A name declared at two levels appears twice.
    for (auto c = cls.superclass(); c; c = c->superclass()) {
        if (std::find(stopList.begin(), stopList.end(), c) != stopList.end()) break;
        auto more = classEnumeratePropertiesDeclarations(*c);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

std::size_t OvUtilLib::push(base::Value& array, base::Value object) {
    array.append(std::move(object));
    return array.size();
}

base::Value OvUtilLib::pop(base::Value& array) {
    auto a = array.arrayRef();
    if (!a || a->empty()) return {};
    // Copied before pop_back, which destroys the element that back() refers to.
    base::Value last = a->back();
    a->pop_back();
    return last;
}

std::size_t OvUtilLib::unShift(base::Value& array, base::Value object) {
    auto a = array.arrayRef();
    if (!a) return 0;
    a->insert(a->begin(), std::move(object));
    return a->size();
}

base::Value OvUtilLib::shift(base::Value& array) {
    auto a = array.arrayRef();
    if (!a || a->empty()) return {};
    base::Value first = a->front();
    a->erase(a->begin());
    return first;
}

base::Value OvUtilLib::objectPassingTest(const base::Value& array,
                                         const std::function<bool(const base::Value&)>& test) {
    // A Value that is not an array counts as empty, and an empty test function matches nothing;
    // both end in the default Value.
    const std::size_t count = array.isArray() ? array.size() : 0;
    for (std::size_t i = 0; i < count; ++i)
        if (auto e = array[i]; test && test(e)) return e;
    return {};
}

std::string OvUtilLib::trim(const std::string& text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b])) ++b;
    while (e > b && isSpace(text[e - 1])) --e;
    return text.substr(b, e - b);
}

std::string OvUtilLib::replace(const std::string& text, const std::string& what, const std::string& with) {
    // An empty search text would be found at every position without moving pos, so the loop would
    // never end.
    if (what.empty()) return text;
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        auto hit = text.find(what, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out += with;
        // The search resumes behind the hit, so inserted text is not searched again: replacing
        // "aa" by "b" in "aaa" gives "ba".
        pos = hit + what.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::string OvUtilLib::remove(const std::string& text, const std::string& what) { return replace(text, what, ""); }

std::vector<std::string> OvUtilLib::split(const std::string& text, const std::string& separator) {
    if (separator.empty()) return {text};
    std::vector<std::string> out;
    std::size_t pos = 0;
    for (;;) {
        auto hit = text.find(separator, pos);
        if (hit == std::string::npos) break;
        out.push_back(text.substr(pos, hit - pos));
        pos = hit + separator.size();
    }
    // The rest is added even when empty, so the result has at least one piece: "a/b/" split at "/"
    // gives "a", "b" and "".
    out.push_back(text.substr(pos));
    return out;
}

}  // namespace radio
