#pragma once

#include <optional>
#include <string>

namespace base {

// The settings a process starts with: "--name=value" arguments and the
// environment ("RADIO_" followed by the name in capitals, "-" as "_").
// Tests set them directly. Examples: "home", "bundle", "idiom", "timeZone".
class LaunchSettings {
public:
    static void parseArguments(int argc, const char* const* argv);
    static std::optional<std::string> get(const std::string& name);
    static std::string get(const std::string& name, const std::string& fallback);
    static void set(const std::string& name, const std::string& value);
    static void unset(const std::string& name);
    // Forgets every value set or parsed; the environment is read again.
    static void clear();
};

}  // namespace base
