#pragma once

#include "core/OvPropertyMappedObject.h"

#include "base/Value.h"

#include <functional>
#include <string>
#include <vector>

namespace radio {

// The Ov utility categories: property enumeration of record classes, stack
// and queue operations on mutable arrays, and four text operations.
struct OvUtilLib {
    // The properties declared by the class itself, in declaration order.
    static std::vector<DeclarationEntry> classEnumeratePropertiesDeclarations(const RecordClass& cls);
    // The class's own properties first (always), then each superclass's in
    // turn, stopping before the first class in the stop list.
    static std::vector<DeclarationEntry> recursivlyEnumeratePropertiesDeclarationsStopingBefor(
        const RecordClass& cls, const std::vector<const RecordClass*>& stopList);

    // Mutable arrays (shared array Values).
    static std::size_t push(base::Value& array, base::Value object);
    static base::Value pop(base::Value& array);
    static std::size_t unShift(base::Value& array, base::Value object);
    static base::Value shift(base::Value& array);
    static base::Value objectPassingTest(const base::Value& array, const std::function<bool(const base::Value&)>& test);

    // Texts.
    static std::string trim(const std::string& text);  // spaces and tabs; line breaks stay
    static std::string replace(const std::string& text, const std::string& what, const std::string& with);
    static std::string remove(const std::string& text, const std::string& what);
    static std::vector<std::string> split(const std::string& text, const std::string& separator);
};

}  // namespace radio
