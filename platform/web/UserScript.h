#pragma once

#include <string>

namespace web {

enum class UserScriptInjectionTime { AtDocumentStart, AtDocumentEnd };

// A script of the application's own that every loaded page gets.
struct UserScript {
    std::string source;
    UserScriptInjectionTime injectionTime = UserScriptInjectionTime::AtDocumentEnd;
    bool forMainFrameOnly = true;
};

}  // namespace web
