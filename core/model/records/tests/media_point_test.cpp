// A media point: its members in the object of the trigger or test that holds it, its range check,
// and how a sample of a video's playback measures against it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "json/record.h"
#include "json/testing/record_test_support.h"
#include "json/write.h"
#include "model/records/automation/media_point.h"

namespace tandra {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// A media_reached body's shape: its own member, then the point spread beside it.
struct Body {
    std::string source;
    MediaPoint point;
    friend bool operator==(const Body&, const Body&) = default;
};
constexpr auto describe(json::As<Body>) {
    return json::record("Body", json::required("source", &Body::source),
                        json::spread(&Body::point));
}

struct PointCase {
    std::string_view input;
    std::string_view from_text;
    std::string_view from_value = {};  // empty: the text's outcome without its position
};

void expect_body_cases(std::span<const PointCase> cases) {
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(json::testing::text_outcome<Body>(c.input), c.from_text);
        EXPECT_EQ(json::testing::value_outcome<Body>(c.input),
                  c.from_value.empty() ? json::testing::without_position(c.from_text)
                                       : std::string(c.from_value));
    }
}

TEST(MediaPoint, ReadsFromTheMembersItsOwnerLeaves) {
    static const PointCase cases[] = {
        {R"({"source": "v", "point": "seconds_left", "seconds": 5})",
         R"(ok {"source":"v","point":"seconds_left","seconds":5.0})"},
        {R"({"percent": 12.5, "other": null, "point": "percent", "source": "v"})",
         R"(ok {"source":"v","point":"percent","percent":12.5})"},
        {R"({"source": "v", "point": "finished", "percent": 50})",
         R"(ok {"source":"v","point":"finished"})"},
        {R"({"source": "v", "point": 1, "seconds": -3})",
         R"(ok {"source":"v","point":"seconds_left","seconds":-3.0})"},
        {R"({"source": "v", "point": 0, "percent": 150})",
         R"(ok {"source":"v","point":"percent","percent":150.0})"},
        {R"({"source": "v", "point": 2})", R"(ok {"source":"v","point":"finished"})"},
        {R"({"source": "v", "point": "seconds_left", "seconds_left": 5})",
         "missing field `seconds` at line 1 column 59"},
        {R"({"source": "v", "point": "percent"})", "missing field `percent` at line 1 column 35"},
        {R"({"source": "v"})", "missing field `point` at line 1 column 15"},
        {R"({"source": "v", "point": "half"})",
         "unknown variant `half`, expected one of `percent`, `seconds_left`, `finished` at line 1 "
         "column 32"},
        {R"({"source": "v", "point": 3})",
         "invalid value: integer `3`, expected variant index 0 <= i < 3 at line 1 column 27"},
        {R"({"source": "v", "point": "percent", "percent": null})",
         "invalid type: null, expected f64 at line 1 column 52"},
        {R"({"source": "v", "point": "percent", "percent": "50"})",
         "invalid type: string \"50\", expected f64 at line 1 column 52"},
        {R"({"source": "v", "point": "percent", "percent": 1, "percent": 2})",
         "duplicate field `percent` at line 1 column 63",
         R"(ok {"source":"v","point":"percent","percent":2.0})"},
        {R"({"source": "v", "point": "finished", "point": "percent", "percent": 2})",
         "duplicate field `point` at line 1 column 70",
         R"(ok {"source":"v","point":"percent","percent":2.0})"},
    };
    expect_body_cases(cases);
}

TEST(MediaPoint, EveryVariantRoundTrips) {
    for (const MediaPoint& p : {MediaPoint{MediaPercent{40}}, MediaPoint{MediaSecondsLeft{0.25}},
                                MediaPoint{MediaFinished{}}}) {
        json::testing::expect_round_trips(Body{"v", p});
    }
    auto doc = json::to_document(Body{"v", MediaSecondsLeft{5}});
    ASSERT_TRUE(doc);
    EXPECT_EQ(json::to_compact_text(*doc),
              R"({"point":"seconds_left","seconds":5.0,"source":"v"})");
}

TEST(MediaPoint, ProblemNamesTheOffendingNumberInPlainDecimals) {
    const std::pair<MediaPoint, std::optional<std::string>> cases[] = {
        {MediaPercent{150}, "a video can be waited for at 0 to 100% (not 150)"},
        {MediaPercent{-0.5}, "a video can be waited for at 0 to 100% (not -0.5)"},
        {MediaPercent{nan}, "a video can be waited for at 0 to 100% (not NaN)"},
        {MediaPercent{inf}, "a video can be waited for at 0 to 100% (not inf)"},
        {MediaPercent{1e300},
         "a video can be waited for at 0 to 100% (not 1" + std::string(300, '0') + ")"},
        {MediaPercent{100.000001}, "a video can be waited for at 0 to 100% (not 100.000001)"},
        {MediaPercent{100}, std::nullopt},
        {MediaPercent{0}, std::nullopt},
        {MediaPercent{-0.0}, std::nullopt},
        {MediaSecondsLeft{90000}, "seconds left is 0 to 86400 (not 90000)"},
        {MediaSecondsLeft{-inf}, "seconds left is 0 to 86400 (not -inf)"},
        {MediaSecondsLeft{-3}, "seconds left is 0 to 86400 (not -3)"},
        {MediaSecondsLeft{86400}, std::nullopt},
        {MediaSecondsLeft{12.5}, std::nullopt},
        {MediaFinished{}, std::nullopt},
    };
    for (const auto& [point, problem] : cases) {
        EXPECT_EQ(media_point_problem(point), problem);
    }
    EXPECT_EQ(plain_decimal(5e-324), "0." + std::string(323, '0') + "5");
    EXPECT_EQ(plain_decimal(0.1), "0.1");
    EXPECT_EQ(plain_decimal(-1.5e-7), "-0.00000015");
    EXPECT_EQ(plain_decimal(123456.789), "123456.789");
    EXPECT_EQ(plain_decimal(1e21), "1000000000000000000000");
    EXPECT_EQ(plain_decimal(0), "0");
}

MediaSample playing_sample(double length, double position, double speed) {
    MediaSample s;
    s.length = length;
    s.position = position;
    s.speed = speed;
    s.playing = true;
    s.on_air = true;
    return s;
}

TEST(MediaPoint, ReachedAndSampledAgainstAPlayingVideo) {
    MediaSample s = playing_sample(10, 4, 2);
    s.passes = 3;
    EXPECT_TRUE(media_point_reached(MediaPercent{40}, s));  // 4 + 0.000001 >= 4
    EXPECT_FALSE(media_point_reached(MediaPercent{41}, s));
    EXPECT_TRUE(media_point_reached(MediaSecondsLeft{3}, s));  // (10 - 4) / 2 = 3
    EXPECT_FALSE(media_point_reached(MediaSecondsLeft{2.99}, s));
    EXPECT_TRUE(media_point_reached(MediaFinished{}, s));
    EXPECT_EQ(media_point_sampled(MediaPercent{1}, s), 40.0);
    EXPECT_EQ(media_point_sampled(MediaSecondsLeft{1}, s), 3.0);
    EXPECT_EQ(media_point_sampled(MediaFinished{}, s), 3.4);

    s.passes = 0;
    EXPECT_FALSE(media_point_reached(MediaFinished{}, s));
    EXPECT_EQ(media_point_sampled(MediaFinished{}, s), 0.4);
}

TEST(MediaPoint, AnEndedVideoOnAirHasReachedEveryPoint) {
    MediaSample s = playing_sample(10, 2, 1);
    s.ended = true;
    s.playing = false;
    for (const MediaPoint& p : {MediaPoint{MediaPercent{100}}, MediaPoint{MediaSecondsLeft{0}},
                                MediaPoint{MediaFinished{}}}) {
        EXPECT_TRUE(media_point_reached(p, s));
    }
    // Ended counts as played through to the end.
    EXPECT_EQ(media_point_sampled(MediaPercent{1}, s), 100.0);
    EXPECT_EQ(media_point_sampled(MediaSecondsLeft{1}, s), 0.0);

    s.on_air = false;
    for (const MediaPoint& p : {MediaPoint{MediaPercent{0}}, MediaPoint{MediaFinished{}}}) {
        EXPECT_FALSE(media_point_reached(p, s));
    }
}

TEST(MediaPoint, NothingIsReachedOrSampledWithoutAUsableLength) {
    for (std::optional<double> length :
         {std::optional<double>{}, std::optional(0.0), std::optional(-1.0), std::optional(nan),
          std::optional(inf)}) {
        MediaSample s = playing_sample(1, 0, 1);
        s.length = length;
        s.ended = true;
        EXPECT_FALSE(media_point_reached(MediaPercent{0}, s));
        EXPECT_FALSE(media_point_reached(MediaFinished{}, s));
        EXPECT_EQ(media_point_sampled(MediaPercent{0}, s), std::nullopt);
    }
}

TEST(MediaPoint, APausedVideoReachesNothingUntilItEnds) {
    MediaSample s = playing_sample(10, 10, 1);
    s.playing = false;
    s.passes = 5;
    EXPECT_FALSE(media_point_reached(MediaPercent{0}, s));
    EXPECT_FALSE(media_point_reached(MediaFinished{}, s));
    EXPECT_EQ(media_point_sampled(MediaPercent{0}, s), 100.0);
}

TEST(MediaPoint, AnUnusableSpeedCountsAsNormalSpeed) {
    for (double speed : {0.0, -2.0, nan, inf}) {
        SCOPED_TRACE(speed);
        const MediaSample s = playing_sample(10, 4, speed);
        EXPECT_EQ(media_point_sampled(MediaSecondsLeft{0}, s), 6.0);
        EXPECT_TRUE(media_point_reached(MediaSecondsLeft{6}, s));
        EXPECT_FALSE(media_point_reached(MediaSecondsLeft{5.9}, s));
    }
}

TEST(MediaPoint, PositionIsUsedAsGivenWhenReachingButLimitedWhenSampled) {
    const MediaSample past_end = playing_sample(10, 12, 1);
    EXPECT_EQ(media_point_sampled(MediaPercent{0}, past_end), 100.0);
    EXPECT_EQ(media_point_sampled(MediaSecondsLeft{0}, past_end), 0.0);
    EXPECT_TRUE(media_point_reached(MediaSecondsLeft{0}, past_end));  // 0 >= -2

    const MediaSample unknown_position = playing_sample(10, nan, 1);
    EXPECT_EQ(media_point_sampled(MediaPercent{0}, unknown_position), 100.0);
    EXPECT_FALSE(media_point_reached(MediaPercent{0}, unknown_position));
}

}  // namespace
}  // namespace tandra
