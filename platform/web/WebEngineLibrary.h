#pragma once

#include <string>

namespace web {

// The web engine's libraries (WebKitGTK with GTK 3 and JavaScriptCore) are
// opened when the first web view starts the engine, not linked: together
// they bring some 120 libraries whose loading would double the time to the
// first screen of every run, though only the tablet shell and the debug
// screen show web pages. Every engine call of this folder goes through
// forwarding functions of the same names (WebEngineLibrary.cpp), which
// call into the opened library. The sanitizer builds link the libraries
// instead (RADIO_WEB_ENGINE_LINKED): the leak checker cannot stop a process
// whose engine was opened at run time.
struct WebEngineLibrary {
    // Opens them once for the process; false, with the reason, when they
    // cannot be opened or lack a function this folder calls.
    static bool open(std::string& why);
};

}  // namespace web
