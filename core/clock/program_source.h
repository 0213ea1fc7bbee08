#pragma once
// What the clock needs of the open collection and of the renderer, as two small interfaces: the
// C interface binds them to the model and to the GPU renderer, tests to fakes.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "clock/frame_layout.h"
#include "clock/sources/source_frame.h"
#include "clock/sources/sources_in_use.h"
#include "clock/transition_summary.h"
#include "clock/vertical_program.h"
#include "clock/windows/window_binding.h"
#include "json/value.h"
#include "render/sources/screen_capture/capture_health/capture_evaluation.h"

namespace tandra {
struct Transition;
}
namespace tandra::render {
struct DecodedPicture;
}

namespace tandra::render::previews {
struct ThumbnailStinger;
}

namespace tandra::clock {

// The main canvas as the tick's model snapshot shows it.
struct MainCanvas {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps_numerator = 0;
    uint32_t fps_denominator = 0;
};

// One tick's view of the collection, taken once and used for the whole tick.
// The virtual camera's own scene on the main canvas, when the collection names one that exists.
struct VcamOwnScene {
    Uuid canvas;
    Uuid scene;
    bool moving = false;  // its picture changes by itself at the tick's time
};

struct TickSnapshot {
    std::optional<MainCanvas> canvas{};
    bool has_on_air_scene = false;
    uint64_t program_marker = 0;
    bool animating = false;            // the picture changes by itself at the tick's time
    // Why it does, for the log (a name that lives as long as the program); empty when it does not.
    std::string_view animating_cause{};
    bool has_vertical_canvas = false;  // one that exists and is not switched off
    // The vertical canvas exists but is switched off: drawn for its running outputs only.
    bool vertical_canvas_off = false;
    // The vertical canvas (on or off) with its program scene, when it has one on air.
    std::optional<VerticalProgram> vertical_program{};
    bool has_studio_preview = false;  // the collection's preview names a scene that exists
    bool live_source_in_use = false;  // a source of a live kind that a scene uses
    std::optional<VcamOwnScene> vcam_scene{};
    // The scene on air on the main canvas, when it has one.
    std::optional<Uuid> main_program_scene{};
    // The model state itself, handed unchanged to the renderer bound to the same collection;
    // the clock never looks inside.
    std::shared_ptr<const void> model{};
    // Whether `model` holds a source of that id, asked by whoever made the snapshot; none: the
    // snapshot cannot tell, and every source counts as held.
    bool (*holds_source)(const void* model, const Uuid& source) = nullptr;
};

// Whether the snapshot's collection still holds the source.
inline bool snapshot_holds_source(const TickSnapshot& snapshot, const Uuid& source) {
    return !snapshot.holds_source || snapshot.holds_source(snapshot.model.get(), source);
}

// The size of the last picture a live source's slot holds.
struct CapturePicture {
    Uuid id;
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const CapturePicture&, const CapturePicture&) = default;
};

struct SourceInfoTables;
class AutomationPictureHub;
class AutomationServiceSlots;
class MediaRegistry;
class AudioSink;

// The clock's link to the open collection.
class ClockFeed {
  public:
    virtual ~ClockFeed() = default;
    // Changes whenever the services behind the link are replaced (a collection opened again).
    virtual uint64_t generation() const = 0;
    // The published model advanced to a wall-clock time in Unix milliseconds.
    virtual TickSnapshot snapshot_at(int64_t unix_ms) = 0;
    // Told after each drawn program frame, once the renderer is free again, of the sizes of the
    // live sources' pictures the frame found. Runs on the clock thread: whatever it changes in
    // the collection it sends without waiting for the model thread. Nothing by default.
    virtual void program_frame_drawn(const TickSnapshot& /*snapshot*/,
                                     std::span<const CapturePicture> /*pictures*/,
                                     const std::function<void(std::string_view)>& /*log*/) {}
    // What the collection and the services around it say about the sources in use at a
    // wall-clock time; `vcam_on`: the virtual camera runs. Nothing by default.
    virtual SourceUseInputs source_use(const TickSnapshot& /*snapshot*/, int64_t /*unix_ms*/,
                                       bool /*vcam_on*/) {
        return {};
    }
    // The sources a scene shows on the main canvas at a wall-clock time, for an output that shows
    // a scene of its own; none when the collection has no such scene. Nothing by default.
    virtual std::vector<Uuid> scene_sources(const TickSnapshot& /*snapshot*/, const Uuid& /*scene*/,
                                            int64_t /*unix_ms*/) {
        return {};
    }
    // Whether such a scene shows a source whose picture changes by itself (a video, a camera):
    // the collection's own test looks only at what is on air. False by default.
    virtual bool scene_moves(const TickSnapshot& /*snapshot*/, const Uuid& /*scene*/,
                             int64_t /*unix_ms*/) {
        return false;
    }
    // The automation engine that watches and notes sources' pictures; none by default.
    virtual std::shared_ptr<AutomationPictureHub> automation_hub() const { return nullptr; }
    // The same engine's slots for the studio's services; none by default.
    virtual std::shared_ptr<AutomationServiceSlots> automation_services() const { return nullptr; }
    // Moves on the switchers that change member when their media ends, as `media` tells how far
    // the media sources have played at a wall-clock time, and records the moves in the
    // collection. Nothing by default.
    virtual void move_switchers_on(const TickSnapshot& /*snapshot*/, int64_t /*unix_ms*/,
                                   const MediaRegistry& /*media*/) {}
    // The audio sink of the collection's audio engine, through which the renderer's sources
    // hand over their sound; none by default (their sound is dropped).
    virtual std::shared_ptr<const AudioSink> audio_sink() const { return nullptr; }
};

using SharedPicture = std::shared_ptr<const std::vector<uint8_t>>;

// A drawn frame read back to memory: BGRA, rows top to bottom, `stride` bytes apart.
struct DrawnFrame {
    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t stride = 0;
    std::optional<double> encode_ms;
    std::optional<double> gpu_ms;
    // The picture in the encoders' form (NV12 for even sides, else packed BGRA) when the renderer
    // made one; without it the encoders are offered the packed BGRA rows.
    SharedPicture encode_picture{};
    // The picture in the virtual camera's form (packed 4:2:2 at the camera's size) when the
    // renderer was asked for one.
    SharedPicture camera_picture{};
    // A transition of the picture's own still runs: the next tick draws it again.
    bool still_moving = false;
};

// A copy on its way back from the card: the renderer it went to (a renderer made again has a new
// id) and its number there.
struct ReadbackTicket {
    uint64_t renderer_id = 0;
    uint64_t frame_number = 0;
    friend bool operator==(const ReadbackTicket&, const ReadbackTicket&) = default;
};

struct NotArrived {};
using ReadbackPoll = std::variant<NotArrived, DrawnFrame>;

// What a drawing of the program is asked for besides its BGRA picture.
struct ProgramFrameAsk {
    bool nv12 = false;  // the encoders' NV12 form as well, converted on the card (even sides)
    // Leave the copy running: the drawing answers a ticket that `poll_readback` collects later.
    bool leave_copy_running = false;
};

// A drawing whose copy came back at once, or the ticket of one still on its way.
using StartedFrame = std::variant<DrawnFrame, ReadbackTicket>;

// The card a renderer draws on, as the front end names it.
struct DrawingAdapter {
    std::string name;
    uint32_t vendor_id = 0;
    uint32_t device_id = 0;
    std::string vendor_word;  // "nvidia", "amd", "intel", "apple" or empty
    std::string device_key;   // "pci:…", "luid:…" or "name:vvvv:dddd:name"
    friend bool operator==(const DrawingAdapter&, const DrawingAdapter&) = default;
};

// The two previews drawn beside the main canvas's program: the vertical canvas's program and, in
// studio mode, the preview scene on the main canvas.
enum class SidePreview : uint32_t { Vertical = 1, Studio = 2 };

// A pack transition drawn between two pictures the caller gives, once for each progress value.
// A side without a picture is drawn empty (transparent black).
struct TransitionFramesAsk {
    std::string pack_id;
    json::Value params;         // the pack's setting values as the collection writes them
    std::vector<uint8_t> from;  // width x height straight RGBA, or empty
    std::vector<uint8_t> to;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<double> progress;
};

// A strip of thumbnail frames of a transition (as the collection stores it) played between the
// two built-in pictures at width x height; a stinger's video decoded at that size beforehand.
struct TransitionThumbnailsAsk {
    std::shared_ptr<const Transition> transition;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frames = 0;
    std::shared_ptr<const render::previews::ThumbnailStinger> stinger{};  // none: not decoded
    double stinger_frame_rate = 30;
    // A luma wipe's own picture, read beforehand; none: its first built-in pattern stands in.
    std::shared_ptr<const render::DecodedPicture> wipe_picture{};
};

// What a screenshot or a frozen still is of: what is on air, one scene or one source.
enum class ShotSubject : uint8_t { program, scene, source };
struct ShotAsk {
    ShotSubject subject = ShotSubject::program;
    Uuid node;  // the scene or the source
};

// A screenshot's pixels: RGBA with straight alpha, rows packed.
struct ShotPixels {
    std::vector<uint8_t> rgba;
    uint32_t width = 0;
    uint32_t height = 0;
};

// A picture frozen into the renderer's stills: the key a picture source shows it by.
struct FrozenStillKey {
    std::string key;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The renderer in the clock's renderer slot; used on the clock thread only.
class ProgramRenderer {
  public:
    ProgramRenderer();
    virtual ~ProgramRenderer() = default;
    // A number no other renderer of the process has: a renderer made again is told the audio
    // sink afresh, even at the address of the one it replaced.
    uint64_t renderer_serial() const { return serial_; }
    // The sink its sources hand their sound to, replacing the last one; none: their sound is
    // dropped. Ignored by default.
    virtual void set_audio_sink(std::shared_ptr<const AudioSink> /*sink*/) {}
    // The calling thread takes the renderer over from the thread that made it (a rebuild makes
    // renderers on a thread of their own). Nothing to do by default.
    virtual void move_to_this_thread() {}
    // Draws the scene on air on the main canvas at width × height; the error's text on failure.
    virtual Result<DrawnFrame> draw_program(const TickSnapshot& snapshot, int64_t unix_ms,
                                            uint32_t width, uint32_t height) = 0;
    // The same drawing with what `ask` wants of it. By default `draw_program`'s picture, copied
    // back at once and without an NV12 form.
    virtual Result<StartedFrame> start_program_frame(const TickSnapshot& snapshot, int64_t unix_ms,
                                                     uint32_t width, uint32_t height,
                                                     const ProgramFrameAsk& ask);
    // Told before each drawing of the program: while on, every source of the collection keeps
    // running, on air or not, so showing one needs no start. Nothing by default.
    virtual void keep_sources_ready(bool /*on*/) {}
    // Told after each drawing of the program: the sources kept running though off air (those the
    // user interacts with, those the automation's detectors watch), replacing the last set.
    // Nothing by default.
    virtual void keep_sources_live(const std::set<Uuid>& /*sources*/) {}
    // Where the items of the program `start_program_frame` drew last, at width x height, ended
    // up; none by default.
    virtual std::optional<ProgramFrameLayout> lay_out_program(const TickSnapshot& /*snapshot*/,
                                                              int64_t /*unix_ms*/,
                                                              uint32_t /*width*/,
                                                              uint32_t /*height*/) {
        return std::nullopt;
    }
    // One scene of `model` (a collection, maybe a private copy) drawn on `canvas` at width x
    // height, apart from the program's own frames: no transition or shown time of the program
    // moves. None by default.
    virtual Result<DrawnFrame> draw_scene_picture(const std::shared_ptr<const void>& /*model*/,
                                                  const Uuid& /*canvas*/, const Uuid& /*scene*/,
                                                  int64_t /*unix_ms*/, uint32_t /*width*/,
                                                  uint32_t /*height*/) {
        return fail("this renderer draws only the program");
    }
    // As `draw_scene_picture`, with the picture's NV12 form too (even sides) as its
    // `encode_picture`, converted on the card. By default `draw_scene_picture`'s picture alone.
    virtual Result<DrawnFrame> draw_scene_picture_nv12(const std::shared_ptr<const void>& model,
                                                       const Uuid& canvas, const Uuid& scene,
                                                       int64_t unix_ms, uint32_t width,
                                                       uint32_t height) {
        return draw_scene_picture(model, canvas, scene, unix_ms, width, height);
    }
    // The frames of `ask` one after another, each width x height straight RGBA; the drawing's
    // failure text otherwise. None by default.
    virtual Result<std::vector<uint8_t>> draw_transition_frames(
        const TransitionFramesAsk& /*ask*/) {
        return fail("this renderer draws only the program");
    }
    // The frames of `ask` one after another, each width x height straight RGBA; the drawing's
    // failure text otherwise. None by default.
    virtual Result<std::vector<uint8_t>> draw_transition_thumbnails(
        const TransitionThumbnailsAsk& /*ask*/) {
        return fail("this renderer draws only the program");
    }
    // As `draw_scene_picture`, then brought down on the card to fit_width x fit_height (in
    // halving steps when much smaller) and read back at that size. None by default.
    virtual Result<DrawnFrame> draw_fitted_scene_picture(
        const std::shared_ptr<const void>& /*model*/, const Uuid& /*canvas*/, const Uuid& /*scene*/,
        int64_t /*unix_ms*/, uint32_t /*width*/, uint32_t /*height*/, uint32_t /*fit_width*/,
        uint32_t /*fit_height*/) {
        return fail("this renderer draws only the program");
    }
    // The capture sources `scene` of `model` lets the viewer see on the main canvas at `unix_ms`,
    // the scene laid out as a frame lays it out: each once, ordered across and then down the
    // canvas by what shows of it. None by default.
    virtual std::vector<Uuid> capture_sources_showing(const std::shared_ptr<const void>& /*model*/,
                                                      const Uuid& /*scene*/, int64_t /*unix_ms*/) {
        return {};
    }
    // A screenshot of `model` (the collection on air): the program or a scene at the main
    // canvas's size, a source at its own size, reusing a layer the last frame shows when one
    // stands for it. None by default.
    virtual Result<ShotPixels> take_screenshot(const std::shared_ptr<const void>& /*model*/,
                                               const ShotAsk& /*shot*/, int64_t /*unix_ms*/) {
        return fail("this renderer takes no screenshots");
    }
    // The same picture kept among the renderer's stills under a new key. None by default.
    virtual Result<FrozenStillKey> freeze_still(const std::shared_ptr<const void>& /*model*/,
                                                const ShotAsk& /*shot*/, int64_t /*unix_ms*/) {
        return fail("this renderer keeps no stills");
    }
    // The vertical canvas's program or the studio-mode preview scene at width x height, for that
    // preview; each keeps its own transitions and times. None by default.
    virtual Result<DrawnFrame> draw_side_preview(const TickSnapshot& /*snapshot*/,
                                                 SidePreview /*which*/, int64_t /*unix_ms*/,
                                                 uint32_t /*width*/, uint32_t /*height*/) {
        return fail("this renderer draws only the program");
    }
    // The vertical canvas came into use showing `in_use` (again when its scene changes), or is no
    // longer used (none): what is kept for drawing it may go. Nothing by default.
    virtual void vertical_canvas_use(const std::optional<VerticalProgram>& /*in_use*/) {}
    // The vertical canvas's program for its outputs at width x height, switched off or not; with
    // `nv12` its `encode_picture` is the NV12 form as well. By default the vertical preview's
    // drawing, without an NV12 form.
    virtual Result<DrawnFrame> draw_vertical_output(const TickSnapshot& snapshot, int64_t unix_ms,
                                                    uint32_t width, uint32_t height,
                                                    bool /*nv12*/) {
        return draw_side_preview(snapshot, SidePreview::Vertical, unix_ms, width, height);
    }
    // The same drawing for the vertical canvas's encoders with what `ask` wants of it: its copy
    // may be left running, answered by a ticket that `poll_readback` collects. By default
    // `draw_vertical_output`'s picture, copied back at once.
    virtual Result<StartedFrame> start_vertical_output(const TickSnapshot& snapshot,
                                                       int64_t unix_ms, uint32_t width,
                                                       uint32_t height, const ProgramFrameAsk& ask);
    // The scene on air drawn straight into an encoder's form, for a group that found no picture
    // of its size in the frame. Packed BGRA from `draw_program` unless a renderer does better;
    // NV12 only from a renderer that converts on the card.
    virtual Result<SharedPicture> draw_encoder_picture(const TickSnapshot& snapshot,
                                                       int64_t unix_ms, uint32_t width,
                                                       uint32_t height, bool nv12);
    // One source of the snapshot's collection drawn alone at width x height (even sides) in
    // NV12, for its own recording. None by default.
    virtual Result<SharedPicture> draw_source_picture(const TickSnapshot& /*snapshot*/,
                                                      const Uuid& /*source*/, int64_t /*unix_ms*/,
                                                      uint32_t /*width*/, uint32_t /*height*/) {
        return fail("this renderer draws no source alone");
    }
    // Asks after a copy left in flight: without waiting, or blocking until it arrives or fails.
    // A renderer that leaves no copy in flight knows no ticket.
    virtual Result<ReadbackPoll> poll_readback(const ReadbackTicket& ticket, bool wait);
    // The card it draws on and the status bar's text for it; nothing known by default.
    virtual std::optional<DrawingAdapter> drawing_adapter() const { return std::nullopt; }
    // Whether its drawing is done on the processor (a software rasterizer such as llvmpipe):
    // work with no bound that the clock's real-time scheduling must not cover.
    virtual bool draws_on_processor() const { return false; }
    virtual std::string status_text() const { return {}; }
    // The size of the last picture of every live source that has one, after the last frame.
    virtual std::vector<CapturePicture> live_picture_sizes() const { return {}; }
    // Every open screen capture after the last frame of `snapshot`: its name, kind, running count
    // of new pictures and whether that frame drew it on the program. None by default.
    virtual std::vector<CaptureSample> capture_samples(const TickSnapshot& /*snapshot*/) const {
        return {};
    }
    // Writes what the last frame found out about its sources (their pictures' sizes, the texts
    // shown in place of a picture) into the clock's tables; nothing by default.
    virtual void record_source_info(SourceInfoTables& /*tables*/) const {}
    // This tick's sources in use, projector set, isolated tracks and sound levels, replacing the
    // last tick's; ignored by default.
    virtual void take_sources_in_use(const RendererHandOver& /*hand_over*/) {}
    // Whether a shown source projector draws a source's pictures: the clock then steps the
    // sources on every tick, drawn or not, so a live source shown nowhere else keeps coming.
    // None by default.
    virtual bool shows_source_projectors() const { return false; }
    // A source slot's current picture and the marker that changes with each new one (0 without
    // a picture); none known by default.
    virtual std::optional<SourceFrame> current_source_frame(const Uuid& /*source*/) const {
        return std::nullopt;
    }
    virtual uint64_t source_picture_marker(const Uuid& /*source*/) const { return 0; }
    // One pass of the projector pump, between two ticks: each source projector whose source has
    // a picture it has not shown at its size is drawn; no projectors by default. The text of the
    // last drawing that failed, if any.
    virtual std::optional<std::string> draw_source_projectors(const TickSnapshot& /*snapshot*/,
                                                              int64_t /*unix_ms*/) {
        return std::nullopt;
    }
    // Readies the sources of the scene on air on the main canvas on the card, without drawing.
    virtual void prepare_scene_sources(const TickSnapshot& /*snapshot*/, int64_t /*unix_ms*/) {}
    // Why its device was lost, once it was; none while it draws.
    virtual std::optional<std::string> device_lost_note() const { return std::nullopt; }
    // Pictures asked to be read in that have not arrived yet; none by default.
    virtual bool pictures_loading() const { return false; }
    // A picture read in after the last drawing waits to be taken: the next drawing may show
    // more than the last one did, though nothing in the collection changed.
    virtual bool pictures_arrived() { return false; }
    // Why the renderer's own side needs a drawing although nothing in the collection changed
    // (a web page on show painted since the program was last drawn); none by default.
    virtual std::optional<std::string_view> redraw_cause() const { return std::nullopt; }
    // A source on show needs its step on every tick although nothing is drawn: a web page whose
    // sound the mixer takes hands it on in its step. None by default.
    virtual bool sources_step_every_tick() const { return false; }
    // Before a switch shows a target (`kind` 3 the scene `id`, 4 the source `id`, 2 and above 5
    // what `scene` shows; 0, 1 and 5 nothing): asks the picture reader for the target's still
    // pictures not read in yet, those asked for before urgently, and answers whether any is
    // still on its way. Nothing to wait for by default.
    virtual bool warm_still_images(const std::shared_ptr<const void>& /*model*/, uint8_t /*kind*/,
                                   const Uuid& /*id*/, const Uuid& /*scene*/, int64_t /*unix_ms*/) {
        return false;
    }
    // The same ask for the scene a switch of the main canvas brings, for the clock's wait: a file
    // that could not be read counts as settled, so no switch waits for a picture that is not
    // coming. By default the warm-up's answer.
    virtual bool warm_switch_pictures(const std::shared_ptr<const void>& model, const Uuid& scene,
                                      int64_t unix_ms) {
        return warm_still_images(model, 3, scene, scene, unix_ms);
    }
    // For the test harness: loses the device the way `how` names ("destroy", "remove", "hang",
    // anything else a simulated loss) and says what it did. A renderer that cannot do that to its
    // device answers none, and the clock takes the loss as simulated.
    virtual std::optional<std::string> lose_device_for_test(std::string_view /*how*/) {
        return std::nullopt;
    }
    // The front end's numbers of the windows it has a present target for now (0, 1 and 2 the
    // previews, 1000 + n projector n), in the order it keeps them; none by default.
    virtual std::vector<uint32_t> present_target_numbers() const { return {}; }
    // Stops the target of that window for good with `message`, on a renderer retired for a lost
    // device; nothing by default.
    virtual void stop_present_target(uint32_t /*number*/, const std::string& /*message*/) {}
    // The latest picture of a plug-in preview (the number the plug-in manager gave it out by):
    // its bytes, width x height x 4 of them at the size the preview window was opened at, or none
    // while there is none (no plug-in host, a closed preview, a picture not drawn yet). None by
    // default.
    virtual std::shared_ptr<const std::vector<uint8_t>> fetch_plugin_frame(uint64_t /*preview*/) {
        return nullptr;
    }
    // The plug-in previews still wanted; what is kept for any other may go. Nothing by default.
    virtual void retain_plugin_previews(const std::set<uint64_t>& /*previews*/) {}
    // Its running transitions after the last frame; none by default.
    virtual TransitionListing transition_listing() const { return {}; }
    // Keeps one presenter per bound window (made anew for a new generation, dropped once a
    // window is no longer bound), presents the main canvas into those that need a picture and
    // reports every window. By default no window can be presented into, which each report says.
    virtual std::vector<WindowReport> present_windows(const TickSnapshot& snapshot, int64_t unix_ms,
                                                      const std::vector<BoundWindow>& windows);
    // Why the last projector drawing of `present_windows` that failed did, once; none by
    // default.
    virtual std::optional<std::string> take_projector_failure() { return std::nullopt; }

  private:
    uint64_t serial_;
};

}  // namespace tandra::clock
