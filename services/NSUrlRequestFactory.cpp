/*
 * Builds GET requests carrying the chosen user agent and composes the edition's own user-agent
 * text from version, system and screen scale.
 */
#include "services/NSUrlRequestFactory.h"

#include "core/RuntimeSettings.h"

#include "base/Bundle.h"
#include "base/Device.h"

#include <cstdio>
#include <vector>

namespace radio {

net::HttpRequest NSUrlRequestFactory::createRequestAgainstUrl(const std::string& url) {
    net::HttpRequest request(url);
    request.method = "GET";
    request.setHeader("User-Agent", RuntimeSettings::chosenUserAgent());
    return request;
}

std::string NSUrlRequestFactory::customUserAgent() {
    std::string version = base::Bundle::main()->objectForInfoDictionaryKey("CFBundleShortVersionString").stringValue();
    std::string system = base::Device::systemVersion();
    // Both texts take the same three arguments in the same order, two strings and a double; a
    // change to one must keep that.
    const char* format = RuntimeSettings::isYox()
                             ? "Yox Radio/%s (iPhone; iOS %s; mobile; Scale/%.2f)_app_"
                             : "Kalo Radio iOS mobile Kalo Radio/%s (iPhone; iOS %s; mobile; Scale/%.2f)_app_";
    double scale = base::Device::mainScreenScale();
    // The first call only measures. Its result leaves out the closing zero, hence the one byte
    // more; a negative result on failure yields a one-byte buffer and so an empty text.
    int n = std::snprintf(nullptr, 0, format, version.c_str(), system.c_str(), scale);
    std::vector<char> buf(static_cast<std::size_t>(n > 0 ? n : 0) + 1);
    std::snprintf(buf.data(), buf.size(), format, version.c_str(), system.c_str(), scale);
    return buf.data();
}

}  // namespace radio
