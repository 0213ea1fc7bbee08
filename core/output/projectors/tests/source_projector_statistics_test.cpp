// A source projector's two statistics sets: the age of each source picture the pump drew, and
// of each source picture the main preview's ticks had; each picture counts once per set.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <vector>

#include "output/projectors/projector_registry.h"

namespace tandra {
namespace {

using Steady = std::chrono::steady_clock;
using std::chrono::milliseconds;

const Uuid camera = parse_uuid_opt("0192f3a0-7a5e-7000-8000-0000000000c1").value();
const Uuid other = parse_uuid_opt("0192f3a0-7a5e-7000-8000-0000000000c2").value();

struct SourceRig {
    ProjectorRegistry registry;
    uint32_t id = registry.open(ProjectorKind::source, camera, nullptr, nullptr);

    SourceRig() { registry.resize(id, 4, 2); }

    // The pump drew picture `sequence` of the source, which arrived at `arrival`, at 4 x 2.
    bool pump_drew(uint64_t sequence, PictureArrival arrival) {
        return registry.store_picture(id, 4, 2, std::vector<uint8_t>(32), 1, std::pair{4u, 2u},
                                      {1, 0, {}, SourcePictureDrawn{sequence, 4, 2}, arrival});
    }
    TimingStat pump() { return registry.entry(id)->latency; }
    TimingStat main_preview() { return registry.entry(id)->main_preview; }
};

TEST(SourceProjectorStatistics, ThePumpCountsEachSourcePictureOnceByItsAgeWhenShown) {
    SourceRig rig;
    EXPECT_NE(
        rig.registry.stats(rig.id).find(R"("latency":{"frames":0,"max_ms":0.0,"mean_ms":null})"),
        std::string::npos)
        << "zero when opened";

    const auto ten_seconds_ago = Steady::now() - std::chrono::seconds(10);
    ASSERT_TRUE(rig.pump_drew(1, ten_seconds_ago));
    EXPECT_EQ(rig.pump().samples, 1u);
    EXPECT_GE(rig.pump().max_us, 10'000'000u) << "the picture's age, not the drawing's time";
    EXPECT_EQ(rig.pump().sum_us, rig.pump().max_us);
    EXPECT_EQ(rig.registry.entry(rig.id)->last_source_picture, (SourcePictureDrawn{1, 4, 2}));

    // The same picture drawn again (a surface came, say) and one with no arrival count nothing.
    ASSERT_TRUE(rig.pump_drew(1, ten_seconds_ago));
    ASSERT_TRUE(rig.pump_drew(2, std::nullopt));
    EXPECT_EQ(rig.pump().samples, 1u);
    EXPECT_EQ(rig.registry.entry(rig.id)->last_source_picture, (SourcePictureDrawn{2, 4, 2}));

    // A picture stamped in the future is 0 old.
    const uint64_t before = rig.pump().sum_us;
    ASSERT_TRUE(rig.pump_drew(3, Steady::now() + std::chrono::hours(1)));
    EXPECT_EQ(rig.pump().samples, 2u);
    EXPECT_EQ(rig.pump().sum_us, before);

    // What the window shows is forgotten with a new size or surface; the figures stay.
    rig.registry.resize(rig.id, 8, 4);
    EXPECT_EQ(rig.registry.entry(rig.id)->last_source_picture, std::nullopt);
    rig.registry.resize(rig.id, 4, 2);
    ASSERT_TRUE(rig.pump_drew(3, std::nullopt));
    rig.registry.forget_surface(rig.id);
    EXPECT_EQ(rig.registry.entry(rig.id)->last_source_picture, std::nullopt);
    EXPECT_EQ(rig.pump().samples, 2u);
    const std::string stats = rig.registry.stats(rig.id);
    EXPECT_NE(stats.find(R"("latency":{"frames":2,"max_ms":)"), std::string::npos) << stats;
    EXPECT_NE(stats.find(R"("main_preview":{"frames":0,)"), std::string::npos) << stats;
}

TEST(SourceProjectorStatistics, TheMainPreviewCountsTheNewestPictureOfEachTickOnce) {
    SourceRig rig;
    const uint32_t scene = rig.registry.open(ProjectorKind::scene, other, nullptr, nullptr);
    const uint32_t hidden = rig.registry.open(ProjectorKind::source, other, nullptr, nullptr);
    const Steady::time_point t0 = Steady::now();
    std::map<Uuid, PictureArrival> arrivals;
    const auto arrival = [&](const Uuid& source) {
        const auto found = arrivals.find(source);
        return found == arrivals.end() ? PictureArrival{} : found->second;
    };
    struct Tick {
        const char* what;
        PictureArrival camera_arrival;
        Steady::time_point now;
        uint64_t samples;
        uint64_t sum_us;
        uint64_t max_us;
    };
    const Tick ticks[] = {
        {"no picture yet", std::nullopt, t0, 0, 0, 0},
        {"a picture 5 ms old", t0, t0 + milliseconds(5), 1, 5000, 5000},
        {"the same picture a tick later", t0, t0 + milliseconds(38), 1, 5000, 5000},
        // Two pictures came between these ticks: only the later one counts.
        {"the later of two pictures, 2 ms old", t0 + milliseconds(60), t0 + milliseconds(62), 2,
         7000, 5000},
        {"an older picture than one counted", t0 + milliseconds(40), t0 + milliseconds(90), 2, 7000,
         5000},
        {"a picture from the future", t0 + milliseconds(200), t0 + milliseconds(100), 3, 7000,
         5000},
        {"a picture 20 ms old", t0 + milliseconds(280), t0 + milliseconds(300), 4, 27000, 20000},
    };
    for (const Tick& tick : ticks) {
        SCOPED_TRACE(tick.what);
        arrivals[camera] = tick.camera_arrival;
        rig.registry.note_main_preview_latency(arrival, tick.now);
        EXPECT_EQ(rig.main_preview().samples, tick.samples);
        EXPECT_EQ(rig.main_preview().sum_us, tick.sum_us);
        EXPECT_EQ(rig.main_preview().max_us, tick.max_us);
        EXPECT_EQ(rig.pump().samples, 0u) << "the pump's set is its own";
    }
    EXPECT_NE(rig.registry.stats(rig.id).find(
                  R"("main_preview":{"frames":4,"max_ms":20.0,"mean_ms":6.75})"),
              std::string::npos)
        << rig.registry.stats(rig.id);

    // A source projector counts whether shown or not; other kinds never.
    arrivals[other] = t0;
    rig.registry.note_main_preview_latency(arrival, t0 + milliseconds(1));
    EXPECT_EQ(rig.registry.entry(hidden)->main_preview.samples, 1u);
    EXPECT_EQ(rig.registry.entry(scene)->main_preview.samples, 0u);
}

TEST(SourceProjectorRequests, OnlyShownSourceProjectorsGiveThePumpWork) {
    ProjectorRegistry registry;
    EXPECT_FALSE(registry.has_source_work());
    const uint32_t program = registry.open(ProjectorKind::program, std::nullopt, nullptr, nullptr);
    registry.resize(program, 4, 2);
    const uint32_t source = registry.open(ProjectorKind::source, camera, nullptr, nullptr);
    EXPECT_FALSE(registry.has_source_work()) << "0 x 0 until the window has a size";
    registry.resize(source, 4, 0);
    EXPECT_TRUE(registry.source_requests().empty());
    registry.resize(source, 4, 2);
    ASSERT_TRUE(registry.has_source_work());
    ASSERT_TRUE(registry.store_picture(source, 4, 2, std::vector<uint8_t>(32), 1, std::pair{4u, 2u},
                                       {1, 0, {}, SourcePictureDrawn{7, 4, 2}, std::nullopt}));
    EXPECT_EQ(
        registry.source_requests(),
        (std::vector<SourceProjectorRequest>{{source, camera, 4, 2, SourcePictureDrawn{7, 4, 2}}}));
    registry.mark_gone(source);
    EXPECT_FALSE(registry.has_source_work());
    EXPECT_TRUE(registry.source_requests().empty());
}

}  // namespace
}  // namespace tandra
