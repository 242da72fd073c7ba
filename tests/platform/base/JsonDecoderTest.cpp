/*
 * Checks how JSON text becomes typed records, and what is reported when it does not fit them. The
 * sample records nest: a drawing holds shapes, and a shape holds points, so one decodeJSON call
 * runs their decode functions inside each other. Each decode asks the decoder for its fields in
 * turn and ends with finish, which gives either the filled record or the first error. Required
 * fields fail the record, optional ones stay empty, and arrays either drop a bad element or fail
 * as a whole. Errors carry the path of the field from the outermost record.
 */
#include "base/JsonDecoder.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

using base::ElementRule;
using base::JsonDecoder;
using base::Value;

namespace {

// The EXPECT records a failed parse but does not stop the test; the value is returned all the
// same.
Value json(const char* text) {
    auto parsed = Value::parseJSON(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.value;
}

// Gives "-" when there is no error, so a comparison with a field name fails without a null pointer
// being followed.
std::string failedField(const base::ErrorPtr& error) { return error ? error->userInfo()["field"].stringValue() : "-"; }

// An enumeration in the form that JsonDecoder::enumeration is used with here: fromText turns exact
// text into a case, and unknown is what remains when that fails. No text gives unknown, so "Green"
// and a missing field end up alike. The constructor is implicit so that a bare case such as
// Colour::green can be compared with a Colour.
class Colour {
public:
    enum Case { red, green, unknown };
    Colour(Case c) : case_(c) {}
    static std::optional<Colour> fromText(std::string_view text) {
        if (text == "red") return Colour(red);
        if (text == "green") return Colour(green);
        return std::nullopt;
    }
    bool operator==(const Colour&) const = default;

private:
    Case case_;
};

struct Point {
    std::int64_t x = 0;
    std::optional<std::string> label;
    // A failed require does not return early. The decoder remembers the failure, the remaining
    // fields are still asked for, and finish then gives the error in place of the half-filled
    // record.
    static base::Decoded<Point> decode(JsonDecoder& json) {
        Point p;
        json.require("x", p.x);
        json.optional("label", p.label);
        return json.finish(std::move(p));
    }
};

struct Shape {
    std::string name;
    std::vector<Point> points;
    std::optional<Point> centre;
    std::optional<std::vector<Point>> extras;
    std::optional<std::string> link;
    std::shared_ptr<Point> shared;
    Colour colour = Colour::unknown;
    static base::Decoded<Shape> decode(JsonDecoder& json) {
        Shape s;
        json.require("name", s.name);
        // Bad points are left out of this array. The optional array extras has no such rule, so
        // one bad element there empties the whole field.
        json.require("points", s.points, ElementRule::dropElement);
        json.optional("centre", s.centre);
        json.optional("extras", s.extras);
        // The dots walk through nested objects: links, then self, then href. If a step is missing
        // or is not an object, the link stays empty.
        json.optional("links.self.href", s.link);
        json.optional("shared", s.shared);
        // Returns a value instead of filling a field, and does not fail the record when the text
        // is missing, unfamiliar or no text at all.
        s.colour = json.enumeration<Colour>("colour");
        return json.finish(std::move(s));
    }
};

struct Drawing {
    std::vector<Shape> shapes;
    static base::Decoded<Drawing> decode(JsonDecoder& json) {
        Drawing d;
        // With no element rule given, one bad shape fails the whole drawing.
        json.require("shapes", d.shapes);
        return json.finish(std::move(d));
    }
};

TEST(JsonDecoder, ReadsEachFieldTypeStrictly) {
    // Each value read as each type: decoded, or the error code.
    struct Case {
        const char* value;
        long asText, asInteger, asNumber, asBoolean;
    };
    constexpr long ok = 0, missing = JsonDecoder::missingField, mistyped = JsonDecoder::mistypedField;
    // A number reads as an integer when it is whole and fits 64 bits, however it is written: 600.0
    // does, 600.5 does not, and 1e19 is beyond the largest, about 9.2e18. The lowest 64-bit value
    // still fits. Nothing is converted between text, numbers and booleans, and null counts as
    // missing, not as mistyped.
    const Case cases[] = {
        {"\"600\"", ok, mistyped, mistyped, mistyped},  {"600", mistyped, ok, ok, mistyped},
        {"600.0", mistyped, ok, ok, mistyped},          {"600.5", mistyped, mistyped, ok, mistyped},
        {"1e19", mistyped, mistyped, ok, mistyped},     {"-9223372036854775808", mistyped, ok, ok, mistyped},
        {"true", mistyped, mistyped, mistyped, ok},     {"null", missing, missing, missing, missing},
        {"{}", mistyped, mistyped, mistyped, mistyped}, {"[]", mistyped, mistyped, mistyped, mistyped},
    };
    auto code = [](const auto& decoded) { return decoded ? 0L : decoded.error()->code(); };
    for (auto& c : cases) {
        SCOPED_TRACE(c.value);
        Value v = json((std::string("[") + c.value + "]").c_str())[0];
        EXPECT_EQ(code(JsonDecoder::read<std::string>(v, "f")), c.asText);
        EXPECT_EQ(code(JsonDecoder::read<std::int64_t>(v, "f")), c.asInteger);
        EXPECT_EQ(code(JsonDecoder::read<double>(v, "f")), c.asNumber);
        EXPECT_EQ(code(JsonDecoder::read<bool>(v, "f")), c.asBoolean);
    }
    EXPECT_EQ(JsonDecoder::read<std::int64_t>(json("[600.0]")[0], "f").value(), 600);
    // An absent value is reported just as null is.
    EXPECT_EQ(JsonDecoder::read<std::int64_t>(Value(), "f").error()->code(), missing);
}

TEST(JsonDecoder, DecodesNestedRecordsKeyPathsAndEnumerations) {
    auto shape = JsonDecoder::decodeJSON<Shape>(R"({
        "name": "square", "points": [{"x": 1, "label": "a"}, {"x": 2, "label": 7}],
        "centre": {"x": 5}, "links": {"self": {"href": "/shapes/1"}}, "shared": {"x": 9},
        "colour": "green", "ignored": true})");
    ASSERT_TRUE(shape.ok()) << shape.error()->description();
    EXPECT_EQ(shape->name, "square");
    // Both points must be there: had the mistyped label failed its point, dropElement would have
    // removed it and left one.
    ASSERT_EQ(shape->points.size(), 2u);
    EXPECT_EQ(shape->points[0].label, "a");
    EXPECT_EQ(shape->points[1].label, std::nullopt);  // mistyped optional: empty, the point still decodes
    EXPECT_EQ(shape->centre->x, 5);
    EXPECT_EQ(shape->link, "/shapes/1");
    ASSERT_TRUE(shape->shared);
    EXPECT_EQ(shape->shared->x, 9);
    EXPECT_EQ(shape->colour, Colour::green);
}

// In the second row centre lacks its required x, the second extra is empty, self is text where an
// object is needed, shared is an array, and the colour differs in case. The third row has null or
// the wrong type in each place, down to an x given as text.
TEST(JsonDecoder, OptionalFieldsFailQuietly) {
    // Each of these leaves every optional field empty and the colour unknown.
    const char* cases[] = {
        R"({"name": "n", "points": []})",
        R"({"name": "n", "points": [], "centre": {"label": "no x"}, "extras": [{"x": 1}, {}],
            "links": {"self": "/not-an-object"}, "shared": [], "colour": "Green"})",
        R"({"name": "n", "points": [], "centre": null, "extras": {}, "links": "x", "shared": {"x": "1"},
            "colour": 1})",
    };
    radio::test::forEachRow(cases, [&](const auto& text) {
        SCOPED_TRACE(text);
        auto shape = JsonDecoder::decodeJSON<Shape>(text);
        ASSERT_TRUE(shape.ok()) << shape.error()->description();
        EXPECT_FALSE(shape->centre);
        EXPECT_FALSE(shape->extras);  // one bad element fails the whole optional array
        EXPECT_FALSE(shape->link);
        EXPECT_FALSE(shape->shared);
        EXPECT_EQ(shape->colour, Colour::unknown);
    });
}

// Each level adds its part to the path: the second shape without a name gives "shapes[1].name".
// When two fields are wrong, the order of the calls in decode settles which is reported, and Shape
// asks for name before points.
TEST(JsonDecoder, RequiredFailuresNameTheFieldFromTheTop) {
    struct Case {
        const char* text;
        long code;
        const char* field;
    };
    const Case cases[] = {
        {R"({})", JsonDecoder::missingField, "shapes"},
        {R"({"shapes": {}})", JsonDecoder::mistypedField, "shapes"},
        {R"({"shapes": [{"name": "a", "points": []}, {"points": []}]})", JsonDecoder::missingField, "shapes[1].name"},
        {R"({"shapes": [{"name": null, "points": []}]})", JsonDecoder::missingField, "shapes[0].name"},
        {R"({"shapes": [{"name": "a", "points": 3}]})", JsonDecoder::mistypedField, "shapes[0].points"},
        {R"({"shapes": ["square"]})", JsonDecoder::mistypedField, "shapes[0]"},
        // The first failure is the one reported.
        {R"({"shapes": [{"name": 1, "points": 2}]})", JsonDecoder::mistypedField, "shapes[0].name"},
    };
    // A failed ASSERT leaves the lambda and not the test, so one bad row does not end the whole
    // run.
    radio::test::forEachRow(cases, [&](const auto& c) {
        SCOPED_TRACE(c.text);
        auto drawing = JsonDecoder::decodeJSON<Drawing>(c.text);
        ASSERT_FALSE(drawing.ok());
        EXPECT_EQ(drawing.error()->domain(), JsonDecoder::kErrorDomain);
        EXPECT_EQ(drawing.error()->code(), c.code);
        EXPECT_EQ(failedField(drawing.error()), c.field);
        EXPECT_NE(drawing.error()->description().find(c.field), std::string::npos) << drawing.error()->description();
    });
}

TEST(JsonDecoder, ElementRuleDropsOrFailsBadElements) {
    // The second element lacks x and the third is no object. Dropping leaves x = 1 and x = 3;
    // failing reports the second, the first bad one met, as "points[1].x".
    Value points = json(R"([{"x": 1}, {"label": "no x"}, "text", {"x": 3}])");
    auto dropped = JsonDecoder::read<std::vector<Point>>(points, "points", ElementRule::dropElement);
    ASSERT_TRUE(dropped.ok());
    ASSERT_EQ(dropped->size(), 2u);
    EXPECT_EQ((*dropped)[0].x, 1);
    EXPECT_EQ((*dropped)[1].x, 3);

    auto failed = JsonDecoder::read<std::vector<Point>>(points, "points", ElementRule::failArray);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failedField(failed.error()), "points[1].x");

    // A dropped element inside a required array leaves the record standing.
    auto shape = JsonDecoder::decodeJSON<Shape>(R"({"name": "n", "points": [{}, {"x": 4}]})");
    ASSERT_TRUE(shape.ok());
    ASSERT_EQ(shape->points.size(), 1u);
    EXPECT_EQ(shape->points[0].x, 4);
}

TEST(JsonDecoder, AnswersThatAreNotObjectsFail) {
    auto notJson = JsonDecoder::decodeJSON<Point>("{\"x\": ");
    ASSERT_FALSE(notJson.ok());
    EXPECT_NE(notJson.error()->domain(), JsonDecoder::kErrorDomain);  // the JSON reader's own error

    // These are valid JSON, so the reader accepts them and the decoder refuses them. The code
    // differs from that of a nested record: text in place of a shape was mistypedField.
    radio::test::forEachRow({"[{\"x\": 1}]", "\"x\"", "null"}, [&](const auto& text) {
        SCOPED_TRACE(text);
        auto decoded = JsonDecoder::decodeJSON<Point>(text);
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error()->code(), JsonDecoder::notAnObject);
    });
}

TEST(JsonDecoder, GivesDirectAccessToTheRawObject) {
    Value object = json(R"({"a": {"b": [1, 2]}, "c.d": 5})");
    JsonDecoder decoder(object);
    EXPECT_TRUE(decoder.object().isSameInstance(object));
    EXPECT_EQ(decoder.valueAt("a.b")[1], Value(2));
    // The path runs into an array, which has no keys. Looking up a raw value that is not there
    // records no error, as the check on error() below shows.
    EXPECT_TRUE(decoder.valueAt("a.b.c").isAbsent());
    EXPECT_TRUE(decoder.valueAt("c.d").isAbsent());  // a dot always separates keys
    EXPECT_EQ(decoder.error(), nullptr);

    // The error is there from construction, before any field is asked for, and names the path
    // passed in.
    JsonDecoder overText(Value("text"), "top");
    ASSERT_TRUE(overText.error());
    EXPECT_EQ(failedField(overText.error()), "top");
}

}  // namespace
