#pragma once
// A clock that moves only when told or when slept on, a model link with a fixed main canvas and a
// renderer that draws a flat colour, for driving whole ticks in tests.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "clock/clock_shared.h"
#include "clock/draw_decision.h"
#include "clock/program_source.h"
#include "clock/delivery/source_recordings.h"
#include "clock/grid/tick_clock.h"

namespace tandra::clock::testing {

class FakeTickClock final : public TickClock {
  public:
    GridInstant now() const override { return instant_from_ns(now_ns); }
    int64_t unix_ms() const override { return wall_ms; }
    void sleep_until(GridInstant until, StopSignal& stop) override {
        slept.push_back(until);
        if (!stop.stop_requested()) {
            now_ns =
                std::max<uint64_t>(now_ns, static_cast<uint64_t>(total_ns(until))) + oversleep_ns;
        }
        if (on_sleep) {
            on_sleep();
        }
    }
    void advance_ns(uint64_t ns) {
        now_ns += ns;
        awake_ns += ns;
    }

    uint64_t now_ns = 1'000'000'000;
    uint64_t awake_ns = 0;  // the time moved by work, not by sleeps: the thread's processor time
    int64_t wall_ms = 1'700'000'000'000;
    uint64_t oversleep_ns = 0;
    std::vector<GridInstant> slept;
    std::function<void()> on_sleep;
};

// The supervisor's time, moved by hand.
class FakeSupervisorClock final : public SupervisorClock {
  public:
    SteadyTime now() const override { return at; }
    int64_t unix_ms() const override { return 1'700'000'000'000; }
    void sleep_for(Milliseconds pause) override { at += pause; }
    SteadyTime at{std::chrono::hours(1)};
};

class FakeFeed final : public ClockFeed {
  public:
    uint64_t generation() const override { return generation_value; }
    TickSnapshot snapshot_at(int64_t) override { return snapshot; }
    void program_frame_drawn(const TickSnapshot&, std::span<const CapturePicture> pictures,
                             const std::function<void(std::string_view)>&) override {
        if (on_frame_drawn) {
            on_frame_drawn(pictures);
        }
    }

    SourceUseInputs source_use(const TickSnapshot&, int64_t, bool vcam_on) override {
        vcam_on_asked.push_back(vcam_on);
        return use_inputs;
    }
    std::vector<Uuid> scene_sources(const TickSnapshot&, const Uuid& scene, int64_t) override {
        const auto found = sources_of_scenes.find(scene);
        return found == sources_of_scenes.end() ? std::vector<Uuid>{} : found->second;
    }
    bool scene_moves(const TickSnapshot&, const Uuid& scene, int64_t) override {
        return moving_scenes.contains(scene);
    }

    std::shared_ptr<AutomationPictureHub> automation_hub() const override { return hub; }
    std::shared_ptr<AutomationServiceSlots> automation_services() const override {
        return engine_slots;
    }
    std::shared_ptr<const AudioSink> audio_sink() const override { return sink; }

    std::shared_ptr<AutomationPictureHub> hub;
    std::shared_ptr<AutomationServiceSlots> engine_slots;
    std::shared_ptr<const AudioSink> sink;  // the collection's audio sink; none by default
    std::function<void(std::span<const CapturePicture>)> on_frame_drawn;
    SourceUseInputs use_inputs;
    std::vector<bool> vcam_on_asked;
    std::map<Uuid, std::vector<Uuid>> sources_of_scenes;  // what scenes show off the air
    std::set<Uuid> moving_scenes;
    uint64_t generation_value = 1;
    TickSnapshot snapshot{
        .canvas = MainCanvas{64, 36, 30, 1}, .has_on_air_scene = true, .program_marker = 7};
};

class FakeRenderer final : public ProgramRenderer {
  public:
    explicit FakeRenderer(FakeTickClock& clock) : clock_(clock) {}
    ~FakeRenderer() override {
        if (on_gone) {
            on_gone();
        }
    }
    // Which renderer this is: each one made gets the next number, where a new renderer may take
    // the address a freed one had.
    const uint64_t serial = next_serial();
    // The projector pump's passes, from the clock thread, and what each answers.
    std::optional<std::string> draw_source_projectors(const TickSnapshot&, int64_t) override {
        ++source_passes;
        return source_pass_failure;
    }
    std::atomic<int> source_passes{0};
    // Plug-in preview pictures by preview number, and the numbers asked for in order.
    std::shared_ptr<const std::vector<uint8_t>> fetch_plugin_frame(uint64_t preview) override {
        plugin_fetches.push_back(preview);
        const auto found = plugin_frames.find(preview);
        return found == plugin_frames.end() ? nullptr : found->second;
    }
    void retain_plugin_previews(const std::set<uint64_t>& previews) override {
        plugin_retained = previews;
    }
    std::map<uint64_t, std::shared_ptr<const std::vector<uint8_t>>> plugin_frames;
    std::optional<std::set<uint64_t>> plugin_retained;
    std::vector<uint64_t> plugin_fetches;

    std::optional<std::string> source_pass_failure;
    std::optional<DrawingAdapter> card;  // the card it says it draws on
    Result<DrawnFrame> draw_program(const TickSnapshot&, int64_t, uint32_t width,
                                    uint32_t height) override {
        clock_.advance_ns(work_ns);
        ++draws;
        if (on_draw) {
            on_draw();
        }
        sizes_drawn.push_back({width, height});
        if (throw_next) {
            throw_next = false;
            throw std::runtime_error("drawing blew up");
        }
        if (!failure.empty()) {
            return fail(failure);
        }
        if (std::ranges::find(failing_sizes, FrameSize{width, height}) != failing_sizes.end()) {
            return fail("the " + std::to_string(width) + "x" + std::to_string(height) +
                        " drawing failed");
        }
        DrawnFrame frame;
        frame.width = width;
        frame.height = height;
        frame.stride = stride_override ? *stride_override : uint64_t{width} * 4;
        frame.pixels.assign(frame.stride * height, 0);
        for (uint64_t y = 0; frame.stride >= uint64_t{width} * 4 && y < height; ++y) {
            for (uint64_t x = 0; x < width; ++x) {
                uint8_t* px = frame.pixels.data() + y * frame.stride + x * 4;
                px[0] = 10, px[1] = 20, px[2] = 30, px[3] = 255;
            }
        }
        frame.gpu_ms = 1.5;
        return frame;
    }

    // The program's drawing as `draw_program` makes it; asked for NV12, its encoders' form too
    // (every byte 4). With `copies_on_their_way` a drawing that may leave its copy running
    // answers a ticket, and the copy arrives once its number is in `arrived` or it is waited for.
    Result<StartedFrame> start_program_frame(const TickSnapshot& snapshot, int64_t unix_ms,
                                             uint32_t width, uint32_t height,
                                             const ProgramFrameAsk& ask) override {
        program_asks.push_back(ask);
        DrawnFrame frame = TRY(draw_program(snapshot, unix_ms, width, height));
        if (ask.nv12) {
            frame.encode_picture =
                std::make_shared<const std::vector<uint8_t>>(size_t{width} * height * 3 / 2, 4);
        }
        return started(std::move(frame), ask);
    }

    // The vertical canvas's drawing for its encoders, left on its way as the program's is.
    Result<StartedFrame> start_vertical_output(const TickSnapshot& snapshot, int64_t unix_ms,
                                               uint32_t width, uint32_t height,
                                               const ProgramFrameAsk& ask) override {
        DrawnFrame frame = TRY(draw_vertical_output(snapshot, unix_ms, width, height, ask.nv12));
        return started(std::move(frame), ask);
    }

    std::optional<DrawingAdapter> drawing_adapter() const override { return card; }
    bool draws_on_processor() const override { return on_processor; }
    bool on_processor = false;
    std::function<void()> on_draw;  // on the drawing thread, as each drawing is made
    std::function<void()> on_gone;  // on the thread that lets the renderer go, as it goes
    void keep_sources_ready(bool on) override { kept_ready.push_back(on); }
    void set_audio_sink(std::shared_ptr<const AudioSink> sink) override {
        sinks_given.push_back(std::move(sink));
    }
    void keep_sources_live(const std::set<Uuid>& sources) override { kept_live.push_back(sources); }

    void vertical_canvas_use(const std::optional<VerticalProgram>& in_use) override {
        vertical_uses.push_back(in_use);
    }

    // `layout_items` placed on the drawing; none while it is empty.
    std::optional<ProgramFrameLayout> lay_out_program(const TickSnapshot&, int64_t, uint32_t width,
                                                      uint32_t height) override {
        if (layout_items.empty()) {
            return std::nullopt;
        }
        return ProgramFrameLayout{0, width, height, layout_items};
    }

    Result<DrawnFrame> draw_side_preview(const TickSnapshot&, SidePreview which, int64_t,
                                         uint32_t width, uint32_t height) override {
        side_drawn.push_back({which, {width, height}});
        if (!side_failure.empty()) {
            return fail(side_failure);
        }
        DrawnFrame frame;
        frame.width = side_size ? side_size->width : width;
        frame.height = side_size ? side_size->height : height;
        frame.stride = uint64_t{frame.width} * 4;
        frame.pixels.assign(frame.stride * frame.height, which == SidePreview::Vertical ? 1 : 2);
        frame.still_moving = side_moving;
        return frame;
    }

    // The vertical preview's picture; asked for NV12, its encoders' form as well (every byte 3).
    Result<DrawnFrame> draw_vertical_output(const TickSnapshot& snapshot, int64_t unix_ms,
                                            uint32_t width, uint32_t height, bool nv12) override {
        vertical_nv12_asks.push_back(nv12);
        DrawnFrame frame =
            TRY(draw_side_preview(snapshot, SidePreview::Vertical, unix_ms, width, height));
        if (nv12) {
            frame.encode_picture =
                std::make_shared<const std::vector<uint8_t>>(size_t{width} * height * 3 / 2, 3);
        }
        return frame;
    }

    Result<DrawnFrame> draw_scene_picture(const std::shared_ptr<const void>&, const Uuid&,
                                          const Uuid& scene, int64_t, uint32_t width,
                                          uint32_t height) override {
        scenes_drawn.push_back(scene);
        if (!scene_failure.empty()) {
            return fail(scene_failure);
        }
        DrawnFrame frame;
        frame.width = scene_size ? scene_size->width : width;
        frame.height = scene_size ? scene_size->height : height;
        frame.stride = uint64_t{frame.width} * 4;
        frame.pixels.assign(frame.stride * frame.height, 255);
        return frame;
    }

    // The same drawing with its NV12 form (every byte 6), unless `scene_without_nv12`.
    Result<DrawnFrame> draw_scene_picture_nv12(const std::shared_ptr<const void>& model,
                                               const Uuid& canvas, const Uuid& scene,
                                               int64_t unix_ms, uint32_t width,
                                               uint32_t height) override {
        scene_nv12_asks += 1;
        DrawnFrame frame = TRY(draw_scene_picture(model, canvas, scene, unix_ms, width, height));
        if (!scene_without_nv12) {
            frame.encode_picture = std::make_shared<const std::vector<uint8_t>>(
                size_t{frame.width} * frame.height * 3 / 2, 6);
        }
        return frame;
    }
    int scene_nv12_asks = 0;
    bool scene_without_nv12 = false;

    // A source drawn alone, taking `source_work_ns` of the clock: NV12 at its size, every byte the
    // source id's first byte; a source in `failing_sources` fails.
    Result<SharedPicture> draw_source_picture(const TickSnapshot&, const Uuid& source, int64_t,
                                              uint32_t width, uint32_t height) override {
        clock_.advance_ns(source_work_ns);
        sources_drawn.push_back(source);
        if (failing_sources.contains(source)) {
            return fail("the source could not be drawn");
        }
        return std::make_shared<const std::vector<uint8_t>>(uint64_t{width} * height * 3 / 2,
                                                            source.bytes[0]);
    }

    Result<ReadbackPoll> poll_readback(const ReadbackTicket& ticket, bool wait) override {
        polls.push_back({ticket, wait});
        if (on_poll) {
            return on_poll(ticket, wait);
        }
        const auto held = on_their_way.find(ticket.frame_number);
        if (held == on_their_way.end()) {
            return ProgramRenderer::poll_readback(ticket, wait);
        }
        if (!wait && !arrived.contains(ticket.frame_number)) {
            return NotArrived{};
        }
        DrawnFrame frame = std::move(held->second);
        on_their_way.erase(held);
        return ReadbackPoll{std::move(frame)};
    }

    std::vector<CapturePicture> live_picture_sizes() const override { return live_pictures; }
    // The open captures it hands over after a frame, and how often it was asked.
    std::vector<CaptureSample> capture_samples(const TickSnapshot&) const override {
        ++capture_asks;
        return captures;
    }
    std::vector<CaptureSample> captures;
    mutable int capture_asks = 0;
    void record_source_info(SourceInfoTables& tables) const override {
        tables.sizes.clear();
        for (const CapturePicture& picture : live_pictures) {
            tables.sizes[picture.id] = {picture.width, picture.height};
        }
    }
    void take_sources_in_use(const RendererHandOver& hand_over) override {
        hand_overs.push_back(hand_over);
    }
    TransitionListing transition_listing() const override { return listing; }
    std::optional<std::string> device_lost_note() const override { return lost; }
    void prepare_scene_sources(const TickSnapshot&, int64_t) override {
        prepared_after_draws.push_back(draws);
    }
    std::optional<std::string_view> redraw_cause() const override { return own_cause; }
    bool sources_step_every_tick() const override { return steps_every_tick; }

    std::function<Result<ReadbackPoll>(const ReadbackTicket&, bool)> on_poll;
    std::vector<ProgramFrameAsk> program_asks;
    std::vector<LaidOutItem> layout_items;
    std::vector<bool> kept_ready;  // what each drawing of the program was told
    std::vector<std::shared_ptr<const AudioSink>> sinks_given;  // each time it was given one
    std::vector<std::set<Uuid>> kept_live;  // the sources kept live off air, after each drawing
    std::vector<std::optional<VerticalProgram>> vertical_uses;  // what it was told, in order
    bool copies_on_their_way = false;
    uint64_t tickets_given = 0;
    std::map<uint64_t, DrawnFrame> on_their_way;  // by ticket number
    std::set<uint64_t> arrived;
    std::vector<CapturePicture> live_pictures;  // also written as the tables' sizes
    std::vector<RendererHandOver> hand_overs;
    TransitionListing listing;
    std::optional<std::string> lost;
    std::vector<int> prepared_after_draws;
    std::optional<std::string_view> own_cause;  // what its own redraw test answers
    bool steps_every_tick = false;              // a source on show needs its step every tick
    std::vector<std::pair<ReadbackTicket, bool>> polls;
    uint64_t work_ns = 0;
    int draws = 0;
    std::vector<FrameSize> sizes_drawn;
    std::string failure;
    std::vector<FrameSize> failing_sizes;  // these sizes fail to draw
    std::string side_failure;              // the side previews fail with this text
    bool throw_next = false;
    std::optional<uint64_t> stride_override;
    std::vector<std::pair<SidePreview, FrameSize>> side_drawn;
    std::vector<bool> vertical_nv12_asks;  // each vertical output drawing: NV12 asked or not
    std::optional<FrameSize> side_size;    // the side previews' pictures come back at this size
    bool side_moving = false;
    std::vector<Uuid> scenes_drawn;       // the scenes drawn apart from the program
    std::string scene_failure;            // those drawings fail with this text
    std::optional<FrameSize> scene_size;  // and come back at this size
    std::vector<Uuid> sources_drawn;      // the sources drawn alone, in order
    std::set<Uuid> failing_sources;
    uint64_t source_work_ns = 0;

  private:
    StartedFrame started(DrawnFrame frame, const ProgramFrameAsk& ask) {
        if (!ask.leave_copy_running || !copies_on_their_way) {
            return StartedFrame{std::move(frame)};
        }
        const ReadbackTicket ticket{1, ++tickets_given};
        frame.pixels[0] = static_cast<uint8_t>(ticket.frame_number);  // tells the copies apart
        on_their_way.emplace(ticket.frame_number, std::move(frame));
        return StartedFrame{ticket};
    }

    static uint64_t next_serial() {
        static std::atomic<uint64_t> made{0};
        return ++made;
    }

    FakeTickClock& clock_;
};

// Shared state with a linked collection and a renderer; log lines are kept.
struct ClockRig {
    ClockRig() {
        shared.log = [this](std::string_view line) { lines.emplace_back(line); };
        shared.cpu_frames = true;
        auto made = std::make_unique<FakeRenderer>(clock);
        renderer = made.get();
        *shared.renderer_slot.lenient() = std::move(made);
        feed = std::make_shared<FakeFeed>();
    }
    void renderer_slot_empty() {
        shared.renderer_slot.lenient()->reset();
        renderer = nullptr;
    }
    void link(uint32_t want_w = 64, uint32_t want_h = 36) {
        feed_and_want_main(shared, feed, want_w, want_h);
    }
    // A delivery driven by hand: the next tick is a second away on the rig's clock.
    DeliveryDeadline deadline() const {
        return {clock, instant_from_ns(clock.now_ns + 1'000'000'000)};
    }

    ClockShared shared;
    FakeTickClock clock;
    FakeRenderer* renderer = nullptr;
    std::shared_ptr<FakeFeed> feed;
    std::vector<std::string> lines;
};

}  // namespace tandra::clock::testing
