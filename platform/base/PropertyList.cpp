// XML property lists (the platform's plist format, version 1.0) through pugixml.
#include "base/Error.h"
#include "base/Value.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>

namespace base {

namespace {

const char* kB64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64Encode(const Data& d) {
    std::string out;
    out.reserve((d.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < d.size(); i += 3) {
        unsigned n = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
        out += kB64[(n >> 18) & 63];
        out += kB64[(n >> 12) & 63];
        out += kB64[(n >> 6) & 63];
        out += kB64[n & 63];
    }
    if (i + 1 == d.size()) {
        unsigned n = d[i] << 16;
        out += kB64[(n >> 18) & 63];
        out += kB64[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == d.size()) {
        unsigned n = (d[i] << 16) | (d[i + 1] << 8);
        out += kB64[(n >> 18) & 63];
        out += kB64[(n >> 12) & 63];
        out += kB64[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

bool base64Decode(std::string_view s, Data& out) {
    unsigned buf = 0;
    int bits = 0;
    for (char c : s) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') break;
        const char* p = std::char_traits<char>::find(kB64, 64, c);
        if (!p) return false;
        buf = (buf << 6) | static_cast<unsigned>(p - kB64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buf >> bits) & 0xff));
        }
    }
    return true;
}

std::string formatPlistDate(Date d) {
    std::time_t t = static_cast<std::time_t>(std::floor(d.timeIntervalSince1970()));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

bool parsePlistDate(const std::string& s, Date& out) {
    std::tm tm{};
    int y, mo, da, h, mi, se;
    if (std::sscanf(s.c_str(), "%d-%d-%dT%d:%d:%dZ", &y, &mo, &da, &h, &mi, &se) != 6) return false;
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = da;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = se;
    out = Date(static_cast<double>(timegm(&tm)));
    return true;
}

bool readNode(const pugi::xml_node& node, Value& out, int depth, std::string& err) {
    if (depth > 512) {
        err = "property list nested too deeply";
        return false;
    }
    std::string name = node.name();
    if (name == "dict") {
        Value dict = Value::dictionary();
        for (auto child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string(child.name()) != "key") {
                err = "property list dictionary without a key";
                return false;
            }
            std::string key = child.text().get();
            auto valueNode = child.next_sibling();
            while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
            if (!valueNode) {
                err = "property list key without a value";
                return false;
            }
            Value v;
            if (!readNode(valueNode, v, depth + 1, err)) return false;
            dict.set(key, std::move(v));
            child = valueNode;
        }
        out = dict;
        return true;
    }
    if (name == "array") {
        Value arr = Value::array();
        for (auto child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            Value v;
            if (!readNode(child, v, depth + 1, err)) return false;
            arr.append(std::move(v));
        }
        out = arr;
        return true;
    }
    std::string text = node.text().get();
    if (name == "string") {
        out = Value(text);
        return true;
    }
    if (name == "integer") {
        long long n = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), n);
        if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
            err = "property list integer is not a number";
            return false;
        }
        out = Value(n);
        return true;
    }
    if (name == "real") {
        char* end = nullptr;
        double d = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0') {
            err = "property list real is not a number";
            return false;
        }
        out = Value(d);
        return true;
    }
    if (name == "true" || name == "false") {
        out = Value(name == "true");
        return true;
    }
    if (name == "date") {
        Date d;
        if (!parsePlistDate(text, d)) {
            err = "property list date is not readable";
            return false;
        }
        out = Value(d);
        return true;
    }
    if (name == "data") {
        Data d;
        if (!base64Decode(text, d)) {
            err = "property list data is not base64";
            return false;
        }
        out = Value(std::move(d));
        return true;
    }
    err = "unknown property list element <" + name + ">";
    return false;
}

bool writeNode(pugi::xml_node parent, const Value& v) {
    switch (v.type()) {
    case Value::Type::Dictionary: {
        auto dict = parent.append_child("dict");
        for (auto& [k, e] : *v.dictionaryRef()) {
            if (e.isAbsent()) continue;
            dict.append_child("key").text().set(k.c_str());
            if (!writeNode(dict, e)) return false;
        }
        return true;
    }
    case Value::Type::Array: {
        auto arr = parent.append_child("array");
        for (auto& e : *v.arrayRef())
            if (!writeNode(arr, e)) return false;
        return true;
    }
    case Value::Type::String: parent.append_child("string").text().set(v.string()->c_str()); return true;
    case Value::Type::Integer:
        parent.append_child("integer").text().set(std::to_string(*v.integer()).c_str());
        return true;
    case Value::Type::Double: {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, *v.number());
        parent.append_child("real").text().set(std::string(buf, r.ptr).c_str());
        return true;
    }
    case Value::Type::Bool: parent.append_child(*v.boolean() ? "true" : "false"); return true;
    case Value::Type::Date: parent.append_child("date").text().set(formatPlistDate(*v.date()).c_str()); return true;
    case Value::Type::Data: parent.append_child("data").text().set(base64Encode(*v.data()).c_str()); return true;
    default: return false;  // null markers, objects and absent values have no plist form
    }
}

}  // namespace

Value::ParseResult Value::parsePropertyList(std::string_view xml) {
    pugi::xml_document doc;
    auto res = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!res) return {Value(), Error::make(Error::kReadingErrorDomain, Error::kUnreadableDataCode, std::string("property list is not XML: ") + res.description())};
    auto plist = doc.child("plist");
    if (!plist) return {Value(), Error::make(Error::kReadingErrorDomain, Error::kUnreadableDataCode, "property list has no <plist> element")};
    auto root = plist.first_child();
    while (root && root.type() != pugi::node_element) root = root.next_sibling();
    if (!root) return {Value(), Error::make(Error::kReadingErrorDomain, Error::kUnreadableDataCode, "property list is empty")};
    Value out;
    std::string err;
    if (!readNode(root, out, 0, err)) return {Value(), Error::make(Error::kReadingErrorDomain, Error::kUnreadableDataCode, err)};
    return {out, nullptr};
}

std::optional<std::string> Value::toPropertyList() const {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    auto plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    if (!writeNode(plist, *this)) return std::nullopt;
    std::ostringstream os;
    doc.save(os, "\t", pugi::format_default, pugi::encoding_utf8);
    return os.str();
}

}  // namespace base
