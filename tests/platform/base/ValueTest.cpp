/*
 * Exercises the base::Value variant, which can be absent, null, a boolean, a number, a text, a
 * date, data, an array or a dictionary. The tests stand alone: they build a tree by hand or by
 * parsing, then look at it through readers, equality or a written form. A parse result carries a
 * value and an error side by side, so a bad input shows as ok() being false. Containers are
 * handles onto shared storage, which several tests use by writing through one holder and reading
 * through another.
 */
#include "base/Error.h"
#include "base/Value.h"
#include "support/TableRows.h"

#include "support/RadioTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>

using base::Value;

// A stored null counts as a present key, while reading a missing key gives an absent value. If the
// two were merged, a dictionary holding null under "k" could not be told from one without "k".
TEST(Value, NullMarkerIsDistinctFromAbsent) {
    Value absent;
    Value null = Value::null();
    EXPECT_TRUE(absent.isAbsent());
    EXPECT_FALSE(absent.isNull());
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(null.isAbsent());
    EXPECT_NE(absent, null);
    Value dict = Value::dictionary();
    dict.set("k", Value::null());
    EXPECT_TRUE(dict.contains("k"));
    EXPECT_TRUE(dict["k"].isNull());
    EXPECT_TRUE(dict["missing"].isAbsent());
}

TEST(Value, ContainersAreSharedByReferenceAndCopyIsShallow) {
    Value inner = Value::array();
    // The dictionary takes a handle to inner, so inner.size() later shows whether an append made
    // by another route reached this same array.
    Value dict(base::Dictionary{{"list", inner}});
    Value holder = dict;
    holder.set("added", "x");
    EXPECT_EQ(dict["added"], Value("x"));  // the same dictionary for both holders

    Value shallow = dict.copy();
    shallow.set("onlyInCopy", 1);
    EXPECT_FALSE(dict.contains("onlyInCopy"));
    shallow["list"].append(5);
    EXPECT_EQ(inner.size(), 1u);  // elements are shared by a shallow copy

    // The deep copy starts with its own list holding 5. Appending 6 brings that list to two
    // elements, and inner stays at one.
    Value deep = dict.deepCopy();
    deep["list"].append(6);
    EXPECT_EQ(inner.size(), 1u);
}

TEST(Value, LenientReadingsFollowThePlatform) {
    struct Case {
        Value v;
        bool b;
        long long i;
        double d;
    };
    // Numbers in text are read from the front after leading spaces, so "  42abc" gives 42 and a
    // text with no leading number gives 0. Truth is judged separately: "YES" is true although its
    // integer reading is 0. Fractions are cut towards zero, 2.7 to 2 and -3.5 to -3.
    const Case cases[] = {
        {Value(true), true, 1, 1},       {Value(0), false, 0, 0},          {Value(2.7), true, 2, 2.7},
        {Value("1"), true, 1, 1},        {Value("YES"), true, 0, 0},       {Value("true"), true, 0, 0},
        {Value("no"), false, 0, 0},      {Value("  42abc"), true, 42, 42}, {Value("0"), false, 0, 0},
        {Value("-3.5"), true, -3, -3.5}, {Value("007"), true, 7, 7},       {Value(), false, 0, 0},
        {Value::null(), false, 0, 0},    {Value::array(), false, 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.v.description());
        EXPECT_EQ(c.v.boolValue(), c.b);
        EXPECT_EQ(c.v.integerValue(), c.i);
        EXPECT_DOUBLE_EQ(c.v.doubleValue(), c.d);
    }
}

// These readers return an optional and do not convert between text and number. Within numbers they
// do convert: integer() cuts 2.9 to 2. A boolean is a kind of its own, so 1 does not pass for
// true.
TEST(Value, StrictReadersAnswerEmptyOnAnotherKind) {
    EXPECT_FALSE(Value(5).string().has_value());
    EXPECT_FALSE(Value("5").number().has_value());
    EXPECT_FALSE(Value::null().string().has_value());
    EXPECT_EQ(Value(5).number(), 5.0);
    EXPECT_EQ(Value(2.9).integer(), 2);
    EXPECT_EQ(Value(true).boolean(), true);
    EXPECT_FALSE(Value(1).boolean().has_value());
}

TEST(Value, EqualityIsDeepAndNumbersCompareByValue) {
    Value a = Value::parseJSON(R"({"a":[1,2,{"b":null}],"c":"x"})").value;
    // This is the same tree with its keys in another order and 2.0 in place of 2, so equality has
    // to look past both differences.
    Value b = Value::parseJSON(R"({"c":"x","a":[1,2.0,{"b":null}]})").value;
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a.isSameInstance(b));
    // Changing one leaf three levels down, from null to 0, must be enough to make the trees
    // differ.
    b["a"][2].set("b", 0);
    EXPECT_NE(a, b);
    EXPECT_NE(Value(true), Value(1));
}

TEST(Value, DescriptionIsDeterministicWithSortedKeys) {
    Value v = Value::parseJSON(R"({"z":1,"a":[true,null,"t\"q"],"m":{"y":2.5,"b":-1}})").value;
    // Keys are sorted at both levels: z, a, m comes out as a, m, z, and y, b as b, y. That makes
    // the text fit for comparing.
    EXPECT_EQ(v.description(), R"({"a": [true, <null>, "t\"q"], "m": {"b": -1, "y": 2.5}, "z": 1})");
}

TEST(Value, JsonRoundTripIsCompact) {
    // The keys are already in sorted order and there is no spacing, so the writer must give back
    // the same bytes. The line break stays an escape, while the accented letters and the slash are
    // written as they are.
    const char* text = R"({"a":[1,2.5,"x\ny",true,null],"b":{"c":"é/ø"}})";
    auto parsed = Value::parseJSON(text);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value.toJSON().value(), text);
}

TEST(Value, JsonWriterRefusesWhatJsonCannotCarry) {
    // A single element JSON has no form for makes the writer refuse the whole array; no partial
    // text comes back.
    EXPECT_FALSE(Value(base::Array{Value(base::Date(5))}).toJSON().has_value());
    EXPECT_FALSE(Value(base::Array{Value(base::Data{1, 2})}).toJSON().has_value());
    EXPECT_FALSE(Value(base::Array{Value(std::numeric_limits<double>::infinity())}).toJSON().has_value());
    EXPECT_FALSE(Value("fragment").isValidJSONObject());
    EXPECT_TRUE(Value::dictionary().isValidJSONObject());
}

TEST(Value, JsonParseFailuresAreErrorValues) {
    // The rows are empty input, an unclosed object, a trailing comma, a missing colon, a cut-off
    // literal, text after a finished value and an unknown escape. The null check on the error
    // comes before its code is read, since ASSERT leaves the lambda there.
    radio::test::forEachRow({"", "{", "[1,]", "{\"a\" 1}", "nul", "[1] x", "\"\\x\""}, [&](const char* bad) {
        auto r = Value::parseJSON(bad);
        EXPECT_FALSE(r.ok()) << bad;
        EXPECT_TRUE(r.value.isAbsent());
        ASSERT_NE(r.error, nullptr);
        EXPECT_EQ(r.error->code(), base::Error::kUnreadableDataCode);
    });
}

TEST(Value, DictionariesKeepKeysInOrderOnceEach) {
    // A JSON object keeps the last of a repeated key; an initialiser the first.
    auto parsed = Value::parseJSON(R"({"b":1,"a":2,"c":3,"a":4})");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value.keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(parsed.value["a"], Value(4));
    Value made(base::Dictionary{{"z", Value(1)}, {"m", Value(2)}, {"z", Value(3)}});
    EXPECT_EQ(made.keys(), (std::vector<std::string>{"m", "z"}));
    EXPECT_EQ(made["z"], Value(1));

    // Writers through any holder, in order, and copies that stay apart.
    Value shared = made;
    // The writes start from the keys m and z. Adding "a" in front, removing "m" and adding "zz" at
    // the end must leave a, z, zz, seen through the other holder.
    shared.set("a", "first");
    shared.remove("m");
    shared.set("zz", Value::array());
    EXPECT_EQ(made.keys(), (std::vector<std::string>{"a", "z", "zz"}));
    Value copy = made.copy();
    copy.set("a", "changed");
    EXPECT_EQ(made["a"], Value("first"));
    EXPECT_EQ(copy["a"], Value("changed"));
}

TEST(Value, JsonNestingIsBounded) {
    // The text is unclosed and so invalid at any depth limit. What counts is that parsing comes
    // back with an error and does not go down 100000 levels, while 100 closed levels still parse.
    std::string deep(100000, '[');
    auto r = Value::parseJSON(deep);
    EXPECT_FALSE(r.ok());
    std::string fine = std::string(100, '[') + std::string(100, ']');
    EXPECT_TRUE(Value::parseJSON(fine).ok());
}

// A reading keeps its texts and containers in shared blocks; whatever is
// taken out of the tree lives on when the tree and its neighbours are gone,
// on whichever thread the last holder lets go.
TEST(Value, PartsOfAParsedTreeOutliveTheTree) {
    std::string text = "[";
    for (int i = 0; i < 3000; ++i) {
        if (i) text += ",";
        // Each raw string ends at its own bracket and quote, so entry 7 comes out as
        // {"name":"entry number 7","inner":{"n":7}}.
        text += R"({"name":"entry number )" + std::to_string(i) + R"(","inner":{"n":)" + std::to_string(i) + "}}";
    }
    // The long text lands at index 3000, right after the entries 0 to 2999.
    text += R"(,{"long":")" + std::string(100000, 'x') + R"("}])";
    Value name, inner, longText;
    {
        // The parse result lives in this inner scope, so the tree's own handle is gone before the
        // parts are read below.
        auto parsed = Value::parseJSON(text);
        ASSERT_TRUE(parsed.ok());
        name = parsed.value[std::size_t{2999}]["name"];
        inner = parsed.value[std::size_t{7}]["inner"];
        longText = parsed.value[std::size_t{3000}]["long"];
    }
    EXPECT_EQ(name.string(), "entry number 2999");
    EXPECT_EQ(longText.string()->size(), 100000u);
    // The lambda takes inner over and reads it on another thread. The join makes sure that has
    // finished before the next part is let go.
    std::thread elsewhere([held = std::move(inner)] { EXPECT_EQ(held["n"].integer(), 7); });
    elsewhere.join();
    name = Value();
    EXPECT_EQ(longText.string()->front(), 'x');
}

TEST(Value, JsonNumbersKeepIntegersApartFromDoubles) {
    // The notation decides the kind: 1e2 is a double although its value is whole. The last number
    // is 2^64 - 1, above the signed limit of 2^63 - 1, and becomes a double instead of wrapping to
    // a negative integer.
    auto v = Value::parseJSON("[1, -7, 1.5, 1e2, 18446744073709551615]").value;
    EXPECT_TRUE(v[0].isInteger());
    EXPECT_TRUE(v[1].isInteger());
    EXPECT_TRUE(v[2].isDouble());
    EXPECT_TRUE(v[3].isDouble());
    EXPECT_TRUE(v[4].isDouble());  // beyond 64-bit signed
}

TEST(Value, PropertyListRoundTripKeepsEveryKind) {
    // The text needs XML escaping and the data holds a zero and high bytes. The two booleans must
    // come back as booleans, because equality keeps true apart from 1.
    Value v(base::Dictionary{
        {"text", Value("a < b & c")},
        {"int", Value(-12)},
        {"real", Value(0.25)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"date", Value(base::Date(1796209200))},
        {"data", Value(base::Data{0, 1, 2, 250, 255})},
        {"list", Value(base::Array{Value(1), Value("two"), Value::dictionary()})},
    });
    auto xml = v.toPropertyList();
    ASSERT_TRUE(xml.has_value());
    auto back = Value::parsePropertyList(*xml);
    ASSERT_TRUE(back.ok()) << back.error->description();
    EXPECT_EQ(back.value, v);
}

TEST(Value, PropertyListTextsReadBackExactlyAndWhatXmlCannotHoldIsRefused) {
    // Written as the platform's files write them: a carriage return as a reference.
    auto fixture = Value::parsePropertyList(radio::test::corpusFile("propertyList/line-breaks.plist"));
    ASSERT_TRUE(fixture.ok()) << fixture.error->description();
    EXPECT_EQ(fixture.value["k\r"].string(), "first\r\nsecond\rthird");
    EXPECT_EQ(fixture.value["lf"].string(), "one\ntwo");

    // Two of the keys differ by a carriage return alone, so losing it would fold them into one
    // entry.
    Value texts(base::Dictionary{{"k\r", Value("a\rb")}, {"k", Value("\r\n")}, {"\x01", Value("\x1f\x7f")}});
    auto xml = texts.toPropertyList();
    ASSERT_TRUE(xml);
    EXPECT_EQ(xml->find('\r'), std::string::npos) << "no bare carriage return for a reader to turn into a line feed";
    EXPECT_NE(xml->find("<key>k&#13;</key>"), std::string::npos) << *xml;
    auto back = Value::parsePropertyList(*xml);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value, texts);

    // The length is given because building from the bare literal would stop at the NUL and leave
    // just "a".
    const std::string nul("a\0b", 3);
    EXPECT_FALSE(Value(nul).toPropertyList()) << "XML has no form for NUL";
    EXPECT_FALSE(Value(base::Dictionary{{nul, Value(1)}}).toPropertyList());
}

TEST(Value, PropertyListDatesAreReadAndWrittenWithinTheYearsTheyCanHold) {
    auto yearMin = Value::parsePropertyList(radio::test::corpusFile("propertyList/date-year-min.plist"));
    EXPECT_FALSE(yearMin.ok()) << "the year -2147483648 is an error, not an overflow";
    auto far = Value::parsePropertyList(radio::test::corpusFile("propertyList/date-far.plist"));
    EXPECT_FALSE(far.ok()) << "the year 99999";

    // The upper edge is exact to the second: 253402300799 is still written and one second more is
    // refused. Infinite precision is not expected either, as 1796209200.75 is written without its
    // fraction.
    struct Case {
        double seconds;
        const char* written;  // none: refused
    } cases[] = {
        {1796209200, "2026-12-02T11:00:00Z"},
        {1796209200.75, "2026-12-02T11:00:00Z"},  // whole seconds, as the platform writes them
        {-1, "1969-12-31T23:59:59Z"},
        {base::Date::distantPast().timeIntervalSince1970(), "0000-12-30T00:00:00Z"},
        {base::Date::distantFuture().timeIntervalSince1970(), "4001-01-01T00:00:00Z"},
        {253402300799, "9999-12-31T23:59:59Z"},
        {-377705116800, "-9999-01-01T00:00:00Z"},
        {253402300800, nullptr},
        {1e20, nullptr},
        {-1e300, nullptr},
        {std::nan(""), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        auto xml = Value(base::Date(c.seconds)).toPropertyList();
        if (!c.written) {
            EXPECT_FALSE(xml);
            continue;
        }
        ASSERT_TRUE(xml);
        EXPECT_NE(xml->find(std::string("<date>") + c.written + "</date>"), std::string::npos) << *xml;
        auto back = Value::parsePropertyList(*xml);
        ASSERT_TRUE(back.ok()) << back.error->description();
        // The fraction was dropped downwards on writing, so the date read back equals the floor of
        // the original: 1796209200.75 returns as 1796209200.
        EXPECT_EQ(*back.value.date(), base::Date(std::floor(c.seconds)));
    }
}

TEST(Value, PropertyListRefusesNullAndReportsBrokenFiles) {
    EXPECT_FALSE(Value(base::Array{Value::null()}).toPropertyList().has_value());
    // The rows are plain text, an empty list, an integer without digits, a dictionary value with
    // no key before it and an unknown element.
    for (const char* bad : {"not xml", "<plist></plist>", "<plist><integer>x</integer></plist>",
                            "<plist><dict><string>no key</string></dict></plist>", "<plist><foo/></plist>"}) {
        auto r = Value::parsePropertyList(bad);
        EXPECT_FALSE(r.ok()) << bad;
    }
}
