/*
 * Checks two promises of the podcast record: the four values given at construction come back
 * unchanged, and the media element it builds takes the title while the other fields read here stay
 * unset. Each test builds its own records, so neither depends on the other.
 */
#include "playback/PodcastPlaybackObject.h"

#include "core/MediaElementDO.h"

#include "support/RadioTest.h"

#include <type_traits>

namespace radio {
namespace {

class PodcastPlaybackObjectTest : public test::RadioTest {};

TEST_F(PodcastPlaybackObjectTest, KeepsItsFieldsAsGiven) {
    // Wrapping the empty text in std::string gives an optional that holds a value. Passing
    // std::nullopt, as for ep-8 below, gives one without.
    PodcastPlaybackObject episode("ep-7", "http://127.0.0.1/podcast/ep-7.mp3", "Sju", std::string(""));
    EXPECT_EQ(episode.podcastEpisodeId(), "ep-7");
    EXPECT_EQ(episode.mediaLink(), "http://127.0.0.1/podcast/ep-7.mp3");
    EXPECT_EQ(episode.title(), "Sju");
    EXPECT_EQ(episode.imageURLString(), "");  // empty, not absent
    auto older = PodcastPlaybackObject::initWithPodcastId("ep-8", "file:///tmp/ep-8.mp3", "Åtte", std::nullopt);
    EXPECT_EQ(older->imageURLString(), std::nullopt);
    EXPECT_EQ(older->className(), "PodcastPlaybackObject");
    static_assert(!std::is_default_constructible_v<PodcastPlaybackObject>);
}

TEST_F(PodcastPlaybackObjectTest, TheMockMediaElementCarriesOnlyTheTitle) {
    PodcastPlaybackObject episode("ep-7", "http://127.0.0.1/podcast/ep-7.mp3", "Sju",
                                  std::string("http://127.0.0.1/images/ep-7.png"));
    auto first = episode.mockMediaElement();
    auto second = episode.mockMediaElement();
    ASSERT_NE(first, nullptr);
    // Pointers are compared here: two calls must give two objects, so a cached element would fail
    // although its title is right.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->title(), "Sju");
    EXPECT_EQ(second->title(), "Sju");
    EXPECT_EQ(first->elementId(), std::nullopt);
    EXPECT_EQ(first->mediaUrl(), std::nullopt);
    EXPECT_EQ(first->duration(), std::nullopt);
    EXPECT_EQ(first->images(), nullptr);
    EXPECT_EQ(first->scoresStatistics(), nullptr);
    EXPECT_EQ(first->mediaAnalytics(), nullptr);
    // Made by the plain record initialiser: no index point is added.
    EXPECT_TRUE(first->shortIndexPoints().empty());
    EXPECT_EQ(first->baseDictionary()["title"].string(), "Sju");
}

}  // namespace
}  // namespace radio
