#pragma once

#include "base/Error.h"
#include "base/Value.h"
#include "ui/View.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace base {
class Bundle;
}

namespace ui {

// Interface files: our own JSON, one file per name in the bundle's
// "interface" folder ("<name>.json"):
//
//   { "objects": [ <object>, ... ],                  top-level objects in order
//     "owner": { "outlets": { "<outlet>": "<id>" } } the owner's outlets }
//
//   <object> = { "class": "Label", "id": "title", "frame": [x, y, w, h],
//     "autoresizing": ["flexibleWidth", ...], "properties": { "text": "..." },
//     "subviews": [ <object>, ... ],
//     "outlets": { "<outlet of this object>": "<id>" },
//     "actions": [ { "event": "touchUpInside", "target": "owner" or "<id>",
//                    "action": "<name>" } ] }
//
// Classes, properties, outlets and actions are found through the classes'
// own tables; any unknown name, and any key not shown above, fails the load
// with an error. Texts may be given as {"localized": "<key>"}
// (InterfaceValues::text). Without an owner, the owner's outlets and the
// actions aimed at it are left out.
class InterfaceFile {
public:
    static constexpr const char* kErrorDomain = "ui.InterfaceFileErrorDomain";
    enum ErrorCode { NotFound = 1, Malformed = 2, BadValue = 3, UnknownClass = 4, UnknownProperty = 5,
                     UnknownOutlet = 6, UnknownAction = 7, UnknownObject = 8, UnknownKey = 9 };

    struct Result {
        std::vector<std::shared_ptr<View>> topLevelObjects;
        base::ErrorPtr error;
        bool ok() const { return error == nullptr; }
        std::shared_ptr<View> first() const { return topLevelObjects.empty() ? nullptr : topLevelObjects.front(); }
        std::shared_ptr<View> last() const { return topLevelObjects.empty() ? nullptr : topLevelObjects.back(); }
    };

    // The owner, when given, must be Connectable (views are).
    static Result load(const std::string& name, base::Object* owner = nullptr, const base::Bundle* bundle = nullptr);
    static Result loadText(std::string_view json, base::Object* owner, const std::string& name = "");
    static bool exists(const std::string& name, const base::Bundle* bundle = nullptr);
};

}  // namespace ui
