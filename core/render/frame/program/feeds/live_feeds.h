#pragma once
// Live sources' pictures on air: each camera, capture or media source in use gets a feed that
// delivers its newest decoded picture, and the frame's source pass uploads that picture (YUV
// planes through the renderer's YUV converter, packed RGBA directly) into the source's live
// record, where the canvas layout finds it. A feed goes with its source's live record, and is
// opened again when the file or device the source names changes.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "media/capture/capture_handle.h"
#include "media/player/media_pictures.h"
#include "model/records/sources/source.h"
#include "model/state/model_state.h"
#include "render/card/renderer/gpu_renderer.h"
#include "render/card/textures/texture_maker.h"
#include "render/card/yuv/yuv_target.h"
#include "render/frame/frame_pass/source_pass_of.h"
#include "render/frame/source_pass/update_sources.h"
#include "render/frame/timing/shown_sources.h"
#include "render/sources/decoded_frames/auto_key_sampling.h"
#include "render/sources/live/live_queries.h"
#include "render/sources/media_control/media_control.h"
#include "render/sources/screen_capture/screen_capture.h"
#include "render/sources/source_probes/camera_sharing.h"

namespace tandra::clock {

class MediaFeedStatuses;

// Where a media player is in its list at a frame's time.
struct MediaFeedReport {
    media_control::MediaRunState state = media_control::MediaRunState::opening;
    uint64_t position_ms = 0;  // into the item playing
    std::optional<uint64_t> duration_ms;
    uint64_t item = 0;  // the index in the list of the item playing
    uint64_t pass = 0;  // the rounds the list has come round since its first item, 0 on the first
    // The feed's problem taken with the state, so a list that has just ended reports why at once.
    std::optional<std::string> problem;
    // What the item playing shows beside its sound; none before an item opened.
    std::optional<MediaPictures> pictures;
};

// What a player or a capture counted since its figures were last taken, for the statistics
// report.
struct FeedFigures {
    uint64_t made = 0;    // pictures its decoder decoded or its capture took
    std::string decoder;  // a player: the codec of its pictures ("h264"); empty before one opened
    bool decodes_on_card = false;
    std::string item;    // a player: the file name of the item playing
    std::string demand;  // a screen capture: "full", "trickle" or "resting"
};

// Told on a feed's own thread each time a new picture arrives, with the time it arrived.
using PictureArrivals = std::function<void(std::chrono::steady_clock::time_point)>;

// Where a live source's pictures come from.
class LiveFeed {
  public:
    virtual ~LiveFeed() = default;
    // The newest picture whose time has come at `now_ms`; none before the first. The same
    // record again means nothing new arrived.
    virtual std::shared_ptr<const LatestPicture> picture(int64_t now_ms) = 0;
    // The newest picture its thread already handed over, taken between frames: nothing moves on
    // (a player's clock and sound stay where the last frame left them, no device opens). None:
    // the feed has nothing it can give between frames.
    virtual std::shared_ptr<const LatestPicture> handed_over() { return nullptr; }
    // Why the feed shows nothing (a file that can't be read, a device that failed); none while
    // it works or is still opening.
    virtual std::optional<std::string> problem() = 0;
    // The speed a player plays at from `now_ms` on, its position kept; called before `picture`.
    // Feeds that are not players ignore it.
    virtual void play_at_speed(double /*speed*/, int64_t /*now_ms*/) {}
    // A playback command (play, pause, restart, next, seek...) applied at `now_ms`; pictures and
    // sound both follow it. Feeds that are not players ignore it.
    virtual void media_command(const render::MediaCommand& /*command*/, int64_t /*now_ms*/) {}
    // Out of view (held: the play clock stands still, nothing is heard) or back in view.
    virtual void hold(bool /*held*/, int64_t /*now_ms*/) {}
    // From the first item's first picture again.
    virtual void restart(int64_t /*now_ms*/) {}
    // Where a player is at `now_ms`; none for feeds that are not players.
    virtual std::optional<MediaFeedReport> report(int64_t /*now_ms*/) { return std::nullopt; }
    // How much the frame needs a capture's pictures and the canvas rate it draws at; called
    // before `picture`. Feeds that are not screen captures ignore it.
    virtual void want(render::ScreenDemand /*demand*/, double /*canvas_fps*/) {}
    // A camera's settings and the canvas of `snapshot` it is drawn on, whose rate and size pick
    // the device's mode where the settings leave it to the device; called before `picture`. True
    // when the feed closed its capture for another mode (what it showed goes). Feeds that are not
    // cameras ignore it.
    virtual bool follow_camera(const Source& /*source*/, const ModelState& /*snapshot*/,
                               int64_t /*now_ms*/) {
        return false;
    }
    // Whether the frame shows the camera's picture; called after `follow_camera` and before
    // `picture`. While it is not shown, its capture converts nothing and `picture` gives none.
    // Feeds that are not cameras ignore it.
    virtual void want_picture(bool /*wanted*/) {}
    // Its figures since the last call, its counts starting again; none for feeds that count
    // nothing of their own.
    virtual std::optional<FeedFigures> take_figures(int64_t /*now_ms*/) { return std::nullopt; }
    // Where the feed tells of each picture as it arrives, before the frame takes it; called
    // once, right after the feed opened. Feeds whose pictures arrive with the frame that asks for
    // them tell nothing.
    virtual void tell_arrivals(PictureArrivals /*arrivals*/) {}
    // A camera: the camera of the studio that holds the device this one names, found when it
    // tried to open it, whose picture it shows instead; none while it opens its own.
    virtual std::optional<Uuid> device_holder() { return std::nullopt; }
};

// One fed source's figures for the statistics report.
struct FedSourceFigures {
    Uuid source;
    std::string name;     // the source's name at its last step
    bool player = false;  // a media source's feed
    std::optional<FeedFigures> figures;
};

// Opens the feed a live source's settings name; none: the kind has no feed here.
using LiveFeedOpener = std::function<std::unique_ptr<LiveFeed>(const Source& source)>;

// What a source's feed is opened from: its type and the file or device it names, and for a camera
// whether it brings its own sound. A change of it opens the feed again.
std::string live_feed_key(const Source& source);

// A feed over an open capture: its newest picture and its failure.
std::unique_ptr<LiveFeed> capture_feed(std::unique_ptr<CaptureHandle> capture);

// Feeds kept by source, and their pictures uploaded into the live records.
class LiveFeedUploads {
  public:
    // `statuses`: where the media sources' playback is told each frame; none: it is not told.
    LiveFeedUploads(render::GpuRenderer& renderer, const render::TextureLimits& limits,
                    LiveFeedOpener open, std::shared_ptr<MediaFeedStatuses> statuses = nullptr)
        : renderer_(renderer),
          limits_(limits),
          open_(std::move(open)),
          statuses_(std::move(statuses)) {}
    // What its feeds found of their sources' pictures goes with them.
    ~LiveFeedUploads();
    LiveFeedUploads(const LiveFeedUploads&) = delete;
    LiveFeedUploads& operator=(const LiveFeedUploads&) = delete;

    // Before the frame's walk: the layers' shown and restart stamps of each source, which the
    // media steps compare with those of the frame before.
    void begin_frame(const ModelState& snapshot);

    // One source's step of the frame's source pass: the feed opened when missing, its newest
    // picture put on the card in the live record, and the record's status set from the feed.
    // A screen capture is told how much `snapshot`'s frame needs it and at what rate. Only the
    // program's pass steers a media player and tells its playback; a picture drawn apart opens
    // none it does not show.
    void step(render::SourceStepCall& call, const Source& source, int64_t now_ms,
              const ModelState& snapshot, render::SourcePassOf pass);

    // Decides, before the frame's walk, which camera owns each device the used cameras name:
    // the one whose id is smallest. Gives the cameras that share another's device; their step
    // shows the owner's picture instead of opening the device again. The owner of a sharing
    // camera that is shown counts as shown for the next second (`state`'s shown-until times on
    // the frames' clock, `now_ms`), so it keeps its device open.
    render::SourceIds decide_camera_owners(const render::FrameSourceSets& sets,
                                           render::SourcePassState& state,
                                           const ModelState& snapshot, int64_t now_ms);
    // A sharing camera's step: the owner's picture copied into its own, else why it waits.
    // `live` is the records the frame's pass fills, the owner's among them.
    void share_owner_picture(render::SourceStepCall& call, const ModelState& snapshot,
                             const render::LiveRecords& live);

    // The feed and card state of a source whose live record went.
    void drop(const Uuid& source);
    // Every feed whose source has no live record any more.
    void sweep(const render::LiveRecords& records);

    bool holds(const Uuid& source) const { return feeds_.contains(source); }

    // A media source in view plays an item of sound alone: nothing draws it, and its sound goes
    // out only as its step takes it, so it needs its step every tick.
    bool sound_only_in_view() const;

    // What a source's feed reads from, for the memory report; none without a feed.
    enum class FeedKind { player, screen_capture, capture_device };
    std::optional<FeedKind> feed_kind(const Uuid& source) const;

    // Between frames: the newest picture the source's feed already handed over put on the card
    // in its live record, as the frame's step does; `state` counts the intake. True when a new
    // picture went up. A source without a feed of its current settings is left to the frame.
    bool refresh_picture(const Source& source, render::LiveRecord& live,
                         render::SourcePassState& state);

    // Every feed's figures since the last call, in source id order.
    std::vector<FedSourceFigures> take_feed_figures(int64_t now_ms);

  private:
    struct Fed {
        std::string key;
        std::unique_ptr<LiveFeed> feed;
        std::shared_ptr<const LatestPicture> tried;  // the last picture it tried to show
        std::optional<uint64_t> tried_number;        // that picture's capture frame number
        std::optional<render::YuvTarget> target;
        std::shared_ptr<render::YuvStaging> staging = render::new_yuv_staging();
        render::AutoKeySample auto_key;  // when the frames' border was last analysed
        bool held = false;               // a media player paused for being out of view
        // Opened out of view and not shown since: when it comes into view it plays on from its
        // first picture, the one it has shown all along, rather than starting over.
        bool fresh = false;
        bool stepped = false;                  // a media step has run since it was opened
        std::pair<uint64_t, uint64_t> stamps;  // the layers' (shown, restart) stamps last seen
        std::string name;                      // the source's, for the statistics report
        bool player = false;
        // A camera that let its device go while it was not shown; opened again when it shows.
        bool released = false;
        // A media source's item playing has no picture, and whether its last step saw it in view.
        bool sound_only = false;
        bool in_view = false;
    };

    // What the media feed says of the item playing, noted for the model link.
    void note_pictures(const Uuid& source, Fed& fed, bool in_view, int64_t now_ms);

    // A camera with "deactivate_when_hidden" not shown for a second closes its device and keeps
    // its picture; true when it did (or stays closed), and nothing more is done for it.
    bool release_hidden_camera(render::SourceStepCall& call, const Source& source, int64_t now_ms);

    // `sharer` found, opening its device, that `holder` holds it: it shows the holder's
    // picture from the next frame on, for as long as the link holds.
    void note_device_link(const Uuid& sharer, const std::string& sharer_key, const Uuid& holder);
    // The links of the cameras still in use, as sharer -> holder; those that no longer hold go.
    render::SourceLinks keep_device_links(
        const std::vector<std::pair<const Source*, std::optional<std::string>>>& cameras);

    // `picture` into the record unless it was tried before, and the intake counted.
    void take_picture(Fed& fed, render::LiveRecord& live, const Source& source,
                      render::SourcePassState& state, std::shared_ptr<const LatestPicture> picture);

    // The media commands other threads sent to the source, in the order they came.
    void apply_media_commands(const render::SourceStepCall& call, const Source& source, Fed& fed,
                              int64_t now_ms);
    // A media source's commands and the layers' restarts, and what it does out of view and back
    // in view.
    void steer_media(render::SourceStepCall& call, const Source& source, Fed& fed, bool in_view,
                     int64_t now_ms);
    // The media source's playback as its listeners see it after this frame's step.
    // `fed` none: the source holds no player.
    void tell_media_status(const render::SourceStepCall& call, const Source& source, const Fed* fed,
                           int64_t now_ms);

    // The picture into the record's own texture, its border analysed first for `filters` that
    // key on "auto" (at most once a second); the bytes uploaded for it, or none when it could not
    // be shown (the last one stays).
    std::optional<uint64_t> show(Fed& fed, render::LiveRecord& live, const LatestPicture& picture,
                                 const std::vector<Filter>& filters);

    render::GpuRenderer& renderer_;
    const render::TextureLimits& limits_;
    LiveFeedOpener open_;
    std::shared_ptr<MediaFeedStatuses> statuses_;
    render::ReplayPairs stamps_;  // this frame's, by source
    std::unordered_map<Uuid, Fed, render::LiveIdHash> feeds_;
    // Sharing camera to the camera that owns its device, as of the frame's decision.
    std::unordered_map<Uuid, Uuid, render::LiveIdHash> owners_;
    // The filters keyed on "auto" of the cameras sharing each owner's device: the owner's
    // frames are analysed for them, and the sharers take the key with the picture.
    std::unordered_map<Uuid, std::vector<Filter>, render::LiveIdHash> sharers_keyed_filters_;
    // The owners of a device with a sharing camera shown this frame: they convert their
    // pictures for it even when they are not shown themselves.
    render::SourceIds shown_through_sharers_;
    // A camera that found its device held by another camera of the studio when it opened, with
    // its feed's key and the holder's then: another key on either side ends the link.
    struct DeviceLink {
        Uuid holder;
        std::string sharer_key;
        std::string holder_key;
    };
    std::unordered_map<Uuid, DeviceLink, render::LiveIdHash> device_links_;
    // The owner's picture count a sharing camera's picture was last copied at.
    std::unordered_map<Uuid, uint64_t, render::LiveIdHash> shared_generation_;
};

}  // namespace tandra::clock
