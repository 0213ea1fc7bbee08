// The automation engine's picture feeds: detector pictures at no more than 1080 lines, each
// picture handed over once, changes noted by one fingerprint per picture, linked sources read
// through their target, and an unreadable picture passed over without ending the clock.

#include "clock/sources/detector_feeds.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "clock/clock_tick.h"
#include "clock/tests/clock_fakes.h"
#include "clock/tests/output_group_fixtures.h"

namespace tandra::clock {
namespace {

using namespace tandra::clock::testing;

const Uuid camera{{0xca}};
const Uuid mirror{{0x3e}};  // shows the camera
const Uuid window{{0x77}};

class FakeFrames final : public SourceFrameQueries {
  public:
    std::optional<SourceFrame> current_frame(const Uuid& source) const override {
        ++asked;
        auto found = frames.find(source);
        return found == frames.end() ? std::nullopt : std::optional(found->second);
    }
    uint64_t picture_marker(const Uuid& source) const override {
        auto found = markers.find(source);
        return found == markers.end() ? 0 : found->second;
    }
    void bgra(const Uuid& id, uint32_t w, uint32_t h, uint64_t sequence, uint8_t fill = 1) {
        frames[id] = {
            BgraSourcePicture{std::make_shared<const std::vector<uint8_t>>(size_t{w} * h * 4, fill),
                              w, h, false},
            sequence};
        markers[id] = sequence;
    }
    void decoded(const Uuid& id, uint32_t w, uint32_t h, uint64_t line_size, uint64_t sequence) {
        auto plane = std::make_shared<const std::vector<uint8_t>>(line_size * h + 1, 9);
        frames[id] = {DecodedSourcePicture{plane, plane->data(), line_size, w, h, false, {}},
                      sequence};
        markers[id] = sequence;
    }
    std::map<Uuid, SourceFrame> frames;
    std::map<Uuid, uint64_t> markers;
    mutable int asked = 0;
};

struct Stored {
    Uuid id;
    uint32_t width, height;
    bool block;
    friend bool operator==(const Stored&, const Stored&) = default;
};
struct Noted {
    Uuid id;
    bool changed;
    std::optional<uint64_t> fingerprint;
    friend bool operator==(const Noted&, const Noted&) = default;
};

class FakeHub final : public AutomationPictureHub {
  public:
    std::vector<Uuid> watched_sources() const override { return watched; }
    std::vector<Uuid> noted_sources() const override { return noted_ids; }
    std::optional<Uuid> link_target(const Uuid& source) const override {
        return source == mirror ? std::optional(camera) : std::nullopt;
    }
    void store_detector_picture(const Uuid& id, uint32_t w, uint32_t h, const SourceFrame&,
                                bool block) override {
        stored.push_back({id, w, h, block});
    }
    uint64_t picture_fingerprint(const uint8_t* rows, uint64_t line_size, uint64_t row_bytes,
                                 uint32_t row_count) const override {
        ++fingerprints;
        uint64_t sum = 0;
        for (uint32_t y = 0; y < row_count; ++y) {
            for (uint64_t x = 0; x < row_bytes; ++x) {
                sum += rows[y * line_size + x];
            }
        }
        return sum;
    }
    void note_picture(const Uuid& id, bool changed, std::optional<uint64_t> f) override {
        notes.push_back({id, changed, f});
    }
    std::vector<Uuid> watched;
    std::vector<Uuid> noted_ids;
    std::vector<Stored> stored;
    std::vector<Noted> notes;
    mutable int fingerprints = 0;
};

TEST(DetectorPictureSize, AtMost1080LinesForDecodedPictures) {
    struct Case {
        uint32_t w, h;
        bool block;
        DetectorPictureSize expected;
    };
    const Case cases[] = {
        {3840, 2160, false, {1920, 1080}}, {100, 5000, false, {20, 1080}},
        {2, 5000, false, {2, 1080}},       {1920, 1080, false, {1920, 1080}},
        {3840, 2160, true, {3840, 2160}},  {4000000000u, 4000000000u, false, {1080, 1080}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detector_picture_size(c.w, c.h, c.block), c.expected) << c.w << "x" << c.h;
    }
}

TEST(DetectorFeeds, EachNewPictureOnceThroughItsLinkUnderTheWatchingId) {
    FakeFrames frames;
    FakeHub hub;
    FedSequences fed;
    hub.watched = {mirror, window, Uuid{{0x01}}};
    frames.decoded(camera, 3840, 2160, 3840, 5);
    frames.bgra(window, 16, 8, 2);
    feed_detector_pictures(fed, frames, hub);
    EXPECT_EQ(hub.stored,
              (std::vector<Stored>{{mirror, 1920, 1080, false}, {window, 16, 8, true}}));
    feed_detector_pictures(fed, frames, hub);
    EXPECT_EQ(hub.stored.size(), 2u) << "the same sequence numbers were handed over again";
    frames.bgra(window, 16, 8, 3);
    feed_detector_pictures(fed, frames, hub);
    EXPECT_EQ(hub.stored.back(), (Stored{window, 16, 8, true}));
    EXPECT_EQ(hub.stored.size(), 3u);
    EXPECT_EQ(fed.at(mirror), 5u);
}

TEST(NotePictureChanges, OneFingerprintPerPictureAndTheSamePictureIsNoChange) {
    FakeFrames frames;
    FakeHub hub;
    NotedPictures noted;
    hub.noted_ids = {mirror, window};
    frames.bgra(camera, 2, 2, 1, 3);
    note_picture_changes(noted, frames, &hub);
    ASSERT_EQ(hub.notes, (std::vector<Noted>{{mirror, true, 2 * 2 * 4 * 3}}))
        << "a source without a picture marker is passed over";
    note_picture_changes(noted, frames, &hub);
    EXPECT_EQ(hub.fingerprints, 1) << "the marker did not change";
    frames.markers[camera] = 2;  // a new marker, but the very same picture
    note_picture_changes(noted, frames, &hub);
    EXPECT_EQ(hub.notes.back(), (Noted{mirror, false, std::nullopt}));
    EXPECT_EQ(hub.fingerprints, 1);
    frames.bgra(camera, 2, 2, 3, 1);
    note_picture_changes(noted, frames, &hub);
    EXPECT_EQ(hub.notes.back(), (Noted{mirror, true, 16}));
}

TEST(NotePictureChanges, DecodedPlanesAreReadByTheirLineSize) {
    FakeFrames frames;
    FakeHub hub;
    NotedPictures noted;
    hub.noted_ids = {camera};
    frames.decoded(camera, 3, 2, 8, 1);  // 3 bytes of 8 a row are the picture's
    note_picture_changes(noted, frames, &hub);
    ASSERT_EQ(hub.notes.size(), 1u);
    EXPECT_EQ(hub.notes[0].fingerprint, 3u * 2 * 9);
}

TEST(NotePictureChanges, UnreadablePicturesArePassedOverOnceAndWithoutAHubNothingIsKept) {
    FakeFrames frames;
    FakeHub hub;
    NotedPictures noted;
    hub.noted_ids = {camera, window};
    frames.decoded(camera, 4, 4, 0, 1);
    frames.bgra(window, 4, 4, 1);
    frames.frames[window].picture = BgraSourcePicture{
        std::make_shared<const std::vector<uint8_t>>(10, 0), 4, 4, false};  // shorter than 4x4
    EXPECT_EQ(note_picture_changes(noted, frames, &hub).size(), 2u);
    EXPECT_TRUE(hub.notes.empty());
    EXPECT_TRUE(note_picture_changes(noted, frames, &hub).empty()) << "said again for one picture";
    EXPECT_EQ(hub.fingerprints, 0);

    hub.noted_ids = {};
    note_picture_changes(noted, frames, &hub);
    EXPECT_TRUE(noted.empty()) << "a hub that notes nothing clears the memory";
    noted[camera] = {};
    note_picture_changes(noted, frames, nullptr);
    EXPECT_TRUE(noted.empty());
}

// Through the clock: the renderer's frames reach the link's hub on every drawn frame, and a
// picture that cannot be fingerprinted leaves one line and keeps the clock drawing.
class HubFeed final : public ClockFeed {
  public:
    uint64_t generation() const override { return 1; }
    TickSnapshot snapshot_at(int64_t) override { return snapshot; }
    std::shared_ptr<AutomationPictureHub> automation_hub() const override { return hub; }
    TickSnapshot snapshot{.canvas = MainCanvas{64, 36, 30, 1},
                          .has_on_air_scene = true,
                          .program_marker = 1,
                          .animating = true};
    std::shared_ptr<FakeHub> hub = std::make_shared<FakeHub>();
};

class FramesRenderer final : public ProgramRenderer {
  public:
    Result<DrawnFrame> draw_program(const TickSnapshot&, int64_t, uint32_t w, uint32_t h) override {
        ++draws;
        DrawnFrame frame;
        frame.width = w;
        frame.height = h;
        frame.stride = uint64_t{w} * 4;
        frame.pixels.assign(frame.stride * h, 0);
        return frame;
    }
    std::optional<SourceFrame> current_source_frame(const Uuid& id) const override {
        return frames.current_frame(id);
    }
    uint64_t source_picture_marker(const Uuid& id) const override {
        return frames.picture_marker(id);
    }
    // Every bound window shows the main preview, drawn on each tick.
    std::vector<WindowReport> present_windows(const TickSnapshot&, int64_t,
                                              const std::vector<BoundWindow>& windows) override {
        std::vector<WindowReport> reports;
        for (const BoundWindow& bound : windows) {
            WindowReport report;
            report.surface = bound.surface;
            report.generation = bound.generation;
            report.presence.presented = true;
            report.drew = true;
            reports.push_back(std::move(report));
        }
        return reports;
    }
    void take_sources_in_use(const RendererHandOver& hand_over) override {
        in_use = hand_over.sources.in_use;
    }
    FakeFrames frames;
    int draws = 0;
    std::set<Uuid> in_use;
};

TEST(AutomationFeedsInTheClock, EveryDrawnFrameFeedsTheHubAndABadPictureIsOneLogLine) {
    ClockShared shared;
    std::vector<std::string> lines;
    shared.log = [&](std::string_view line) { lines.emplace_back(line); };
    FakeTickClock clock;
    auto renderer = std::make_unique<FramesRenderer>();
    FramesRenderer* drawn = renderer.get();
    drawn->frames.bgra(window, 8, 8, 1);
    drawn->frames.decoded(camera, 4, 4, 0, 1);
    *shared.renderer_slot.lenient() = std::move(renderer);
    auto feed = std::make_shared<HubFeed>();
    feed->hub->watched = {window};
    feed->hub->noted_ids = {camera};
    feed_and_want_main(shared, feed, 64, 36);
    ClockPacing pacing = fresh_pacing(clock);
    for (int i = 0; i < 3; ++i) {
        run_clock_tick(shared, pacing, clock);
    }
    EXPECT_EQ(drawn->draws, 3);
    EXPECT_EQ(feed->hub->stored, (std::vector<Stored>{{window, 8, 8, true}}));
    EXPECT_EQ(std::ranges::count_if(lines,
                                    [](const std::string& l) {
                                        return l.starts_with("[automation] a decoded picture of ");
                                    }),
              1);
    EXPECT_EQ(shared.fed.strict()->at(window), 1u);
}

// No program frame need be drawn for the detectors to see a source: the main preview may be drawn
// in its window, or the picture may stand still. Either way each new picture of a watched source
// reaches the hub, and the sources the detectors watch and the rules note run though the program
// shows neither.
TEST(AutomationFeedsInTheClock, WatchedSourcesRunAndReachTheHubWhateverDrawsThePreview) {
    enum class Road { preview_in_its_window, still_mailbox_preview };
    for (const Road road : {Road::preview_in_its_window, Road::still_mailbox_preview}) {
        const bool windowed = road == Road::preview_in_its_window;
        SCOPED_TRACE(windowed ? "the preview in its window" : "a still preview");
        ClockShared shared;
        shared.log = [](std::string_view) {};
        FakeTickClock clock;
        auto renderer = std::make_unique<FramesRenderer>();
        FramesRenderer* drawn = renderer.get();
        *shared.renderer_slot.lenient() = std::move(renderer);
        auto feed = std::make_shared<HubFeed>();
        feed->snapshot.animating = false;
        feed->hub->watched = {window};
        feed->hub->noted_ids = {camera};
        feed_and_want_main(shared, feed, 64, 36);
        if (windowed) {
            shared.surface_bindings.bind(0, reinterpret_cast<void*>(0x51), 0x400001, 320, 180);
        }
        ClockPacing pacing = fresh_pacing(clock);
        for (uint64_t sequence = 1; sequence <= 4; ++sequence) {
            drawn->frames.bgra(window, 8, 8, sequence);
            run_clock_tick(shared, pacing, clock);
        }
        EXPECT_EQ(feed->hub->stored.size(), 4u) << "one picture a tick, each new";
        EXPECT_EQ(shared.fed.strict()->at(window), 4u);
        EXPECT_EQ(drawn->in_use, (std::set<Uuid>{window, camera}));
        if (windowed) {
            EXPECT_LT(drawn->draws, 4) << "the window, not a program frame, showed the preview";
        }
    }
}

}  // namespace
}  // namespace tandra::clock
