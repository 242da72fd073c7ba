// Values of a parsed JSON text, read in place from the reading's block: they
// read as the same values built by hand would, writes through any holder are
// seen by every holder, and nothing keeps a text's block alive once no value
// of it is held.
#include "base/Value.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using base::Value;

namespace {

Value parse(const std::string& text) {
    auto parsed = Value::parseJSON(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.value;
}

// Sets a flag when it goes, to tell whether whatever held it went too.
class Witness : public base::Object {
public:
    explicit Witness(bool& gone) : gone_(gone) {}
    ~Witness() override { gone_ = true; }
    std::string className() const override { return "Witness"; }

private:
    bool& gone_;
};

}  // namespace

TEST(ParsedValue, ReadsAsTheSameValueBuiltByHand) {
    struct Case {
        const char* text;
        Value expected;
    };
    const std::vector<Case> cases = {
        {R"({"b":1,"a":2})", Value(base::Dictionary{{"a", 2}, {"b", 1}})},
        // Of a key given twice the last stays, wherever the two lie.
        {R"({"k":1,"a":0,"k":2})", Value(base::Dictionary{{"a", 0}, {"k", 2}})},
        {R"([[],{},"",[[1]]])",
         Value(base::Array{Value::array(), Value::dictionary(), Value(""), Value(base::Array{Value(base::Array{1})})})},
        {R"({"é":"ø","":null,"n":-1.5,"t":true})",
         Value(base::Dictionary{{"", Value::null()}, {"n", -1.5}, {"t", true}, {"é", "ø"}})},
        {R"("only a text")", Value("only a text")},
    };
    radio::test::forEachRow(cases, [](const Case& c) {
        SCOPED_TRACE(c.text);
        Value v = parse(c.text);
        EXPECT_EQ(v, c.expected);
        EXPECT_EQ(c.expected, v);
        EXPECT_EQ(v.description(), c.expected.description());
        EXPECT_EQ(v.toJSON(), c.expected.toJSON());
        EXPECT_EQ(v.deepCopy(), c.expected);
        EXPECT_EQ(v.copy(), c.expected);
        EXPECT_EQ(v.keys(), c.expected.keys());
    });
}

TEST(ParsedValue, AnObjectWithManyKeysOutOfOrderIsSortedAndFound) {
    std::string text = "{";
    for (int i = 99; i >= 0; --i) text += "\"key" + std::to_string(i) + "\":" + std::to_string(i) + (i ? "," : "");
    text += ",\"key7\":\"again\"}";
    Value v = parse(text);
    ASSERT_EQ(v.size(), 100u);
    EXPECT_EQ(v["key0"], Value(0));
    EXPECT_EQ(v["key99"], Value(99));
    EXPECT_EQ(v["key7"], Value("again"));
    EXPECT_FALSE(v.contains("key100"));
    auto keys = v.keys();
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

// The reader remembers which key came after which last time; a key of the
// same length that differs from the remembered one in its first, a middle
// or its last character is another key, whatever the length.
TEST(ParsedValue, KeysThatDifferFromTheRememberedOneInOneCharacterAreToldApart) {
    for (std::size_t size : {1, 2, 3, 7, 8, 9, 15, 16, 17, 24}) {
        SCOPED_TRACE(size);
        const std::string key(size, 'k');
        std::vector<std::string> variants = {key};
        for (std::size_t at : {std::size_t{0}, size / 2, size - 1}) {
            std::string variant = key;
            variant[at] = 'q';
            variants.push_back(variant);
        }
        std::string list;
        for (std::size_t i = 0; i < variants.size(); ++i)
            list += (i ? "," : "") + std::string(R"({"a":0,")") + variants[i] + "\":" + std::to_string(i) + "}";
        // One of them first in the text as well.
        const Value v = parse("{\"" + variants[1] + "\":-1,\"list\":[" + list + "]}");
        EXPECT_EQ(v[variants[1]], Value(-1));
        for (std::size_t i = 0; i < variants.size(); ++i) {
            const Value object = v["list"][i];
            EXPECT_EQ(object.size(), 2u);
            EXPECT_EQ(object[variants[i]], Value(static_cast<long long>(i))) << variants[i];
        }
    }
}

TEST(ParsedValue, AWriteThroughAnyHolderIsSeenByEveryHolder) {
    Value root = parse(R"({"list":[1,{"x":"a"}],"other":{"y":2}})");
    Value list = root["list"];  // taken before any write
    Value inner = root["list"][1];
    EXPECT_TRUE(list.isSameInstance(root["list"]));

    root["list"].append(3);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(root["list"][2], Value(3));
    inner.set("x", "b");
    EXPECT_EQ(root["list"][1]["x"], Value("b"));
    EXPECT_EQ(list[1]["x"], Value("b"));
    EXPECT_TRUE(list.isSameInstance(root["list"]));
    EXPECT_TRUE(root["list"].arrayRef() == list.arrayRef());

    // The rest of the text is untouched and still read in place.
    EXPECT_TRUE(root["other"].isParsedInPlace());
    EXPECT_FALSE(list.isParsedInPlace());
    root.remove("other");
    EXPECT_FALSE(root.contains("other"));
    EXPECT_EQ(root.toJSON(), R"({"list":[1,{"x":"b"},3]})");
}

TEST(ParsedValue, ValuesOfTheTextWrittenBackIntoItKeepNothingAlive) {
    bool gone = false;
    {
        Value root = parse(R"({"a":{"t":"text"},"b":[{"c":1}],"d":{}})");
        Value b = root["b"];
        // A text, a container and an ordinary container holding both, all
        // from the same reading, written into it.
        root["d"].set("t", root["a"]["t"]);
        root["d"].set("b", b);
        Value wrapper = Value::dictionary();
        wrapper.set("t", root["a"]["t"]);
        wrapper.set("c", root["b"][0]);
        root["a"].set("wrapper", wrapper);
        root["a"].set("witness", Value(std::make_shared<Witness>(gone)));
        EXPECT_EQ(root["d"]["t"], Value("text"));
        EXPECT_TRUE(root["d"]["b"].isSameInstance(b));
        EXPECT_EQ(root["a"]["wrapper"]["c"]["c"], Value(1));
    }
    EXPECT_TRUE(gone);
}

TEST(ParsedValue, AWrittenContainerHeldOnItsOwnOutlivesTheText) {
    std::shared_ptr<base::Dictionary> kept;
    {
        Value root = parse(R"({"a":{"nested":{"x":[1,2]},"t":"kept text"}})");
        kept = root["a"].dictionaryRef();
        root["a"]["nested"].set("y", 5);  // written inside, and held by nothing but the text
    }
    ASSERT_NE(kept, nullptr);
    Value a(kept);
    EXPECT_EQ(a["t"], Value("kept text"));
    EXPECT_EQ(a["nested"]["x"][1], Value(2));
    EXPECT_EQ(a["nested"]["y"], Value(5));
    a["nested"]["x"].append(3);
    EXPECT_EQ(a["nested"]["x"].size(), 3u);
}

TEST(ParsedValue, ThreadsReadOneTextAtOnce) {
    std::string text = "[";
    for (int i = 0; i < 200; ++i) text += std::string(i ? "," : "") + R"({"id":")" + std::to_string(i) + R"(","n":[1,2,3]})";
    text += "]";
    Value v = parse(text);
    std::vector<std::thread> readers;
    std::vector<int> sums(4, 0);
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            for (std::size_t i = 0; i < v.size(); ++i) {
                Value element = v[i];
                sums[t] += static_cast<int>(element["n"][2].integerValue()) + (element["id"].string() ? 1 : 0);
            }
        });
    for (auto& r : readers) r.join();
    for (int sum : sums) EXPECT_EQ(sum, 800);
}

// A thread's parser keeps its buffers after a big text and hands their
// pages back; big and small texts, and failures among them, read alike.
TEST(ParsedValue, BigAndSmallTextsAndFailuresAmongThemReadAlike) {
    std::string big = "[";
    for (int i = 0; i < 60000; ++i) big += std::string(i ? "," : "") + R"({"id":")" + std::to_string(i) + R"(","n":)" + std::to_string(i) + "}";
    big += "]";
    ASSERT_GT(big.size(), 1u << 20);
    const std::string broken = big.substr(0, big.size() - 1);  // the array never closes
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Value first = parse(big);
        ASSERT_EQ(first.size(), 60000u);
        EXPECT_FALSE(Value::parseJSON(broken).ok());
        Value again = parse(big);
        EXPECT_EQ(again[59999]["id"], Value("59999"));
        EXPECT_EQ(again, first);
        EXPECT_EQ(parse(R"({"small":[1]})")["small"][0], Value(1));
    }
}

// A raw NUL byte is refused wherever it lies, also where the number reader
// would stop at it, and also in a text with an integer beyond 64 bits.
TEST(ParsedValue, ARawNulByteIsRefusedWhereverItLies) {
    using namespace std::string_literals;
    const std::vector<std::string> texts = {
        "\0"s, "\0[]"s, "[]\0"s, "[\0]"s, "[1\0]"s, "[1,\0 2]"s, "{\"a\0\":1}"s, "[\"a\0b\"]"s, "{\"a\":tr\0ue}"s,
        "[true\0]"s, "[null\0]"s, "[-\0 1]"s, "[1.5\0]"s, "\"a\"\0"s, "1\0"s, "[123456789012345678901234567890\0]"s,
        "[123456789012345678901234567890,\"\0\"]"s,
    };
    for (const auto& literal : texts) {
        SCOPED_TRACE(::testing::PrintToString(literal));
        EXPECT_FALSE(Value::parseJSON(literal).ok());
    }
}

// Texts of every short length, next to each other and at the end of the
// answer, read back as they were written.
TEST(ParsedValue, TextsOfEveryShortLengthReadBackWhole) {
    std::vector<std::string> written;
    std::string text = "[";
    for (std::size_t size = 0; size <= 70; ++size) {
        std::string t;
        for (std::size_t i = 0; i < size; ++i) t += static_cast<char>('a' + (size + i) % 26);
        text += (size ? "," : "") + ("\"" + t + "\"");
        written.push_back(t);
    }
    for (std::size_t size = 70; size-- > 0;) {
        text += ",\"" + written[size] + "\"";
        written.push_back(written[size]);
    }
    text += "]";
    const Value v = parse(text);
    ASSERT_EQ(v.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) EXPECT_EQ(v[i], Value(written[i])) << i;
    EXPECT_EQ(parse("\"x\"").string(), std::optional<std::string>("x"));
    EXPECT_EQ(parse("{\"k\":\"" + std::string(31, 'y') + "\"}")["k"], Value(std::string(31, 'y')));
}
