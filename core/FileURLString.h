#pragma once

#include <string>

namespace radio {

// The text test of the string category isFileURLString.
struct FileURLString {
    // True when the text does not begin with "http": a local file path.
    static bool isFileURLString(const std::string& text) { return text.rfind("http", 0) != 0; }
};

}  // namespace radio
