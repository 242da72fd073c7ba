#include "net/URL.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

namespace {

TEST(URLTest, ReferencesResolveAsPlaylistsUseThem) {
    auto base = net::URL::parse("http://127.0.0.1:8080/live/yox1/master.m3u8?b=0-100");
    ASSERT_TRUE(base);
    struct Case {
        const char* reference;
        const char* expected;
    } cases[] = {
        {"low/index.m3u8", "http://127.0.0.1:8080/live/yox1/low/index.m3u8"},
        {"../yox2/seg1.aac", "http://127.0.0.1:8080/live/yox2/seg1.aac"},
        {"/abs/seg.ts", "http://127.0.0.1:8080/abs/seg.ts"},
        {"https://cdn.example/a.ts", "https://cdn.example/a.ts"},
        {"seg.ts?x=1", "http://127.0.0.1:8080/live/yox1/seg.ts?x=1"},
    };
    radio::test::forEachRow(cases, [&](const auto& c) {
        auto r = base->resolving(c.reference);
        ASSERT_TRUE(r) << c.reference;
        EXPECT_EQ(r->absoluteString(), c.expected);
    });
    EXPECT_EQ(base->scheme(), "http");
    EXPECT_EQ(base->host(), "127.0.0.1");
    EXPECT_EQ(base->query(), "b=0-100");
    EXPECT_FALSE(net::URL::parse("not a url"));
    EXPECT_FALSE(net::URL::parse(""));
}

TEST(URLTest, FileURLsRoundTripTheirPath) {
    auto url = net::URL::fileURLWithPath("/tmp/a folder/æ.mp3");
    ASSERT_TRUE(url);
    EXPECT_TRUE(url->isFileURL());
    EXPECT_EQ(url->filePath(), "/tmp/a folder/æ.mp3");
    auto parsed = net::URL::parse(url->absoluteString());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->filePath(), "/tmp/a folder/æ.mp3");
    EXPECT_FALSE(net::URL::fileURLWithPath("relative/path"));
    EXPECT_EQ(net::URL::parse("http://h/x")->filePath(), "");
}

TEST(URLTest, AbsoluteURLsAreNormalisedOrRefused) {
    struct Case {
        const char* text;
        const char* expected;  // null: refused
    } cases[] = {
        {"HTTP://Host.Example:0080/a/./b/../c?q=1#top", "http://Host.Example:80/a/c?q=1#top"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/"},
        {"https://h/x?", "https://h/x?"},
        {"yoxradio://live/yox1", "yoxradio://live/yox1"},
        {"http://user:pw@h/x", "http://user:pw@h/x"},
        {"http://[::1]:8080/x", "http://[::1]:8080/x"},
        {"http:/h/x", "http://h/x"},
        {"file:///tmp/x.mp3", "file:///tmp/x.mp3"},
        {"file://localhost/tmp/x.mp3", "file:///tmp/x.mp3"},
        {"file:/tmp/x.mp3", "file:///tmp/x.mp3"},
        {"file://elsewhere/tmp/x.mp3", nullptr},
        {"http://h/a b", nullptr},
        {"http://h/\x01", nullptr},
        {"http://", nullptr},
        {"http://h:99999/", nullptr},
        {"http://h:8o/", nullptr},
        {"http://h<x>/", nullptr},
        {"http://[::1/", nullptr},
        {"javascript:alert(1)", nullptr},
        {"//h/x", nullptr},
        {"1http://h/", nullptr},
    };
    radio::test::forEachRow(cases, [](const Case& c) {
        auto url = net::URL::parse(c.text);
        if (!c.expected) {
            EXPECT_FALSE(url) << url->absoluteString();
            return;
        }
        ASSERT_TRUE(url);
        EXPECT_EQ(url->absoluteString(), c.expected);
    });
    auto parts = net::URL::parse("HTTPS://user@Host:443/p%20q?a=1&b=2#f");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->scheme(), "https");
    EXPECT_EQ(parts->host(), "Host");
    EXPECT_EQ(parts->path(), "/p%20q");
    EXPECT_EQ(parts->query(), "a=1&b=2");
}

TEST(URLTest, RelativeReferencesResolveByTheStandardsRules) {
    auto base = net::URL::parse("http://h/a/b/c?q#f");
    ASSERT_TRUE(base);
    struct Case {
        const char* reference;
        const char* expected;
    } cases[] = {
        {"g", "http://h/a/b/g"},       {"./g", "http://h/a/b/g"},       {"g/", "http://h/a/b/g/"},
        {"?y", "http://h/a/b/c?y"},    {"#s", "http://h/a/b/c?q#s"},     {"", "http://h/a/b/c?q"},
        {"..", "http://h/a/"},         {"../../../../g", "http://h/g"}, {"//other/x", "http://other/x"},
        {"/./g/../x", "http://h/x"},   {"g?y#s", "http://h/a/b/g?y#s"},
    };
    radio::test::forEachRow(cases, [&](const Case& c) {
        auto r = base->resolving(c.reference);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->absoluteString(), c.expected);
    });
    EXPECT_FALSE(base->resolving("a b"));
}

TEST(URLTest, AFilePathKeepsEveryCharacterThatWouldEndOrEscapeIt) {
    const std::string path = "/tmp/50% off #2?.mp3";
    auto url = net::URL::fileURLWithPath(path);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "file:///tmp/50%25%20off%20%232%3f.mp3");
    EXPECT_EQ(url->filePath(), path);
    EXPECT_EQ(net::URL::parse(url->absoluteString())->filePath(), path);
}

}  // namespace
