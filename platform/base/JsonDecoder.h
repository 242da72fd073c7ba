#pragma once

#include "base/Decoded.h"
#include "base/Error.h"
#include "base/Value.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace base {

class JsonDecoder;

// A record that decodes itself, field by field, from one JSON object.
template <class T>
concept JsonRecord = requires(JsonDecoder& json) {
    { T::decode(json) } -> std::same_as<Decoded<T>>;
};

// An enumeration read from a text: a case for each known text, and the case
// `unknown` for every other text or value.
template <class E>
concept JsonEnumeration = requires(std::string_view text) {
    { E::fromText(text) } -> std::same_as<std::optional<E>>;
    { E::unknown } -> std::convertible_to<E>;
};

// What an array field does with an element that does not decode.
enum class ElementRule {
    failArray,    // the whole array fails to decode
    dropElement,  // the element is left out; the others keep their order
};

// Decodes one record field by field from one JSON object.
//
// Fields are named by key paths: one key, or keys joined by "." through
// nested objects ("previous.href" is the value under "href" inside the object
// under "previous"). Keys are case-sensitive.
//
// require() reads a required field: a value that is missing, null or of
// another type, or a nested record that fails, fails the record with an
// error that names the field from the top of the answer
// ("sections[2].included.title"). The first failure is kept; later required
// fields are not read. optional() reads an optional field: whatever does not
// decode leaves it empty and never fails the record.
//
// Field types: std::string, bool, std::int64_t (an integer, or a number with
// no fraction), double (any number), Value (any value but null), records
// (JsonRecord), std::shared_ptr of a record, and std::vector of any of these
// with an ElementRule. Texts are never read as numbers, nor numbers as texts.
class JsonDecoder {
public:
    static constexpr const char* kErrorDomain = "JSONDecoding";
    enum ErrorCode : long {
        missingField = 1,   // a required field is missing or null
        mistypedField = 2,  // a field holds a value of another type
        notAnObject = 3,    // the top level of an answer is not an object
    };

    // The whole road from an answer: its top level must be an object, decoded
    // as T. JSON text that does not parse gives the JSON reader's error.
    template <JsonRecord T>
    static Decoded<T> decode(const Value& object);
    template <JsonRecord T>
    static Decoded<T> decodeJSON(std::string_view text);

    // A decoder over one object; `field` names the object in errors ("" for
    // the top). A value that is not an object starts the decoder failed.
    explicit JsonDecoder(Value object, std::string field = {});

    template <class T>
    void require(std::string_view keyPath, T& field, ElementRule rule = ElementRule::failArray);
    template <class T>
    void optional(std::string_view keyPath, std::optional<T>& field, ElementRule rule = ElementRule::failArray);
    template <JsonRecord T>
    void optional(std::string_view keyPath, std::shared_ptr<T>& field);

    // The case for the text under the key path; `unknown` when there is no
    // text there or no case for it (texts match byte for byte).
    template <JsonEnumeration E>
    E enumeration(std::string_view keyPath) const;

    // The raw object, for the fields a record reads by itself.
    const Value& object() const { return object_; }
    // The value under a key path; absent when a step is missing or not an object.
    Value valueAt(std::string_view keyPath) const;
    // The error name of a key path of this object ("episodes.items[0].titles").
    std::string fieldName(std::string_view keyPath) const;

    // The first failure, or null.
    const ErrorPtr& error() const { return error_; }
    // The record when every required field decoded, else the first failure.
    template <class T>
    Decoded<T> finish(T record) const;

    // Reads one value as T; `field` names it in errors.
    template <class T>
    static Decoded<T> read(const Value& value, const std::string& field, ElementRule rule = ElementRule::failArray);

private:
    static ErrorPtr missing(const std::string& field, const Value& value);
    static ErrorPtr mistyped(const std::string& field, const Value& value, const char* expected);
    static ErrorPtr notAnObjectError(const Value& value);
    static std::optional<std::int64_t> wholeNumber(const Value& value);

    template <class T>
    struct VectorOf : std::false_type {};
    template <class E>
    struct VectorOf<std::vector<E>> : std::true_type {
        using Element = E;
    };
    template <class T>
    struct SharedOf : std::false_type {};
    template <class E>
    struct SharedOf<std::shared_ptr<E>> : std::true_type {
        using Element = E;
    };

    Value object_;
    std::string field_;
    ErrorPtr error_;
};

// ---- Template definitions.

template <JsonRecord T>
Decoded<T> JsonDecoder::decode(const Value& object) {
    if (!object.isDictionary()) return notAnObjectError(object);
    JsonDecoder json(object);
    return T::decode(json);
}

template <JsonRecord T>
Decoded<T> JsonDecoder::decodeJSON(std::string_view text) {
    auto parsed = Value::parseJSON(text);
    if (!parsed.ok()) return parsed.error;
    return decode<T>(parsed.value);
}

template <class T>
void JsonDecoder::require(std::string_view keyPath, T& field, ElementRule rule) {
    if (error_) return;
    auto decoded = read<T>(valueAt(keyPath), fieldName(keyPath), rule);
    if (decoded)
        field = std::move(decoded).value();
    else
        error_ = decoded.error();
}

template <class T>
void JsonDecoder::optional(std::string_view keyPath, std::optional<T>& field, ElementRule rule) {
    auto decoded = read<T>(valueAt(keyPath), fieldName(keyPath), rule);
    if (decoded)
        field = std::move(decoded).value();
    else
        field.reset();
}

template <JsonRecord T>
void JsonDecoder::optional(std::string_view keyPath, std::shared_ptr<T>& field) {
    auto decoded = read<std::shared_ptr<T>>(valueAt(keyPath), fieldName(keyPath));
    field = decoded ? std::move(decoded).value() : nullptr;
}

template <JsonEnumeration E>
E JsonDecoder::enumeration(std::string_view keyPath) const {
    if (auto text = valueAt(keyPath).string()) {
        if (auto known = E::fromText(*text)) return *known;
    }
    return E::unknown;
}

template <class T>
Decoded<T> JsonDecoder::finish(T record) const {
    if (error_) return error_;
    return Decoded<T>(std::move(record));
}

template <class T>
Decoded<T> JsonDecoder::read(const Value& value, const std::string& field, ElementRule rule) {
    if (value.isAbsent() || value.isNull()) return missing(field, value);
    if constexpr (std::is_same_v<T, std::string>) {
        if (auto s = value.string()) return std::move(*s);
        return mistyped(field, value, "a text");
    } else if constexpr (std::is_same_v<T, bool>) {
        if (auto b = value.boolean()) return *b;
        return mistyped(field, value, "a boolean");
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        if (auto i = wholeNumber(value)) return *i;
        return mistyped(field, value, "an integer");
    } else if constexpr (std::is_same_v<T, double>) {
        if (value.isInteger() || value.isDouble()) return *value.number();
        return mistyped(field, value, "a number");
    } else if constexpr (std::is_same_v<T, Value>) {
        return value;
    } else if constexpr (VectorOf<T>::value) {
        using Element = typename VectorOf<T>::Element;
        if (!value.isArray()) return mistyped(field, value, "an array");
        const std::size_t count = value.size();
        T out;
        out.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            auto element = read<Element>(value[i], field + "[" + std::to_string(i) + "]", rule);
            if (element)
                out.push_back(std::move(element).value());
            else if (rule == ElementRule::failArray)
                return element.error();
        }
        return out;
    } else if constexpr (SharedOf<T>::value) {
        using Element = typename SharedOf<T>::Element;
        auto record = read<Element>(value, field, rule);
        if (!record) return record.error();
        return std::make_shared<Element>(std::move(record).value());
    } else {
        static_assert(JsonRecord<T>, "JsonDecoder reads texts, booleans, std::int64_t, double, Value, records, "
                                     "and vectors and shared pointers of these");
        if (!value.isDictionary()) return mistyped(field, value, "an object");
        JsonDecoder json(value, field);
        return T::decode(json);
    }
}

}  // namespace base
