/*
 * Builds request URLs by joining the selected server, an endpoint path and an escaped query. The
 * endpoint is inserted unescaped, so identifiers inside it should go through pathSegment first.
 */
#include "services/APISupport.h"

#include "core/RuntimeSettings.h"

namespace radio {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

void appendEscaped(std::string& out, unsigned char c) {
    static const char* hex = "0123456789ABCDEF";
    out += '%';
    // The high four bits give the first digit and the low four the second: "/" is 0x2F, so it
    // becomes "%2F".
    out += hex[c >> 4];
    out += hex[c & 0x0F];
}

std::string escapedComponent(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Reading the bytes as unsigned keeps those above 0x7F positive, so the shift yields a valid
    // index; "é" in UTF-8 becomes "%C3%A9".
    for (unsigned char c : text) {
        if (isUnreserved(c))
            out += static_cast<char>(c);
        else
            appendEscaped(out, c);
    }
    return out;
}

}  // namespace

std::string APISupport::constructAPIUrlForEndpoint(const std::string& endpoint, const base::Value& queryParameters) {
    std::string path = endpoint;
    if (path.empty() || path[0] != '/') path.insert(path.begin(), '/');
    // The key is added to a copy, which leaves the caller's dictionary without it.
    base::Value parameters = queryParameters.isDictionary() ? queryParameters.copy() : base::Value::dictionary();
    parameters.set("APIKey", RuntimeSettings::shared()->API_KEY().value_or(""));
    return RuntimeSettings::SELECTED_SERVER_URL() + path + "?" + queryStringFromDictionary(parameters);
}

std::string APISupport::queryStringFromDictionary(const base::Value& dictionary) {
    std::string query;
    for (const auto& key : dictionary.keys()) {
        if (!query.empty()) query += '&';
        query += escapedComponent(key);
        query += '=';
        query += escapedComponent(dictionary[key].stringValue());
    }
    return query;
}

std::string APISupport::pathSegment(const std::string& identifier) {
    // Dots are unreserved and would pass through unchanged, so ".." is escaped by hand to
    // "%2E%2E".
    if (identifier == "." || identifier == "..") {
        std::string out;
        for (unsigned char c : identifier) appendEscaped(out, c);
        return out;
    }
    return escapedComponent(identifier);
}

}  // namespace radio
