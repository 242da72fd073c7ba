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

}  // namespace
