#include "services/ServiceStreams.h"

#include "services/APISupport.h"

#include "base/Value.h"

namespace radio {

std::optional<net::URL> ServiceStreams::endpointURL(const std::string& path) {
    // The endpoint URL ends in its own query ("?APIKey=..."), so the path's
    // query joins it instead of starting a second one.
    auto question = path.find('?');
    std::string url = APISupport::constructAPIUrlForEndpoint(path.substr(0, question), base::Value::dictionary());
    if (question != std::string::npos && question + 1 < path.size()) url += "&" + path.substr(question + 1);
    return net::URL::parse(url);
}

}  // namespace radio
