#pragma once
// The program clock's state shared with the C interface: the renderer slot, the model link, the
// preview wants and frame mailboxes, the notify callback, the statistics, the render supervisor's
// bookkeeping and the stop request. Every member has its own named lock; none is held while another
// is taken, except where the tick says so.

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/thread.h"
#include "clock/animation_signals.h"
#include "clock/audio_sink.h"
#include "clock/automation_services.h"
#include "clock/clock_stats.h"
#include "clock/sources/detector_feeds.h"
#include "clock/delivery/encode_group.h"
#include "clock/frame_layout_slot.h"
#include "base/named_lock.h"
#include "clock/delivery/output_slots.h"
#include "clock/delivery/pending_frame.h"
#include "clock/windows/plugin_preview_slots.h"
#include "clock/windows/present_settings.h"
#include "clock/program_source.h"
#include "clock/redraw_log.h"
#include "clock/switch_hold.h"
#include "clock/sources/source_info_tables.h"
#include "clock/supervisor_record.h"
#include "clock/windows/surface_bindings.h"
#include "clock/windows/surface_presence_record.h"
#include "clock/grid/tick_clock.h"
#include "clock/transition_summary.h"
#include "clock/delivery/vcam_slot.h"
#include "output/ndi_picture_output.h"

namespace tandra::render {
struct RenderReport;
}  // namespace tandra::render

namespace tandra::clock {

// The previews that take pictures through a mailbox; at the C interface 0, 1 and 2.
enum class PreviewKey : uint32_t { Main = 0, Vertical = 1, Studio = 2 };
inline constexpr size_t preview_key_count = 3;

// A u32 from the C interface: 0-2 the previews, 1000 + id a projector, anything else nothing.
struct SurfaceKey {
    enum class Kind : uint8_t { Main, Vertical, Studio, Projector };
    Kind kind = Kind::Main;
    uint32_t projector = 0;
    friend bool operator==(const SurfaceKey&, const SurfaceKey&) = default;
};
std::optional<SurfaceKey> surface_key_from_u32(uint32_t value);

// The preview windows bound to the renderer, by key.
using SurfacePresences = std::vector<std::pair<SurfaceKey, SurfacePresence>>;

// The newest picture of one preview: BGRA, width × height × 4 bytes with no gap between rows.
struct MailboxPicture {
    std::vector<uint8_t> pixels;
    uint64_t program_marker = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// What was last presented straight into a preview's window: the size drawn at, the collection's
// marker, and the window's binding generation (a window bound anew has been shown nothing yet).
struct PresentedPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t program_marker = 0;
    uint64_t generation = 0;
    friend bool operator==(const PresentedPicture&, const PresentedPicture&) = default;
};
using PresentedPictures = std::array<std::optional<PresentedPicture>, preview_key_count>;

// A wanted preview size; 0 × 0 is no want.
struct Want {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const Want&, const Want&) = default;
};

// A front end's function told a source's 36-character id text, with its context; the text lives
// only during the call.
struct SourceCallback {
    void (*function)(void* context, const char* source_id) = nullptr;
    void* context = nullptr;
};

class MediaRegistry;

struct NotifyCallback {
    void (*function)(void* context) = nullptr;
    void* context = nullptr;
};

// A further destination's encode group, shared with the output that owns it; canvas 0 is the main
// canvas, 1 the vertical.
struct MoreGroup {
    uint8_t canvas = 0;
    std::shared_ptr<GroupSlot> group;
};

// A job another thread posted for the renderer; given null when there is no renderer.
using PostedJob = std::function<void(ProgramRenderer* renderer)>;

// The projector pump's thread, started on demand: `running` changes only under the slot's lock,
// so two pumps never run at once. A pump that ended by itself leaves its thread to be joined.
struct ProjectorPumpSlot {
    bool running = false;
    NamedThread thread;
};

struct ClockShared {
    // The renderer and the outputs' changes are held by the clock thread through its ticks.
    NamedLock<std::unique_ptr<ProgramRenderer>> renderer_slot{"renderer", held_for_ticks};
    NamedLock<std::shared_ptr<ClockFeed>> feed{"feed"};
    NamedLock<std::array<Want, preview_key_count>> wants{"want"};
    NamedLock<std::array<std::optional<MailboxPicture>, preview_key_count>> mailboxes{"mailbox"};
    NamedLock<PresentedPictures> presented{"presented"};
    NamedLock<ClockStats> stats{"stats"};
    NamedLock<std::string> error_text{"error"};
    NamedLock<std::string> start_failure{"failed"};
    NamedLock<NotifyCallback> callback{"callback"};
    NamedLock<std::monostate> output_change{"output change", held_for_ticks};
    GroupSlot main_recording{"recording"};
    GroupSlot vertical_recording{"recording"};
    GroupSlot main_group{"group"};
    GroupSlot vertical_group{"group"};
    GroupSlot main_replay{"replay group"};
    GroupSlot vertical_replay{"replay group"};
    NamedLock<std::vector<MoreGroup>> more{"more"};
    OutputSlots output_slots;  // the outputs themselves, which the slots above feed
    // Drawn frames whose copies may still be on their way back, oldest first.
    NamedLock<std::deque<PendingFrame>> in_flight{"in flight"};
    NamedLock<std::vector<PostedJob>> renderer_jobs{"jobs"};
    NamedLock<ProjectorPumpSlot> pump{"pump"};
    NamedLock<VcamSlot> vcam{"vcam"};
    NamedLock<SurfacePresences> surface_presences{"surfaces"};
    // The windows bound for presenting (lock "present").
    SurfaceBindings surface_bindings;
    // What the front end gave each present target besides its window, and the targets attached
    // with a window this system cannot present to, with why.
    NamedLock<PresentSettingsMap> present_settings{"present"};
    NamedLock<std::vector<std::pair<uint32_t, std::string>>> present_refusals{"present"};
    // The live streams of the two canvases: the destination text of a running one.
    NamedLock<std::optional<std::string>> main_stream{"stream"};
    NamedLock<std::optional<std::string>> vertical_stream{"stream"};
    NamedLock<bool> ndi_output{"ndi"};  // an NDI output is present
    // The NDI outputs that send the main canvas's pictures; empty where nothing can send NDI.
    NamedLock<std::vector<std::shared_ptr<output::NdiPictureOutput>>> ndi_pictures{"ndi"};
    // The NDI work of every tick (single sources' senders, the extra sender's scene); none: none.
    NamedLock<std::shared_ptr<output::NdiTickWork>> ndi_work{"ndi work"};
    NamedLock<std::optional<std::string>> shot_dir{"shot dir"};
    NamedLock<std::string> gpu_status{"name"};  // empty until a renderer is made
    NamedLock<std::optional<DrawingAdapter>> adapter{"adapter"};
    // How fresh the screen captures' pictures are, updated after each drawn program frame; a
    // broken lock is taken over as it was left. And how busy the card of that name is; none: not
    // known here.
    NamedLock<CaptureHealth> capture_health{"capture health"};
    // Every renderer report taken since the pipeline figures were last read, added up; none yet:
    // nothing taken.
    NamedLock<std::shared_ptr<render::RenderReport>> period_report{"period report"};
    // The renderer's last memory report as JSON text; empty until one was measured.
    NamedLock<std::string> memory_report{"memory report"};
    // A take of the renderer's report, or of its memory, posted by an asker that does not wait for
    // it and not run yet: the next such asker posts none.
    std::atomic<bool> report_posted{false};
    std::atomic<bool> memory_posted{false};
    std::function<GpuReading(std::string_view adapter)> read_gpu;
    // Why the renderer draws on that card rather than the one chosen; none when it is the one.
    NamedLock<std::optional<std::string>> adapter_fallback{"adapter fallback"};
    // The renderer's running transitions after the last program frame.
    NamedLock<TransitionSummary> transitions{"transitions"};
    // The renderer's media sources, once it made them; and who hears of their changes and of
    // sources' live sizes.
    NamedLock<std::shared_ptr<MediaRegistry>> media{"media"};
    NamedLock<SourceCallback> media_callback{"media callback"};
    NamedLock<SourceCallback> live_size_callback{"live size callback"};
    // What the renderer's audio sink was made for; none until a renderer was given one.
    NamedLock<std::optional<AudioSinkMark>> sink{"sink"};
    // What the last frames found out about the sources they drew.
    NamedLock<SourceInfoTables> info{"info"};
    // The last picture of each watched source handed to the automation engine's detectors, and
    // the last picture of each noted source it was told about.
    NamedLock<FedSequences> fed{"fed"};
    NamedLock<NotedPictures> noted{"noted"};
    // The sources the user is interacting with, and when the last such interaction ended.
    NamedLock<std::set<Uuid>> interacting{"interacting"};
    NamedLock<std::optional<GridInstant>> interact{"interact"};
    // The frames of the plug-in preview windows the front end shows, and whether the plug-in
    // manager lists a preview number as open (no manager: none is).
    NamedLock<PluginPreviewSlots> plugin_previews{"plugin previews"};
    std::function<bool(uint64_t preview)> plugin_preview_open;
    // A device loss the test harness asked for, reported once by the supervisor's next check.
    NamedLock<std::optional<std::string>> test_loss{"test loss"};
    // Wakes the remote control when a transition starts or ends; none: no remote control.
    NamedLock<std::function<void()>> remote_wake{"remote"};
    // Where the items of the last drawn main-canvas frame ended up; none while the main canvas
    // is drawn for nobody. Kept per clock, so two renderers in one process keep their own.
    FrameLayoutSlot<ProgramFrameLayout> frame_layout;
    // The render supervisor's bookkeeping, which the render watchdog reads too.
    SupervisorRecord supervisor{std::chrono::steady_clock::now()};
    SupervisorClock* supervisor_clock = &system_supervisor_clock();
    // The signals of the animation test this clock raises.
    AnimationSignals* animation = &animation_signals();
    // What the last drawing showed, for the debug lines on drawings without a change.
    NamedLock<RedrawNote> redraw_note{"redraw note"};
    // The collection last drawn and a switch waiting for its pictures.
    NamedLock<SwitchHold> switch_hold{"switch hold"};
    std::atomic<bool> redraw_debug{redraw_debug_asked()};
    // Raised with each new picture in the Main and Vertical mailboxes.
    std::array<std::atomic<uint64_t>, 2> mailbox_sequence{};
    std::atomic<bool> preview_hidden{false};
    std::atomic<bool> previews_reduced{false};  // the thinning mark
    std::atomic<bool> background{false};        // the application is not the active one
    std::atomic<bool> keep_ready{false};
    std::atomic<bool> outputs_on{false};
    // A change of drawing card is waiting for the renderer to be made again.
    std::atomic<bool> card_change_requested{false};
    // The previews take pictures through the mailboxes only while this is on.
    std::atomic<bool> cpu_frames{false};
    StopSignal stop;
    // Whole lines to standard error unless a test listens; never throws.
    std::function<void(std::string_view)> log;
    // The studio's screenshot taker for a newly linked collection's automation engine; set by
    // whoever made the clock before it runs. None: the engine is handed nothing.
    ShooterMaker make_shooter;
};

void log_line(ClockShared& shared, std::string_view line);

// Installs the model link and sets the Main want. A new generation first hands its automation
// engine the studio's screenshot taker, then starts with nothing fed to the detectors, an empty
// Main mailbox and nothing presented for Main.
void feed_and_want_main(ClockShared& shared, std::shared_ptr<ClockFeed> feed, uint32_t width,
                        uint32_t height);
// A want of 0 × 0 ends the preview's exchange: its mailbox is emptied (and for Vertical what was
// presented is forgotten; the studio preview's window keeps its record).
void set_want(ClockShared& shared, PreviewKey key, uint32_t width, uint32_t height);
std::shared_ptr<ClockFeed> frame_feed_snapshot(ClockShared& shared);

// True when the preview's mailbox is empty or holds another marker or size.
bool preview_needs_frame(ClockShared& shared, PreviewKey key, uint32_t width, uint32_t height,
                         uint64_t program_marker);

// Whether a picture of exactly width × height was last presented into the preview's window.
bool presented_at_size(ClockShared& shared, PreviewKey key, uint32_t width, uint32_t height);
void forget_presented(ClockShared& shared, PreviewKey key);

// Calls the notify callback under its lock, so that a setter waits for a running call: once the
// front end has cleared it, its context may go.
void call_frame_callback(ClockShared& shared);

// Replaces the mailbox's picture whole, raises its sequence and calls the notify callback with no
// other lock held. A side preview's picture (Vertical, Studio) goes in only while its want is
// the picture's size, checked under the mailbox lock: one drawn for a want released or changed
// meanwhile is dropped (false). The lock order is "mailbox", then "want".
bool put_mailbox_picture(ClockShared& shared, PreviewKey key, MailboxPicture picture);

// Turns the mailbox pictures on or off; a change empties the three mailboxes.
void set_cpu_frames(ClockShared& shared, bool on);

// Copies the newest picture out under the mailbox lock, leaving it in place.
std::optional<MailboxPicture> copy_mailbox_picture(ClockShared& shared, PreviewKey key);

}  // namespace tandra::clock
