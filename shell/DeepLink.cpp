/*
 * Peels a link apart from the outside in, first the scheme, then fragment, query, host and path,
 * and returns what it has as soon as the next part is missing.
 */
#include "shell/DeepLink.h"

namespace radio {

DeepLink DeepLink::parse(const std::string& url) {
    DeepLink link;
    const auto colon = url.find(':');
    if (colon == std::string::npos) return link;
    link.scheme = url.substr(0, colon);
    std::string rest = url.substr(colon + 1);
    // The fragment goes before the query, so a "?" behind the "#" stays part of the fragment.
    if (auto hash = rest.find('#'); hash != std::string::npos) {
        link.fragment = rest.substr(hash + 1);
        rest.resize(hash);
    }
    if (auto question = rest.find('?'); question != std::string::npos) rest.resize(question);
    if (rest.rfind("//", 0) != 0) return link;
    rest.erase(0, 2);
    const auto slash = rest.find('/');
    link.host = rest.substr(0, slash);
    if (slash == std::string::npos) return link;
    std::size_t start = slash + 1;
    // For "h/a/" the last start equals the size; find and substr accept that and yield an empty
    // part.
    while (start <= rest.size()) {
        const auto next = rest.find('/', start);
        const std::string part = rest.substr(start, next == std::string::npos ? std::string::npos : next - start);
        if (!part.empty()) link.pathComponents.push_back(part);
        if (next == std::string::npos) break;
        start = next + 1;
    }
    return link;
}

}  // namespace radio
