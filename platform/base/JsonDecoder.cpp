/*
 * Supplies the non-template half of the decoder: walking key paths, naming fields, wording errors
 * and converting numbers. The read templates call these helpers for each field, passing along the
 * full field name so that a nested failure still reports its place from the top. A wrong top-level
 * value is stored as an error at construction, which require() then checks before reading
 * anything.
 */
#include "base/JsonDecoder.h"

#include <cmath>

namespace base {

namespace {

const char* kindOf(const Value& value) {
    switch (value.type()) {
    case Value::Type::Absent: return "nothing";
    case Value::Type::Null: return "null";
    case Value::Type::Bool: return "a boolean";
    case Value::Type::Integer: return "an integer";
    case Value::Type::Double: return "a number";
    case Value::Type::String: return "a text";
    case Value::Type::Data: return "data";
    case Value::Type::Date: return "a date";
    case Value::Type::Array: return "an array";
    case Value::Type::Dictionary: return "an object";
    case Value::Type::Object: return "an object reference";
    }
    return "a value";
}

Value fieldInfo(const std::string& field) { return Value(Dictionary{{"field", Value(field)}}); }

}  // namespace

JsonDecoder::JsonDecoder(Value object, std::string field) : object_(std::move(object)), field_(std::move(field)) {
    if (!object_.isDictionary()) error_ = mistyped(field_, object_, "an object");
}

// For "a.b" the first pass finds the dot at 1, takes "a" and leaves "b"; the second finds no dot,
// so substr takes the rest and that value is returned. Since dots always split, a key that itself
// contains a dot can't be reached.
Value JsonDecoder::valueAt(std::string_view keyPath) const {
    Value current = object_;
    for (;;) {
        auto dot = keyPath.find('.');
        std::string_view key = keyPath.substr(0, dot);
        if (!current.isDictionary()) return {};
        current = current[key];
        if (dot == std::string_view::npos) return current;
        keyPath.remove_prefix(dot + 1);
    }
}

std::string JsonDecoder::fieldName(std::string_view keyPath) const {
    if (field_.empty()) return std::string(keyPath);
    return field_ + "." + std::string(keyPath);
}

ErrorPtr JsonDecoder::missing(const std::string& field, const Value& value) {
    std::string what = value.isNull() ? "\" is null" : "\" is missing";
    return Error::make(kErrorDomain, missingField, "Required field \"" + field + what, fieldInfo(field));
}

ErrorPtr JsonDecoder::mistyped(const std::string& field, const Value& value, const char* expected) {
    std::string name = field.empty() ? "The answer" : "Field \"" + field + "\"";
    return Error::make(kErrorDomain, mistypedField,
                       name + " holds " + kindOf(value) + " where " + expected + " belongs", fieldInfo(field));
}

ErrorPtr JsonDecoder::notAnObjectError(const Value& value) {
    return Error::make(kErrorDomain, notAnObject,
                       std::string("The answer holds ") + kindOf(value) + " where an object belongs", fieldInfo(""));
}

std::optional<std::int64_t> JsonDecoder::wholeNumber(const Value& value) {
    if (value.isInteger()) return value.integer();
    if (!value.isDouble()) return std::nullopt;
    // The checks must precede the cast, because casting NaN or an out-of-range double to an
    // integer is undefined. 3.0 gives 3 and 3.5 gives nothing; -2^63 passes, as a double holds it
    // exactly.
    double d = *value.number();
    // Only numbers without a fraction that fit; 2^63 itself does not.
    if (!std::isfinite(d) || std::trunc(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(d);
}

}  // namespace base
