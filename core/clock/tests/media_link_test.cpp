#include "clock/media_link.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "clock_fakes.h"
#include "clock/audio_sink.h"
#include "clock/clock_tick.h"
#include "clock/program_frame_step.h"
#include "output_group_fixtures.h"

namespace tandra::clock {
namespace {

class FakeRegistry final : public MediaRegistry {
  public:
    void set_listener(std::function<void(const Uuid&)> l) override { listener = std::move(l); }
    std::optional<json::Value> status_of(const Uuid& source) const override {
        const auto found = statuses.find(source);
        return found == statuses.end() ? std::nullopt : std::optional(found->second);
    }
    std::vector<Uuid> sources() const override {
        std::vector<Uuid> ids;
        for (const auto& [id, status] : statuses) {
            ids.push_back(id);
        }
        return ids;
    }
    std::function<void(const Uuid&)> listener;
    std::map<Uuid, json::Value> statuses;
};

struct Told {
    std::vector<std::string> ids;
    static void call(void* context, const char* id) {
        auto* told = static_cast<Told*>(context);
        EXPECT_EQ(std::strlen(id), 36u);
        told->ids.emplace_back(id);
    }
};

const Uuid clip{{0xab, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xff}};
const std::string clip_text = "ab010203-0405-0607-0809-0a0b0c0d0eff";

TEST(MediaLink, AChangeWakesTheRemoteControlAndTellsTheCallbackWhileTheStateLives) {
    struct Case {
        bool callback;
        bool state_released;
        std::vector<std::string> told;
    };
    const std::vector<Case> cases = {
        {true, false, {clip_text}},
        {false, false, {}},  // nobody registered: only the remote control hears
        {true, true, {}},    // the handle is gone: the remote control still hears
    };
    for (const Case& c : cases) {
        auto shared = std::make_shared<ClockShared>();
        int wakes = 0;
        *shared->remote_wake.lenient() = [&wakes] { ++wakes; };
        Told told;
        if (c.callback) {
            *shared->media_callback.strict() = SourceCallback{&Told::call, &told};
        }
        auto registry = std::make_shared<FakeRegistry>();
        attach_media(shared, registry);
        EXPECT_EQ(shared->media.strict()->get(), registry.get());
        ASSERT_TRUE(registry->listener);
        if (c.state_released) {
            shared.reset();
        }
        registry->listener(clip);
        EXPECT_EQ(wakes, 1);
        EXPECT_EQ(told.ids, c.told);
    }
}

// The callback runs holding its own registration's lock, so a front end clearing its callback
// waits for a running call and may free the context at once; it is handed the 36-character id
// text and its NUL.
TEST(MediaLink, TheCallbackRunsUnderItsOwnLockWithTheIdText) {
    struct Probe {
        ClockShared* shared = nullptr;
        std::vector<bool> registration_free;
        std::vector<bool> others_free;
        std::vector<std::string> ids;
        static void call(void* context, const char* id) {
            auto* probe = static_cast<Probe*>(context);
            probe->ids.emplace_back(id, 37);  // the terminating NUL too
            probe->registration_free.push_back(
                probe->shared->media_callback.try_lenient().has_value());
            probe->others_free.push_back(probe->shared->media.try_lenient().has_value() &&
                                         probe->shared->remote_wake.try_lenient().has_value());
        }
    };
    auto shared = std::make_shared<ClockShared>();
    Probe probe;
    probe.shared = shared.get();
    *shared->media_callback.strict() = SourceCallback{&Probe::call, &probe};
    auto registry = std::make_shared<FakeRegistry>();
    attach_media(shared, registry);
    registry->listener(clip);
    *shared->media_callback.strict() = SourceCallback{};
    registry->listener(clip);  // nobody registered any more
    EXPECT_EQ(probe.registration_free, std::vector<bool>{false});
    EXPECT_EQ(probe.others_free, std::vector<bool>{true});
    ASSERT_EQ(probe.ids.size(), 1u);
    EXPECT_EQ(probe.ids[0], clip_text + std::string(1, '\0'));
}

TEST(MediaLink, AttachingAgainReplacesTheRegistry) {
    auto shared = std::make_shared<ClockShared>();
    auto first = std::make_shared<FakeRegistry>();
    auto second = std::make_shared<FakeRegistry>();
    attach_media(shared, first);
    attach_media(shared, second);
    EXPECT_EQ(shared->media.strict()->get(), second.get());
    EXPECT_EQ(first.use_count(), 1);  // let go
}

// The renderer's audio sink: the sources' sound goes to the engine's input named by the source's
// id text, and the renderer is given the linked collection's sink only when the link's services
// were replaced or the renderer is a new one.

using testing::ClockRig;
using testing::FakeFeed;
using testing::FakeRenderer;
using testing::fresh_pacing;

// The engine's named inputs as the sink reaches them: what each name was handed.
struct HeardInputs {
    std::vector<std::pair<std::string, std::vector<float>>> pushes;
    NamedInputPush push() {
        return [this](std::string_view name, std::span<const float> samples, const SoundLead&) {
            pushes.emplace_back(std::string(name),
                                std::vector<float>(samples.begin(), samples.end()));
        };
    }
};

TEST(AudioSinkPush, EachSourceIsHeardUnderItsThirtySixCharacterIdText) {
    struct Case {
        Uuid source;
        std::string name;
    };
    const std::vector<Case> cases = {
        {Uuid{{0xab, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xff}},
         "ab010203-0405-0607-0809-0a0b0c0d0eff"},
        {Uuid{}, "00000000-0000-0000-0000-000000000000"},
        {Uuid{{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
               0xff, 0xff}},
         "ffffffff-ffff-ffff-ffff-ffffffffffff"},
    };
    for (const Case& c : cases) {
        HeardInputs heard;
        const AudioSink sink(heard.push());
        const std::vector<float> block = {0.25f, -0.5f, 1.0f, 0.0f};
        sink.push(c.source, block);
        ASSERT_EQ(heard.pushes.size(), 1u);
        EXPECT_EQ(heard.pushes[0].first, c.name);
        EXPECT_EQ(heard.pushes[0].first.size(), 36u);
        EXPECT_EQ(heard.pushes[0].second, block);
    }
    // A sink made without an engine's push drops the sound.
    const AudioSink silent{NamedInputPush{}};
    silent.push(Uuid{}, std::vector<float>{1.0f});
}

TEST(AudioSinkSlot, ItsSourcesAreHeardThroughTheSinkItHoldsAndDroppedWithoutOne) {
    AudioSinkSlot slot;
    const Uuid source{{0x07}};
    const std::vector<float> block = {0.5f, 0.5f};
    slot.push(source, block);  // no sink yet: dropped
    HeardInputs first;
    HeardInputs second;
    slot.set(std::make_shared<const AudioSink>(first.push()));
    slot.push(source, block);
    slot.set(std::make_shared<const AudioSink>(second.push()));
    slot.push(source, block);
    slot.set(nullptr);
    slot.push(source, block);
    EXPECT_EQ(first.pushes.size(), 1u);
    EXPECT_EQ(second.pushes.size(), 1u);
}

// Ticks that draw the main canvas, with the link and the renderer changed between them as the
// case says; the renderer in the slot at the end is asked what it was given.
TEST(AudioSinkOfTheRenderer, GivenOnlyWhenTheLinkOrTheRendererIsNew) {
    enum class Step { tick, frame, new_generation, same_generation_new_feed, new_renderer };
    struct Case {
        std::string name;
        bool feed_has_sink;
        std::vector<Step> steps;
        size_t given;       // sinks the renderer in the slot was given
        bool last_is_sink;  // the last one was a sink, not none
    };
    const std::vector<Case> cases = {
        {"three ticks of one link", true, {Step::tick, Step::tick, Step::tick}, 1, true},
        {"the frame step alone", true, {Step::frame, Step::frame}, 1, true},
        {"a link without a sink removes it", false, {Step::tick, Step::tick}, 1, false},
        {"a new generation brings its sink",
         true,
         {Step::tick, Step::new_generation, Step::tick, Step::tick},
         2,
         true},
        {"a new feed of the same generation keeps the sink",
         true,
         {Step::tick, Step::same_generation_new_feed, Step::tick},
         1,
         true},
        {"a renderer made again is given it afresh",
         true,
         {Step::tick, Step::new_renderer, Step::tick, Step::tick},
         1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockRig rig;
        HeardInputs heard;
        const auto sink_of = [&] {
            return c.feed_has_sink ? std::make_shared<const AudioSink>(heard.push()) : nullptr;
        };
        rig.feed->sink = sink_of();
        rig.link();
        ClockPacing pacing = fresh_pacing(rig.clock);
        std::shared_ptr<const AudioSink> expected = rig.feed->sink;
        for (const Step step : c.steps) {
            switch (step) {
                case Step::tick:
                    rig.feed->snapshot.program_marker += 1;  // the preview needs each picture
                    run_clock_tick(rig.shared, pacing, rig.clock);
                    break;
                case Step::frame:
                    (void)draw_program_frame(rig.shared, rig.clock, rig.feed->snapshot, 0, 64, 36);
                    break;
                case Step::new_generation:
                case Step::same_generation_new_feed: {
                    auto feed = std::make_shared<FakeFeed>();
                    feed->generation_value =
                        rig.feed->generation_value + (step == Step::new_generation ? 1 : 0);
                    feed->sink = step == Step::new_generation ? sink_of() : rig.feed->sink;
                    expected = feed->sink;
                    rig.feed = std::move(feed);
                    rig.link();
                    break;
                }
                case Step::new_renderer: {
                    auto fresh = std::make_unique<FakeRenderer>(rig.clock);
                    rig.renderer = fresh.get();
                    *rig.shared.renderer_slot.lenient() = std::move(fresh);
                    break;
                }
            }
        }
        ASSERT_EQ(rig.renderer->sinks_given.size(), c.given);
        EXPECT_EQ(rig.renderer->sinks_given.back() != nullptr, c.last_is_sink);
        EXPECT_EQ(rig.renderer->sinks_given.back(), expected);
    }
}

TEST(AudioSinkOfTheRenderer, NotGivenBeforeARendererExists) {
    ClockRig rig;
    HeardInputs heard;
    rig.feed->sink = std::make_shared<const AudioSink>(heard.push());
    rig.renderer_slot_empty();
    rig.link();
    ClockPacing pacing = fresh_pacing(rig.clock);
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_FALSE(rig.shared.sink.strict()->has_value());
    auto made = std::make_unique<FakeRenderer>(rig.clock);
    FakeRenderer* renderer = made.get();
    *rig.shared.renderer_slot.lenient() = std::move(made);
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_EQ(renderer->sinks_given,
              (std::vector<std::shared_ptr<const AudioSink>>{rig.feed->sink}));
}

}  // namespace
}  // namespace tandra::clock
