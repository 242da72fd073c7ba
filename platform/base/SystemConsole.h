#pragma once

#include <string>
#include <vector>

namespace base {

// The platform console log: every line goes to standard error (unless echo
// is off) and to an in-memory tail that tests read. Thread-safe.
class SystemConsole {
public:
    static void log(const std::string& line);
    static std::vector<std::string> tail();
    static bool contains(const std::string& fragment);
    static void clear();
    static void setEcho(bool echo);
};

}  // namespace base
