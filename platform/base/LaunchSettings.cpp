/*
 * Keeps named text settings in one mutex-guarded map, filled from command-line arguments or by
 * set(). A lookup tries the map first and the process environment second, so a stored entry
 * overrides the environment.
 */
#include "base/LaunchSettings.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

namespace base {

namespace {
struct SettingsState {
    std::mutex mu;
    std::map<std::string, std::optional<std::string>> values;  // nullopt: unset on purpose
};
SettingsState& state() {
    static auto* s = new SettingsState();
    return *s;
}
// Upper-case letters after the first start a new word: "logLevel" gives RADIO_LOG_LEVEL, while
// "baseURL" gives RADIO_BASE_U_R_L.
std::string environmentName(const std::string& name) {
    std::string out = "RADIO_";
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '-' || c == '.') {
            out += '_';
        } else if (std::isupper(static_cast<unsigned char>(c)) && i > 0) {
            out += '_';
            out += c;
        } else {
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return out;
}
}  // namespace

void LaunchSettings::parseArguments(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) continue;
        // Splits at the first "=", so later ones stay in the value. For "--port=80" it is at 6:
        // the name is the 4 characters from 2, the value "80". A repeated name keeps its last
        // value.
        auto eq = arg.find('=');
        if (eq == std::string::npos)
            set(arg.substr(2), "1");
        else
            set(arg.substr(2, eq - 2), arg.substr(eq + 1));
    }
}

std::optional<std::string> LaunchSettings::get(const std::string& name) {
    auto& s = state();
    {
        std::lock_guard lock(s.mu);
        auto it = s.values.find(name);
        // An entry holding nullopt also returns here, which is how unset() hides an environment
        // variable; clear() drops the entry and lets the variable show again.
        if (it != s.values.end()) return it->second;
    }
    if (const char* env = std::getenv(environmentName(name).c_str())) return std::string(env);
    return std::nullopt;
}

std::string LaunchSettings::get(const std::string& name, const std::string& fallback) {
    return get(name).value_or(fallback);
}

void LaunchSettings::set(const std::string& name, const std::string& value) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    s.values[name] = value;
}

void LaunchSettings::unset(const std::string& name) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    s.values[name] = std::nullopt;
}

void LaunchSettings::clear() {
    auto& s = state();
    std::lock_guard lock(s.mu);
    s.values.clear();
}

}  // namespace base
