#include "render/frame/program/feeds/live_feeds.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>
#include <vector>

#include "render/frame/program/feeds/media_feed.h"
#include "render/frame/program/feeds/media_feed_statuses.h"
#include "render/frame/program/feeds/screen_feed.h"
#include "render/frame/program/feeds/sound_only_sources.h"
#include "gpu/checked.h"
#include "gpu/text.h"
#include "gpu/transfer.h"
#include "model/audio/camera_audio.h"
#include "model/devices/capture_keys.h"
#include "model/sources/media_speed.h"
#include "render/card/yuv/captured/captured_picture.h"
#include "render/frame/frame_signal/frame_signal.h"
#include "render/frame/source_pass/render_stats.h"
#include "render/frame/timing/frame_timing.h"
#include "render/sources/browser_settings/browser_settings.h"
#include "render/sources/capture_open/capture_open.h"
#include "render/sources/live/live_pictures.h"
#include "render/sources/media_open/media_open.h"
#include "render/sources/source_probes/camera_sharing.h"

namespace tandra::clock {
namespace {

class CaptureFeed final : public LiveFeed {
  public:
    explicit CaptureFeed(std::unique_ptr<CaptureHandle> capture) : capture_(std::move(capture)) {}
    std::shared_ptr<const LatestPicture> picture(int64_t) override { return capture_->latest(); }
    std::shared_ptr<const LatestPicture> handed_over() override { return capture_->latest(); }
    std::optional<std::string> problem() override { return capture_->error(); }
    void want_picture(bool wanted) override { capture_->set_picture_wanted(wanted); }
    // The capture's thread tells of each frame as it publishes it.
    void tell_arrivals(PictureArrivals arrivals) override {
        if (!arrivals) {
            capture_->set_frame_notify({});
            return;
        }
        capture_->set_frame_notify(
            [arrivals = std::move(arrivals)] { arrivals(std::chrono::steady_clock::now()); });
    }
    std::optional<FeedFigures> take_figures(int64_t) override {
        FeedFigures figures;
        const uint64_t frames = capture_->frames();
        figures.made = frames - std::exchange(counted_frames_, frames);
        return figures;
    }

  private:
    std::unique_ptr<CaptureHandle> capture_;
    uint64_t counted_frames_ = 0;  // the capture's count at the last report
};

// The source pass's instants for a frame: taken on the frames' own clock, so a frame's time
// decides what was shown a second ago.
render::MonotonicInstant frame_instant(int64_t now_ms) {
    return render::MonotonicInstant(std::chrono::milliseconds(now_ms));
}

constexpr std::chrono::seconds shown_grace{1};

bool fed_kind(render::SourceStep step) {
    return step == render::SourceStep::Camera || step == render::SourceStep::Capture ||
           step == render::SourceStep::Media;
}

// Records the copy of the converted picture into the record's own texture.
void copy_output(gpu::Device& device, WGPUTexture from_texture, WGPUTexture to_texture,
                 uint32_t width, uint32_t height) {
    const gpu::Procs& procs = device.procs();
    WGPUCommandEncoderDescriptor descriptor{};
    descriptor.label = gpu::view_of("live source copy");
    gpu::Owned encoder(procs.DeviceCreateCommandEncoder(device.raw(), &descriptor),
                       procs.CommandEncoderRelease);
    WGPUTexelCopyTextureInfo from{};
    from.texture = from_texture;
    from.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyTextureInfo to{};
    to.texture = to_texture;
    to.aspect = WGPUTextureAspect_All;
    WGPUExtent3D size{width, height, 1};
    procs.CommandEncoderCopyTextureToTexture(encoder.get(), &from, &to, &size);
    gpu::Owned commands(procs.CommandEncoderFinish(encoder.get(), nullptr),
                        procs.CommandBufferRelease);
    const WGPUCommandBuffer batch[] = {commands.get()};
    procs.QueueSubmit(device.queue(), 1, batch);
}

// Each picture a source's feed has arrive is stamped in the process's frame signal, where the
// projectors read its age, and wakes the projector pump.
void stamp_arrivals_of(LiveFeed* feed, const Uuid& source) {
    if (feed != nullptr) {
        feed->tell_arrivals([source](std::chrono::steady_clock::time_point at) {
            render::frame_signal().signal_frame(source, at);
        });
    }
}

}  // namespace

std::string live_feed_key(const Source& source) {
    if (is_screen_capture(source)) {
        return source.type_id + "|" + screen_feed_key(source);
    }
    if (source.type_id == "tandra.media") {
        // Another list, or another loop or shuffle flag, opens the player again.
        std::string key = source.type_id;
        if (std::optional<MediaList> list = media_list_of(source)) {
            for (const std::string& file : list->files) {
                key += "|" + file;
            }
            key += list->loop ? "|loop" : "";
            key += list->shuffle ? "|shuffle" : "";
        }
        return key;
    }
    std::string key = source.type_id + "|" + capture_key(source).value_or("");
    // A camera opens again when its own sound is asked for or let go.
    if (camera_takes_own_sound(source)) {
        key += "|own sound";
    }
    return key;
}

std::unique_ptr<LiveFeed> capture_feed(std::unique_ptr<CaptureHandle> capture) {
    if (!capture) {
        return nullptr;
    }
    return std::make_unique<CaptureFeed>(std::move(capture));
}

LiveFeedUploads::~LiveFeedUploads() {
    for (const auto& [id, fed] : feeds_) {
        sound_only_sources().forget(id);
    }
}

void LiveFeedUploads::drop(const Uuid& source) {
    feeds_.erase(source);
    sound_only_sources().forget(source);
}

bool LiveFeedUploads::sound_only_in_view() const {
    return std::ranges::any_of(
        feeds_, [](const auto& entry) { return entry.second.sound_only && entry.second.in_view; });
}

void LiveFeedUploads::note_pictures(const Uuid& source, Fed& fed, bool in_view, int64_t now_ms) {
    const std::optional<MediaFeedReport> report = fed.feed->report(now_ms);
    fed.sound_only = report && report->pictures == MediaPictures::none;
    fed.in_view = in_view;
    sound_only_sources().note(source, fed.key, fed.sound_only);
}

void LiveFeedUploads::begin_frame(const ModelState& snapshot) {
    stamps_ = render::source_counter_maxima(snapshot);
}

void LiveFeedUploads::step(render::SourceStepCall& call, const Source& source, int64_t now_ms,
                           const ModelState& snapshot, render::SourcePassOf pass) {
    if (!fed_kind(call.step) || !open_) {
        return;
    }
    const bool media = call.step == render::SourceStep::Media;
    const bool in_view = call.sets.program.contains(source.id) ||
                         call.state.kept_live.contains(source.id) ||
                         call.state.play_anyway.contains(source.id);
    // A picture drawn apart sees only its own scene: a player on air that it leaves out would be
    // held, and started over on the program's next frame.
    const bool steers = pass == render::SourcePassOf::program;
    if (media && !steers && !in_view && !feeds_.contains(source.id)) {
        return;  // no player opened for a picture that does not show it
    }
    if (media && steers && !in_view &&
        switch_property(source.props, "unload_when_hidden").value_or(false)) {
        // Nothing of the player is kept while it is out of view, and none is opened.
        drop(source.id);
        call.live.picture.reset();
        tell_media_status(call, source, nullptr, now_ms);
        return;
    }
    if (call.step == render::SourceStep::Camera && release_hidden_camera(call, source, now_ms)) {
        return;
    }
    const std::string key = live_feed_key(source);
    auto found = feeds_.find(source.id);
    if (found == feeds_.end() || found->second.key != key) {
        // A source pointed at another file or device shows nothing of the old one.
        drop(source.id);
        call.live.picture.reset();
        call.live.auto_key.reset();
        Fed fed;
        fed.key = key;
        fed.feed = open_(source);
        stamp_arrivals_of(fed.feed.get(), source.id);
        found = feeds_.emplace(source.id, std::move(fed)).first;
    }
    Fed& fed = found->second;
    fed.name = source.name.text();
    fed.player = media;
    if (std::exchange(fed.released, false)) {
        // Shown again: its device opens anew; the picture it kept shows until a new one comes.
        fed.feed = open_(source);
        stamp_arrivals_of(fed.feed.get(), source.id);
        fed.tried.reset();
        fed.tried_number.reset();
    }
    if (!fed.feed) {
        return;
    }
    if (media) {
        if (steers) {
            steer_media(call, source, fed, in_view, now_ms);
        } else {
            apply_media_commands(call, source, fed, now_ms);
        }
        fed.feed->play_at_speed(media_speed_factor(source.props.values), now_ms);
    }
    if (is_screen_capture(source)) {
        fed.feed->want(screen_capture_demand(call, source), main_canvas_fps(snapshot));
    }
    if (fed.feed->follow_camera(source, snapshot, now_ms)) {
        // Closed for another mode: the old mode's picture is not shown on.
        call.live.picture.reset();
        ++call.live.generation;
        call.live.changed = true;
    }
    if (call.step == render::SourceStep::Camera) {
        // The owner of a device converts its pictures while a camera sharing them is shown.
        fed.feed->want_picture(render::source_shown(call.sets, source.id) ||
                               shown_through_sharers_.contains(source.id));
    }
    take_picture(fed, call.live, source, call.state, fed.feed->picture(now_ms));
    if (call.step == render::SourceStep::Camera) {
        if (std::optional<Uuid> holder = fed.feed->device_holder()) {
            note_device_link(source.id, key, *holder);
        }
    }
    if (std::optional<std::string> problem = fed.feed->problem()) {
        call.live.status = std::move(problem);
    }
    if (media && call.live.picture && render::media_clears_when_done(source)) {
        // A list played to its end shows nothing, unless its source keeps the last picture.
        if (std::optional<MediaFeedReport> report = fed.feed->report(now_ms);
            report && report->state == media_control::MediaRunState::ended) {
            call.live.picture.reset();
            ++call.live.generation;
            call.live.changed = true;
        }
    }
    if (media && steers) {
        note_pictures(source.id, fed, in_view, now_ms);
        tell_media_status(call, source, &fed, now_ms);
    } else if (media) {
        note_pictures(source.id, fed, fed.in_view, now_ms);  // in view as the program has it
    }
}

bool LiveFeedUploads::release_hidden_camera(render::SourceStepCall& call, const Source& source,
                                            int64_t now_ms) {
    const render::MonotonicInstant now = frame_instant(now_ms);
    if (render::source_shown(call.sets, source.id)) {
        call.state.shown_until[source.id] = now + shown_grace;
    }
    const auto until = call.state.shown_until.find(source.id);
    const bool recently_shown = until != call.state.shown_until.end() && now < until->second;
    if (recently_shown || call.state.run_all ||
        !switch_property(source.props, "deactivate_when_hidden").value_or(false)) {
        return false;
    }
    if (auto found = feeds_.find(source.id); found != feeds_.end() && !found->second.released) {
        // The device is closed with its feed; the record keeps the picture it showed last.
        found->second.feed.reset();
        found->second.released = true;
    }
    return true;
}

void LiveFeedUploads::apply_media_commands(const render::SourceStepCall& call, const Source& source,
                                           Fed& fed, int64_t now_ms) {
    // Every pass takes the commands waiting, so one drawn apart plays them as well.
    if (auto sent = call.media_events.find(source.id); sent != call.media_events.end()) {
        for (const render::MediaCommand& command : sent->second) {
            fed.feed->media_command(command, now_ms);
            fed.fresh = false;  // it no longer waits on its first picture
        }
    }
}

void LiveFeedUploads::steer_media(render::SourceStepCall& call, const Source& source, Fed& fed,
                                  bool in_view, int64_t now_ms) {
    if (!std::exchange(fed.stepped, true)) {
        fed.fresh = !in_view;
    }
    apply_media_commands(call, source, fed, now_ms);
    // The layers' stamps: a restart asked of a layer showing the source plays a list that had
    // ended again from its first item.
    const auto stamps = stamps_.find(source.id);
    const std::pair<uint64_t, uint64_t> now_stamps =
        stamps != stamps_.end() ? stamps->second : std::pair<uint64_t, uint64_t>{};
    const bool restart_asked = now_stamps.second > fed.stamps.second;
    fed.stamps = now_stamps;
    if (restart_asked && in_view) {
        if (std::optional<MediaFeedReport> report = fed.feed->report(now_ms);
            report && report->state == media_control::MediaRunState::ended) {
            fed.feed->restart(now_ms);
        }
    }
    if (!in_view) {
        if (!fed.held) {
            fed.held = true;
            fed.feed->hold(true, now_ms);
        }
        return;
    }
    if (fed.held) {
        fed.held = false;
        fed.feed->hold(false, now_ms);
        // A player opened out of view starts now from its first item, which it already shows.
        if (!fed.fresh && switch_property(source.props, "restart_when_shown").value_or(true)) {
            fed.feed->restart(now_ms);
        }
    }
    fed.fresh = false;
}

void LiveFeedUploads::tell_media_status(const render::SourceStepCall& call, const Source& source,
                                        const Fed* fed, int64_t now_ms) {
    if (!statuses_) {
        return;
    }
    std::optional<MediaList> list = media_list_of(source);
    media_control::MediaStatus status;
    status.at_ms = now_ms;
    status.on_air = call.sets.program.contains(source.id);
    status.speed = media_speed_factor(source.props.values);
    status.error = call.live.status;
    status.state = media_control::MediaRunState::stopped;
    if (list) {
        status.items = list->files.size();
        status.looping = list->loop || list->files.size() == 1;
    }
    if (std::optional<MediaFeedReport> report =
            fed != nullptr && fed->feed ? fed->feed->report(now_ms) : std::nullopt) {
        status.state = report->state;
        status.position_ms = report->position_ms;
        status.duration_ms = report->duration_ms;
        status.item = report->item;
        status.pass = report->pass;
        if (report->problem) {
            status.error = std::move(report->problem);
        }
    }
    if (list && status.item < list->files.size()) {
        status.item_name = render::media_file_name(list->files[status.item]);
    }
    statuses_->tell(source.id, std::move(status));
}

void LiveFeedUploads::sweep(const render::LiveRecords& records) {
    std::erase_if(feeds_, [&](const auto& entry) {
        if (records.contains(entry.first)) {
            return false;
        }
        sound_only_sources().forget(entry.first);
        return true;
    });
    std::erase_if(shared_generation_,
                  [&](const auto& entry) { return !records.contains(entry.first); });
    if (statuses_) {
        std::set<Uuid> live;
        for (const auto& [id, record] : records) {
            live.insert(id);
        }
        statuses_->keep_only(live);
    }
}

std::vector<FedSourceFigures> LiveFeedUploads::take_feed_figures(int64_t now_ms) {
    std::vector<FedSourceFigures> out;
    out.reserve(feeds_.size());
    for (auto& [id, fed] : feeds_) {
        out.push_back(
            {id, fed.name, fed.player, fed.feed ? fed.feed->take_figures(now_ms) : std::nullopt});
    }
    std::sort(out.begin(), out.end(), [](const FedSourceFigures& a, const FedSourceFigures& b) {
        return a.source < b.source;
    });
    return out;
}

void LiveFeedUploads::take_picture(Fed& fed, render::LiveRecord& live, const Source& source,
                                   render::SourcePassState& state,
                                   std::shared_ptr<const LatestPicture> picture) {
    // Each picture is tried once: one that could not be shown waits for the next. A capture's
    // frame handed over again under the number it had is the same frame.
    if (!picture || picture == fed.tried ||
        (picture->number && picture->number == fed.tried_number)) {
        return;
    }
    fed.tried = picture;
    fed.tried_number = picture->number;
    const render::StatsClock::time_point started = render::StatsClock::now();
    // The owner of a device also analyses its frames for the cameras that share it.
    const auto sharers = sharers_keyed_filters_.find(source.id);
    std::vector<Filter> keyed_for_sharers;
    if (sharers != sharers_keyed_filters_.end()) {
        keyed_for_sharers = source.filters;
        keyed_for_sharers.insert(keyed_for_sharers.end(), sharers->second.begin(),
                                 sharers->second.end());
    }
    if (const std::optional<uint64_t> bytes =
            show(fed, live, *picture,
                 sharers != sharers_keyed_filters_.end() ? keyed_for_sharers : source.filters)) {
        live.status.reset();
        ++live.generation;
        live.changed = true;
        // Every picture goes up from memory; its age on arrival is not known here.
        render::record_source_intake(state.stats, source.id, source.name.text(), false, *bytes,
                                     started, {});
    }
}

bool LiveFeedUploads::refresh_picture(const Source& source, render::LiveRecord& live,
                                      render::SourcePassState& state) {
    const auto found = feeds_.find(source.id);
    // A feed opened for another file or device, or a camera that let its device go, waits for
    // the frame's step; a camera sharing another's device shows the owner's picture there.
    if (found == feeds_.end() || !found->second.feed || found->second.released ||
        found->second.key != live_feed_key(source) || owners_.contains(source.id)) {
        return false;
    }
    Fed& fed = found->second;
    const uint64_t before = live.generation;
    take_picture(fed, live, source, state, fed.feed->handed_over());
    return live.generation != before;
}

std::optional<uint64_t> LiveFeedUploads::show(Fed& fed, render::LiveRecord& live,
                                              const LatestPicture& picture,
                                              const std::vector<Filter>& filters) {
    // Keyed "auto" by any filter with a pass of its own: the frame's border gives the key colour.
    const auto sample_key = [&](const render::KeyPixels& pixels, uint32_t width, uint32_t height) {
        if (render::sample_auto_key(fed.auto_key, filters, pixels, width, height,
                                    std::chrono::steady_clock::now(),
                                    render::KeyedFilters::with_a_pass)) {
            live.auto_key = fed.auto_key.key;
        }
    };
    const render::LivePictureContext context{renderer_.device, *renderer_.health, limits_,
                                             renderer_.pipelines.tex.get(),
                                             renderer_.pipelines.linear.get()};
    if (const auto* rgba = std::get_if<source_pictures::Rgba>(&picture.picture)) {
        // A short block of pixels is dropped before anything reads it.
        const auto needed = gpu::checked_mul(uint64_t{picture.width} * 4, picture.height);
        if (!rgba->bytes || picture.width == 0 || picture.height == 0 || !needed ||
            rgba->bytes->size() < *needed) {
            return std::nullopt;
        }
        sample_key([rgba] { return rgba->bytes; }, picture.width, picture.height);
        if (!render::ensure_live_picture(context, live, picture.width, picture.height,
                                         WGPUTextureFormat_RGBA8UnormSrgb)) {
            return std::nullopt;
        }
        if (!gpu::write_texture(renderer_.device, live.picture->texture->texture.get(),
                                std::span(rgba->bytes->data(), *needed), picture.width * 4)) {
            return std::nullopt;
        }
        // Readers of the picture in memory take it in blue, green, red, alpha order where the
        // feed has it so.
        if (rgba->bgra && rgba->bgra->size() >= *needed) {
            live.current = render::MemoryFrame{rgba->bgra, true, picture.width, picture.height};
        } else {
            live.current = render::MemoryFrame{rgba->bytes, false, picture.width, picture.height};
        }
        return *needed;
    }
    const auto& decoded = std::get<source_pictures::Decoded>(picture.picture);
    const std::shared_ptr<const render::CapturedYuv> planes =
        render::captured_yuv_of(decoded.picture);
    if (!planes) {
        return std::nullopt;
    }
    // The converter leaves a picture whose rows do not hold its planes undrawn: it is not shown.
    const std::vector<render::YuvPlaneShape> shapes = render::yuv_plane_shapes(planes->key);
    if (planes->key.width == 0 || planes->key.height == 0 ||
        !render::yuv_planes_fit(shapes, planes->planes)) {
        return std::nullopt;
    }
    // The packed copy is made only when an analysis is due, and kept with the picture.
    sample_key([&decoded] { return planes_rgba(*decoded.picture); }, decoded.picture->width(),
               decoded.picture->height());
    render::upload_yuv_picture(renderer_.yuv, renderer_.device, fed.target, fed.staging, planes);
    const uint32_t width = planes->key.width;
    const uint32_t height = planes->key.height;
    const uint32_t largest = renderer_.device.limits().maxTextureDimension2D;
    if (!fed.target && width <= largest && height <= largest) {
        // The card had no room: the source keeps its last picture and tries the next frame.
        renderer_.health->note_out_of_memory("a video frame", width, height,
                                             uint64_t{width} * height * 4);
        return std::nullopt;
    }
    if (!fed.target || fed.target->key != planes->key) {
        return std::nullopt;  // past the largest texture
    }
    if (!render::ensure_live_picture(context, live, width, height,
                                     WGPUTextureFormat_RGBA8UnormSrgb)) {
        return std::nullopt;
    }
    copy_output(renderer_.device, fed.target->output.get(), live.picture->texture->texture.get(),
                width, height);
    live.current = render::VideoFrameRef{decoded.picture};
    uint64_t bytes = 0;
    for (const render::YuvPlaneBytes& plane : planes->planes) {
        bytes += plane.size;
    }
    return bytes;
}

render::SourceIds LiveFeedUploads::decide_camera_owners(const render::FrameSourceSets& sets,
                                                        render::SourcePassState& state,
                                                        const ModelState& snapshot,
                                                        int64_t now_ms) {
    owners_.clear();
    sharers_keyed_filters_.clear();
    shown_through_sharers_.clear();
    render::DeviceOwners owner_by_device;
    std::vector<std::pair<const Source*, std::optional<std::string>>> cameras;
    for (const auto& [id, source] : snapshot.sources) {
        if (source == nullptr || source->type_id != "tandra.camera" ||
            (!sets.used.contains(id) && !sets.referenced.contains(id))) {
            continue;
        }
        std::optional<std::string> device = render::camera_device_key(*source);
        if (device) {
            auto [owner, added] = owner_by_device.try_emplace(*device, id);
            if (!added && id < owner->second) {
                owner->second = id;
            }
        }
        cameras.emplace_back(source.get(), std::move(device));
    }
    const render::SourceLinks links = keep_device_links(cameras);
    render::SourceIds sharing;
    for (const auto& [camera, device] : cameras) {
        const std::optional<Uuid> owner = render::shared_camera_owner(
            owner_by_device, links, camera->id, camera->type_id, device);
        if (!owner) {
            continue;
        }
        owners_.emplace(camera->id, *owner);
        sharing.insert(camera->id);
        if (render::source_shown(sets, camera->id)) {
            state.shown_until[*owner] = frame_instant(now_ms) + shown_grace;
            shown_through_sharers_.insert(*owner);
        }
        if (render::wants_auto_key(camera->filters, render::KeyedFilters::with_a_pass)) {
            std::vector<Filter>& keyed = sharers_keyed_filters_[*owner];
            keyed.insert(keyed.end(), camera->filters.begin(), camera->filters.end());
        }
    }
    return sharing;
}

void LiveFeedUploads::note_device_link(const Uuid& sharer, const std::string& sharer_key,
                                       const Uuid& holder) {
    const auto held = feeds_.find(holder);
    if (held == feeds_.end() || holder == sharer) {
        return;  // a camera this renderer does not feed: the feed shows its picture itself
    }
    device_links_.insert_or_assign(sharer, DeviceLink{holder, sharer_key, held->second.key});
}

render::SourceLinks LiveFeedUploads::keep_device_links(
    const std::vector<std::pair<const Source*, std::optional<std::string>>>& cameras) {
    std::unordered_map<Uuid, const Source*, render::LiveIdHash> in_use;
    for (const auto& [camera, device] : cameras) {
        in_use.emplace(camera->id, camera);
    }
    // A link holds while both cameras are in use, neither was pointed elsewhere, and the holder
    // still has its feed (which keeps its device, or opens it again when shown).
    std::erase_if(device_links_, [&](const auto& entry) {
        const auto& [sharer, link] = entry;
        const auto sharing = in_use.find(sharer);
        const auto holding = in_use.find(link.holder);
        const auto held = feeds_.find(link.holder);
        return sharing == in_use.end() || holding == in_use.end() || held == feeds_.end() ||
               live_feed_key(*sharing->second) != link.sharer_key ||
               live_feed_key(*holding->second) != link.holder_key ||
               held->second.key != link.holder_key;
    });
    render::SourceLinks links;
    for (const auto& [sharer, link] : device_links_) {
        links.emplace(sharer, link.holder);
    }
    return links;
}

void LiveFeedUploads::share_owner_picture(render::SourceStepCall& call, const ModelState& snapshot,
                                          const render::LiveRecords& live) {
    const Uuid& id = call.source.id;
    feeds_.erase(id);  // its own open of the device, from before it shared
    const auto owner = owners_.find(id);
    if (owner == owners_.end()) {
        return;
    }
    const auto record = live.find(owner->second);
    const render::LivePictureOnCard* picture =
        record != live.end() && record->second.picture ? &*record->second.picture : nullptr;
    if (picture == nullptr) {
        call.live.picture.reset();
        if (record != live.end() && record->second.status) {
            call.live.status = record->second.status;
        } else {
            const Shared<Source>* named = snapshot.sources.find(owner->second);
            const std::string name(named != nullptr && *named != nullptr ? (*named)->name.text()
                                                                         : std::string_view());
            render::OtherCaptureSource sharer;
            sharer.name = name;
            sharer.id = owner->second;
            call.live.status = render::shared_device_status(sharer).message;
        }
        return;
    }
    if (call.live.generation != 0 && call.live.picture &&
        record->second.generation == shared_generation_[id]) {
        return;  // the owner's picture has not changed since it was copied
    }
    const render::LivePictureContext context{renderer_.device, *renderer_.health, limits_,
                                             renderer_.pipelines.tex.get(),
                                             renderer_.pipelines.linear.get()};
    if (!render::ensure_live_picture(context, call.live, picture->width, picture->height,
                                     picture->format)) {
        return;
    }
    copy_output(renderer_.device, picture->texture->texture.get(),
                call.live.picture->texture->texture.get(), picture->width, picture->height);
    shared_generation_[id] = record->second.generation;
    call.live.current = record->second.current;
    // The key found in the owner's frames goes with its picture to the sharer's filters.
    call.live.auto_key = record->second.auto_key;
    call.live.status.reset();
    ++call.live.generation;
    call.live.changed = true;
}

std::optional<LiveFeedUploads::FeedKind> LiveFeedUploads::feed_kind(const Uuid& source) const {
    const auto found = feeds_.find(source);
    if (found == feeds_.end()) {
        return std::nullopt;
    }
    if (found->second.player) {
        return FeedKind::player;
    }
    // The key starts with the source's type.
    const std::string_view type = std::string_view(found->second.key).substr(
        0, found->second.key.find('|'));
    if (type == "tandra.display_capture" || type == "tandra.window_capture" ||
        type == "tandra.game_capture") {
        return FeedKind::screen_capture;
    }
    return FeedKind::capture_device;
}

}  // namespace tandra::clock
