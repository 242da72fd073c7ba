#pragma once

#include "base/Error.h"
#include "base/Value.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace web {

class WebPage;
struct ScriptFunction;

// What running a script in a page gave.
struct ScriptResult {
    // The value of its last expression, when it is one a web view hands out
    // (a number, a text, a Boolean or null).
    std::optional<base::Value> value;
    // The error it stopped with (a TypeError and the like).
    base::ErrorPtr error;
    // False when it uses more of the language or the page than the model
    // knows; it then did nothing further.
    bool understood = true;
};

// The small part of the page's script language that the page model runs:
// statements of expressions and "var" declarations; numbers, texts,
// Booleans, null and undefined; "+" and "-"; member reads, calls and
// assignments; function expressions. Over the page it knows document
// (getElementById, querySelector, querySelectorAll with simple selectors,
// title, location), window (location) and location (href, assign,
// replace), elements (id, className, textContent, getAttribute), the media
// elements' currentTime, paused, play() and pause(), and addEventListener
// on elements, document and window. Setting the location navigates the
// page, as a script would.
class PageScript {
public:
    static constexpr const char* kErrorDomain = "WKErrorDomain";
    static constexpr long kJavaScriptExceptionOccurred = 4;
    // A longer script is beyond the model.
    static constexpr std::size_t kMaxTokens = 4096;

    static ScriptResult run(WebPage& page, const std::string& source);
    // Calls a listener with an event of the type aimed at the target
    // (an element's place in the document).
    static void callListener(WebPage& page, const std::shared_ptr<const ScriptFunction>& listener,
                             const std::string& type, std::size_t target);
    // A number as the language prints it: 93.25, 120, 1e+21, NaN, Infinity.
    static std::string numberToString(double value);
};

}  // namespace web
