#include "render/frame/program/feeds/media_feed.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "capture/permissions/capture_permissions.h"
#include "render/frame/program/feeds/screen_feed.h"
#include "render/frame/program/feeds/status_feed.h"
#include "media/camera/camera_sound_open.h"
#include "media/capture/capture_open.h"
#include "media/capture/source_sound_board.h"
#include "media/capture_device_choice.h"
#include "media/devices/device_list_cache.h"
#include "media/open/media_input.h"
#include "media/player/media_player.h"
#include "media/sound_lead.h"
#include "media/speed_filter.h"
#include "model/audio/camera_audio.h"
#include "model/devices/device_identity_property.h"
#include "model/devices/device_match.h"
#include "model/devices/device_session.h"
#include "model/devices/device_status.h"
#include "model/state/model_queries.h"
#include "render/frame/source_pass/playlist_order.h"
#include "render/sources/capture_open/capture_open.h"
#include "render/sources/capture_opening/capture_retries.h"
#include "render/sources/capture_opening/open_failure_status.h"
#include "render/sources/capture_opening/opener_thread.h"
#include "render/sources/media_open/media_open.h"
#include "render/sources/playlists/playlist_files.h"
#include "render/sources/source_probes/camera_sharing.h"
#include "render/sources/source_probes/playlist_reshuffle.h"

namespace tandra::clock {
namespace {

// What the worker shares with the render thread. The worker opens the list's items and moves on
// when one has played out; the render thread drives the item's player (which decodes ahead on a
// thread of its own) to the frames' position, taking its picture and its sound. The player's
// calls never wait for decoding, so they are made under the lock.
struct FeedShared {
    std::mutex lock;  // the fields below
    std::condition_variable_any wake;
    std::optional<double> wanted_s;  // how far the frames have asked to play
    std::shared_ptr<const LatestPicture> latest;
    std::optional<std::string> problem;
    uint64_t started = 0;   // the count of the list's item playing (0 for the first)
    bool ended = false;     // the list played to its end
    bool opened = false;    // an item has opened
    bool finished = false;  // the worker has returned
    // The item playing, where its own time 0 lies on the play timeline, and for a player that
    // loops by itself (a one-item list) the count its first pass started at.
    std::unique_ptr<MediaPlayer> player;
    double player_origin_s = 0;
    std::optional<uint64_t> looping_from;
    std::optional<double> shown_pts;  // of the player's picture last handed over
    double frame_s = 1.0 / 30;        // how long the item's pictures show
    // Where the item playing starts on the play timeline, and how long it is when its file says.
    double item_start_s = 0;
    std::optional<double> item_length_s;
    // What the item playing shows; none before the first item opened.
    std::optional<MediaPictures> pictures;
    // For the statistics report: pictures handed over, and the codec of the item playing.
    uint64_t decoded = 0;
    std::string codec;
    bool codec_on_card = false;
    PictureArrivals arrivals;  // told of each picture handed over, outside the lock

    // The player sought `skip_s` into its file, placed at 0 on a fresh play timeline; a player
    // that loops by itself counts its passes on from the item playing. Called under the lock.
    void seek_player(double skip_s) {
        player->seek(skip_s);
        player_origin_s = -std::max(skip_s, 0.0);
        item_start_s = player_origin_s;
        if (looping_from) {
            looping_from = started;
        }
        shown_pts.reset();
        wanted_s = 0;
    }

    // The player's newest picture due at `position_s` on the play timeline made the latest
    // (and counted) when it is new; true when it is. Called under the lock.
    bool take_picture(double position_s) {
        if (!player) {
            return false;
        }
        const QueuedPicture* due = player->queue_peek(position_s - player_origin_s);
        if (looping_from) {
            if (std::optional<MediaPosition> at = player->position()) {
                started = *looping_from + at->pass;
                item_start_s = player_origin_s + at->position - at->in_pass;
            }
        }
        if (std::optional<DecoderInUse> info = player->decoder_info()) {
            codec_on_card = info->on_card;
        }
        if (std::optional<std::string> failed = player->error()) {
            problem = std::move(*failed);
        }
        if (due == nullptr || (shown_pts && *shown_pts == due->pts)) {
            return false;
        }
        auto made = std::make_shared<LatestPicture>();
        made->time = player_origin_s + due->pts;
        made->width = due->width;
        made->height = due->height;
        if (due->kind == PictureKind::planes) {
            made->picture = source_pictures::Decoded{due->planes};
        } else {
            made->picture = source_pictures::Rgba{due->rgba};
        }
        shown_pts = due->pts;
        latest = std::move(made);
        ++decoded;
        return true;
    }
};

// A list item opened for playing: its file's player, with the codec of its pictures and how
// long each shows.
struct OpenedItem {
    std::unique_ptr<MediaPlayer> player;
    std::string codec;
    double frame_s = 1.0 / 30;
};

// Opens the file at `path` and its player (which loops by itself with `loop`), or says why it
// cannot be played. (The walk over the list has refused what is no regular file before this is
// asked.)
std::expected<OpenedItem, std::string> open_item(const std::string& path, bool loop) {
    auto media = open_media_input(path);
    if (!media) {
        return std::unexpected(open_failure_text(media.error()));
    }
    OpenedItem item;
    AVFormatContext& input = (*media)->input();
    if (const int stream = av_find_best_stream(&input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        stream >= 0) {
        const AVStream& pictures = *input.streams[stream];
        item.codec = avcodec_get_name(pictures.codecpar->codec_id);
        const double rate = av_q2d(pictures.avg_frame_rate);
        if (std::isfinite(rate) && rate > 0) {
            item.frame_s = 1.0 / rate;
        }
    }
    PlayerInput opened;
    opened.context = &input;
    opened.guard = (*media)->shared_guard();
    opened.owner = std::shared_ptr<OpenedMedia>(std::move(*media));
    auto player = open_media_player_on(std::move(opened), path, {.loop = loop});
    if (!player) {
        return std::unexpected(open_failure_text(player.error()));
    }
    item.player = std::move(*player);
    return item;
}

// The opened item played `skip_s` into its file, its start placed at `pass_start_s` on the play
// timeline: handed to the render thread, which plays it, and taken back once it has played out
// (never, for a player that loops by itself). Gives where the pass ended on the timeline, none
// when it played nothing (or was stopped).
std::optional<double> play_item(OpenedItem& item, uint64_t position, bool loops, FeedShared& shared,
                                std::stop_token stop, double pass_start_s, double skip_s) {
    MediaPlayer& player = *item.player;
    if (skip_s > 0) {
        player.seek(skip_s);
    }
    std::unique_ptr<MediaPlayer> done;
    std::optional<double> end_s;
    {
        std::unique_lock hold(shared.lock);
        shared.started = position;
        shared.opened = true;
        shared.player_origin_s = pass_start_s - std::max(skip_s, 0.0);
        shared.item_start_s = shared.player_origin_s;
        shared.item_length_s = player.duration();
        shared.looping_from = loops ? std::optional<uint64_t>(position) : std::nullopt;
        shared.shown_pts.reset();
        shared.frame_s = item.frame_s;
        shared.codec = item.codec;
        shared.pictures = item.player->pictures();
        shared.player = std::move(item.player);
        // A picture already due shows at once.
        if (shared.wanted_s) {
            shared.take_picture(*shared.wanted_s);
        }
        shared.wake.wait(hold, stop, [&] { return shared.player->finished(); });
        if (!stop.stop_requested()) {
            const double origin_s = shared.player_origin_s;
            if (shared.shown_pts) {
                end_s = origin_s + *shared.shown_pts + shared.frame_s;
            }
            if (std::optional<double> heard = shared.player->audio_position()) {
                end_s = std::max(end_s.value_or(origin_s + *heard), origin_s + *heard);
            }
        }
        done = std::move(shared.player);
    }
    return end_s;
}

// The list's items one after another on one play timeline, from the `first`-th item started and
// `skip_s` into it: the next item when one ends, the first again after the last (a one-item list
// always, its player looping by itself; a longer one with "loop"), shuffled lists in a new order
// each round. Each next item is found by the playlist's open job, which passes over what cannot
// be opened; when it opens nothing, or no item of a whole round plays, the list stops with the
// job's reason ("The playlist has finished" at the end of a list that does not loop). A stop
// does not wait for an open in flight: its job finishes alone and its file is closed with its
// answer.
void play_list(const MediaList& list, uint64_t first, double skip_s, FeedShared& shared,
               std::stop_token stop) {
    const uint64_t n = list.files.size();
    const bool loop = list.loop || n == 1;
    const bool loops_itself = n == 1;
    render::MediaOpenCalls<OpenedItem> calls;
    calls.index_of = [shuffle = list.shuffle, seed = list.seed](
                         uint64_t count, uint64_t k, bool looping) -> std::optional<uint64_t> {
        return render::playlist_index(count, k, looping, shuffle, seed);
    };
    calls.open = [loops_itself](const std::string& path, bool) {
        return open_item(path, loops_itself);
    };
    double timeline_s = 0;
    uint64_t played_nothing = 0;  // items in a row that opened and played nothing
    for (uint64_t k = first; !stop.stop_requested();) {
        std::optional<render::MediaOpenReply<OpenedItem>> reply =
            render::start_media_open(list.files, k, loop, calls).wait(stop);
        if (!reply) {
            return;
        }
        if (const std::string* failed = std::get_if<std::string>(&*reply)) {
            std::scoped_lock hold(shared.lock);
            shared.problem = *failed;
            shared.ended = true;  // the last picture stays
            return;
        }
        auto& playing = std::get<render::MediaPlaying<OpenedItem>>(*reply);
        const std::optional<double> end =
            play_item(playing.media, playing.position, loops_itself, shared, stop, timeline_s,
                      playing.position == first ? skip_s : 0);
        k = playing.position + 1;
        if (!end) {
            if (++played_nothing >= n) {  // an item that played nothing would start again forever
                std::scoped_lock hold(shared.lock);
                shared.ended = true;
                return;
            }
            continue;
        }
        played_nothing = 0;
        timeline_s = *end;
    }
}

class MediaFeed final : public LiveFeed {
  public:
    MediaFeed(MediaList list, std::optional<Uuid> sound_of, MediaSoundPush push_sound)
        : list_(std::move(list)),
          sound_of_(std::move(sound_of)),
          lead_s_(push_sound ? file_sound_lead_ms / 1000.0 : 0),
          push_sound_(push_sound ? std::move(push_sound) : board_push()) {
        start_worker(0, 0);
    }
    ~MediaFeed() override { stop_worker(); }

    void play_at_speed(double speed, int64_t now_ms) override {
        const int64_t at_ms = clock_ms(now_ms);
        if (!start_ms_) {
            start_ms_ = at_ms;
        } else if (speed != speed_) {
            // The clock's start moves so that the position does not jump.
            *start_ms_ =
                at_ms - std::llround(speed_ * static_cast<double>(at_ms - *start_ms_) / speed);
        }
        const bool changed_speed = speed != speed_;
        speed_ = speed;
        if (sound_of_) {
            // What the filter held at the old speed is heard first, before the new speed's.
            SpeedFiltered changed = speed_filter_set_speed(at_speed_, speed);
            say(changed.problem);
            if (changed_speed && !unheard_.empty()) {
                // What waited ahead was heard at the old speed: it is cut off and heard again
                // at the new one, from where the pictures are.
                cut_sound();
                SpeedFiltered again = speed_filter_play(
                    at_speed_, std::vector<float>(unheard_.begin(), unheard_.end()));
                say(again.problem);
                changed.samples = std::move(again.samples);
            }
            pending_.insert(pending_.end(), changed.samples.begin(), changed.samples.end());
        }
    }

    void media_command(const render::MediaCommand& command, int64_t now_ms) override {
        using Tag = render::MediaCommandTag;
        // Stopped until a command plays or moves it again.
        stopped_ = command.tag == Tag::stop || (command.tag == Tag::pause && stopped_);
        switch (command.tag) {
            case Tag::play:
            case Tag::toggle:
                if (ended()) {
                    // A list that played to its end plays again from its first item.
                    restart_list(now_ms);
                    set_frozen(paused_ = false, held_, now_ms);
                } else {
                    set_frozen(paused_ = command.tag == Tag::toggle && !paused_, held_, now_ms);
                }
                break;
            case Tag::pause:
                set_frozen(paused_ = true, held_, now_ms);
                break;
            case Tag::restart:
                restart_list(now_ms);
                break;
            case Tag::stop:
                // Back to the first item's first picture, held there until played again.
                restart_list(now_ms);
                set_frozen(paused_ = true, held_, now_ms);
                break;
            case Tag::next:
                play_from(started() + 1, 0, now_ms);
                break;
            case Tag::previous:
                play_from(started() > 0 ? started() - 1 : 0, 0, now_ms);
                break;
            case Tag::seek:
                seek(static_cast<double>(command.value) / 1000.0, now_ms);
                break;
            case Tag::jump:
                if (command.value < list_.files.size()) {
                    play_from(started_of_item(command.value), 0, now_ms);
                }
                break;
        }
    }

    void hold(bool held, int64_t now_ms) override { set_frozen(paused_, held_ = held, now_ms); }
    void restart(int64_t now_ms) override { restart_list(now_ms); }
    void tell_arrivals(PictureArrivals arrivals) override {
        arrivals_ = std::move(arrivals);
        if (shared_) {
            std::scoped_lock hold(shared_->lock);
            shared_->arrivals = arrivals_;
        }
    }

    std::shared_ptr<const LatestPicture> picture(int64_t now_ms) override {
        start_waiting(now_ms);
        const int64_t at_ms = clock_ms(now_ms);
        if (!start_ms_) {
            start_ms_ = at_ms;
        }
        const double position_s = speed_ * static_cast<double>(at_ms - *start_ms_) / 1000.0;
        if (!frozen_since_) {
            asked_ms_ = now_ms;
        }
        if (waiting_) {
            return shown_;  // the old worker is still stopping: its pictures and sound are old
        }
        std::vector<float> due;
        bool resting = true;
        std::shared_ptr<const LatestPicture> latest;
        bool arrived = false;
        PictureArrivals arrivals;
        {
            std::scoped_lock hold(shared_->lock);
            shared_->wanted_s = position_s;
            arrived = shared_->take_picture(position_s);
            // The sound due by the pictures' position goes out with them (taken whether heard or
            // not, so the item plays out), and with a lead what is decoded of the lead after it;
            // a held clock lets nothing more become due, so a paused source is silent.
            if (MediaPlayer* player = shared_->player.get()) {
                const double at_s = position_s - shared_->player_origin_s;
                if (player != sounding_) {
                    unheard_.clear();  // of another file
                    sounding_ = player;
                }
                due = take_sound(*player, at_s);
                if (std::optional<double> until = heard_until(*player)) {
                    heard_to_s_ = shared_->player_origin_s + *until;
                }
                // A file whose sound has all been handed over by the position (its sound ends
                // before its pictures) rests too.
                const bool sound_done = player->shared()->at_end_of_file.load() &&
                                        heard_to_s_.value_or(position_s) <= position_s;
                resting = frozen_since_.has_value() || shared_->ended || sound_done;
            }
            shared_->wake.notify_all();
            latest = shared_->latest;
            arrivals = shared_->arrivals;
        }
        // The picture arrives as it is handed over: its time has come.
        if (arrived && arrivals) {
            arrivals(std::chrono::steady_clock::now());
        }
        if (sound_of_) {
            hand_over(due, position_s, resting);
        }
        if (latest) {
            shown_ = latest;
        }
        return shown_;
    }

    // The picture the worker handed over when its time came; the position asked of it and the
    // sound due stay as the last frame left them.
    std::shared_ptr<const LatestPicture> handed_over() override {
        if (waiting_) {
            return nullptr;
        }
        std::shared_ptr<const LatestPicture> latest;
        bool arrived = false;
        PictureArrivals arrivals;
        {
            std::scoped_lock hold(shared_->lock);
            if (shared_->wanted_s) {
                arrived = shared_->take_picture(*shared_->wanted_s);
            }
            latest = shared_->latest;
            arrivals = shared_->arrivals;
        }
        if (arrived && arrivals) {
            arrivals(std::chrono::steady_clock::now());
        }
        if (latest) {
            shown_ = latest;
        }
        return latest;
    }

    std::optional<std::string> problem() override {
        std::scoped_lock hold(shared_->lock);
        return shared_->problem;
    }

    std::optional<MediaFeedReport> report(int64_t now_ms) override {
        using media_control::MediaRunState;
        MediaFeedReport report;
        if (waiting_) {
            // The asked item at its start, while the old worker stops.
            const uint64_t n = list_.files.size();
            if (n > 0) {
                report.item =
                    render::playlist_index(n, waiting_->first, true, list_.shuffle, list_.seed)
                        .value_or(0);
            }
            report.state = stopped_           ? MediaRunState::stopped
                           : paused_ || held_ ? MediaRunState::paused
                                              : MediaRunState::playing;
            return report;
        }
        const double position_s =
            start_ms_ ? speed_ * static_cast<double>(clock_ms(now_ms) - *start_ms_) / 1000.0 : 0;
        std::scoped_lock hold(shared_->lock);
        const uint64_t n = list_.files.size();
        if (n > 0) {
            report.item =
                render::playlist_index(n, shared_->started, true, list_.shuffle, list_.seed)
                    .value_or(0);
            report.pass = shared_->started / n;
        }
        double into_s = position_s - shared_->item_start_s;
        into_s = std::isfinite(into_s) ? std::max(into_s, 0.0) : 0;
        if (shared_->item_length_s) {
            report.duration_ms = std::llround(*shared_->item_length_s * 1000);
            into_s = std::min(into_s, *shared_->item_length_s);
        }
        if (stopped_) {
            report.state = MediaRunState::stopped;
        } else if (shared_->ended) {
            // Nothing opened at all: stopped, with the reason as the feed's problem.
            report.state = shared_->opened ? MediaRunState::ended : MediaRunState::stopped;
            into_s = shared_->item_length_s.value_or(into_s);
        } else if (!shared_->opened) {
            report.state = MediaRunState::opening;
        } else {
            report.state = paused_ || held_ ? MediaRunState::paused : MediaRunState::playing;
        }
        report.position_ms = static_cast<uint64_t>(std::llround(into_s * 1000));
        report.problem = shared_->problem;
        report.pictures = shared_->pictures;
        return report;
    }

    std::optional<FeedFigures> take_figures(int64_t now_ms) override {
        FeedFigures figures;
        const MediaFeedReport where = *report(now_ms);
        if (where.item < list_.files.size()) {
            figures.item = std::filesystem::path(list_.files[where.item]).filename().string();
        }
        {
            std::scoped_lock hold(shared_->lock);
            decoded_untaken_ += shared_->decoded - decoded_taken_;
            decoded_taken_ = shared_->decoded;
            if (!shared_->codec.empty()) {
                codec_ = shared_->codec;
                codec_on_card_ = shared_->codec_on_card;
            }
        }
        figures.made = std::exchange(decoded_untaken_, 0);
        figures.decoder = codec_;
        figures.decodes_on_card = codec_on_card_;
        return figures;
    }

  private:
    // The sound due by `position_s` on the player's time, as heard: at another speed the filter
    // lets its sound out a little later than it goes in, so the player's sound is taken a run at
    // a time until what comes out reaches the position. Without a source nothing is heard, but
    // the sound is taken all the same so that the item plays out.
    std::vector<float> take_sound(MediaPlayer& player, double position_s) {
        std::vector<float> heard = sound_of_ ? std::exchange(pending_, {}) : std::vector<float>{};
        const auto hear = [&](std::vector<float> taken) {
            if (sound_of_ && !taken.empty()) {
                if (lead_s_ > 0) {
                    unheard_.insert(unheard_.end(), taken.begin(), taken.end());
                }
                // A filter that fails is left behind: the sound goes on at its own tempo.
                SpeedFiltered played = speed_filter_play(at_speed_, taken);
                say(played.problem);
                heard.insert(heard.end(), played.samples.begin(), played.samples.end());
            }
        };
        // The lead in the file's time: a lead's worth of heard sound at the feed's speed.
        const double ahead_s = sound_of_ ? lead_s_ * speed_ : 0;
        // Bounded: each turn takes a run, and a file's sound runs out.
        for (int turn = 0; turn < 100000; ++turn) {
            const std::optional<double> fed_s = player.audio_position();
            const double lead_s = sound_of_ ? speed_filter_lead_s(at_speed_) : 0;
            if (fed_s && !(*fed_s - lead_s < position_s + ahead_s)) {
                break;  // what comes out reaches the position and its lead
            }
            const bool run_by_run = fed_s && lead_s > 0;
            std::vector<float> taken = run_by_run ? player.pull_audio(*fed_s + 1e-4)
                                                  : player.pull_audio(position_s, ahead_s);
            if (taken.empty() && run_by_run) {
                taken = player.pull_audio(position_s, ahead_s);
            }
            if (taken.empty()) {
                break;
            }
            hear(std::move(taken));
        }
        // What the player gave from the position on is kept as it gave it, to be heard again
        // when the speed changes.
        if (const std::optional<double> fed_s = player.audio_position(); fed_s && lead_s_ > 0) {
            const double kept_s = std::max(*fed_s - position_s, 0.0);
            const size_t kept =
                std::min(unheard_.size(), 2 * static_cast<size_t>(std::llround(kept_s * 48000)));
            unheard_.erase(unheard_.begin(), unheard_.end() - static_cast<ptrdiff_t>(kept));
        }
        return heard;
    }

    // The player's time that the sound handed over reaches, the filter's lead left out.
    std::optional<double> heard_until(MediaPlayer& player) const {
        return player.audio_position().transform(
            [&](double fed) { return fed - speed_filter_lead_s(at_speed_); });
    }

    // The sound taken this frame, to the source's push: on the board's road only what came due;
    // with a lead, every frame, saying how much of what was handed over waits past the
    // position (heard at the feed's speed) and whether the feed rests. Between two files the end
    // of the first still plays at its time.
    void hand_over(const std::vector<float>& taken, double position_s, bool resting) {
        if (lead_s_ <= 0) {
            if (!taken.empty()) {
                push_sound_(*sound_of_, taken, {});
            }
            return;
        }
        handed_since_cut_ += taken.size() / 2;
        SoundLead lead;
        lead.resting = resting;
        if (heard_to_s_ && *heard_to_s_ > position_s) {
            const double frames = std::round((*heard_to_s_ - position_s) / speed_ * 48000);
            lead.ahead_frames = std::min(static_cast<uint64_t>(frames), handed_since_cut_);
        }
        push_sound_(*sound_of_, taken, lead);
    }

    // What was handed over is no longer wanted: the position moved, or the speed changed under
    // what waited ahead. The feed rests until its next sound.
    void cut_sound() {
        handed_since_cut_ = 0;
        heard_to_s_.reset();
        if (sound_of_ && lead_s_ > 0) {
            push_sound_(*sound_of_, {}, SoundLead{.ahead_frames = 0, .resting = true, .cut = true});
        }
    }

    static MediaSoundPush board_push() {
        return [](const Uuid& source, std::span<const float> block, const SoundLead&) {
            push_source_sound(source, block);
        };
    }

    // The pictures a worker that is about to go decoded and nobody took yet.
    void keep_untaken_counts() {
        if (shared_) {
            std::scoped_lock hold(shared_->lock);
            decoded_untaken_ += shared_->decoded - decoded_taken_;
        }
        decoded_taken_ = 0;
    }

    bool ended() const {
        if (waiting_) {
            return false;
        }
        std::scoped_lock hold(shared_->lock);
        return shared_->ended;
    }

    static void say(const std::optional<std::string>& problem) {
        if (problem) {
            std::fprintf(stderr, "media: %s\n", problem->c_str());
        }
    }

    // The play clock's time: it stands still from when it was paused or held.
    int64_t clock_ms(int64_t now_ms) const { return frozen_since_.value_or(now_ms); }

    void set_frozen(bool paused, bool held, int64_t now_ms) {
        const bool frozen = paused || held;
        if (frozen && !frozen_since_) {
            // The clock stops where the last frame asked, so the picture on screen stays and
            // nothing more comes due: a paused player takes no picture after the pause (one due
            // between that frame and the pause would be taken, shown and counted after it).
            // Never before the play clock's start: a stopped list holds its first picture.
            int64_t at_ms = now_ms;
            if (asked_ms_ && *asked_ms_ < now_ms) {
                at_ms = std::max(*asked_ms_, start_ms_.value_or(*asked_ms_));
                at_ms = std::min(at_ms, now_ms);
            }
            frozen_since_ = at_ms;
        } else if (!frozen && frozen_since_) {
            // Playback goes on where it stopped.
            if (start_ms_) {
                *start_ms_ += now_ms - *frozen_since_;
            }
            frozen_since_.reset();
        }
    }

    uint64_t started() const {
        if (waiting_) {
            return waiting_->first;
        }
        std::scoped_lock hold(shared_->lock);
        return shared_->started;
    }

    // The count at which `item` plays in the round playing now.
    uint64_t started_of_item(uint64_t item) const {
        const uint64_t n = list_.files.size();
        const uint64_t round = started() / n;
        for (uint64_t k = round * n; k < round * n + n; ++k) {
            if (render::playlist_index(n, k, true, list_.shuffle, list_.seed) == item) {
                return k;
            }
        }
        return round * n;
    }

    // From the first item again; a shuffled list in a new order that does not open with the
    // item on screen.
    void restart_list(int64_t now_ms) {
        if (list_.shuffle) {
            render::PlaylistPosition position{list_.files.size(), started(), list_.seed};
            render::reshuffle_playlist(position);
            list_.seed = position.shuffle_seed.value_or(list_.seed);
        }
        play_from(0, 0, now_ms);
    }

    // The item playing from `skip_s` into its file, at position 0 of a fresh play clock: through
    // its player's own seek while it plays (the file stays open), else by starting it again
    // there. The picture shown stays until the new one comes.
    void seek(double skip_s, int64_t now_ms) {
        if (!waiting_) {
            std::scoped_lock hold(shared_->lock);
            if (shared_->player && !shared_->ended) {
                (void)speed_filter_flush(at_speed_);
                pending_.clear();
                unheard_.clear();
                cut_sound();
                start_ms_ = clock_ms(now_ms);
                shared_->seek_player(skip_s);
                shared_->wake.notify_all();
                return;
            }
        }
        play_from(started(), skip_s, now_ms);
    }

    // Pictures and sound both from the `first`-th item started, `skip_s` into it, at position 0
    // of a fresh play clock; the picture shown stays until the new one comes. The old worker is
    // asked to stop and the frame does not wait for it: until it has returned (a file's open can
    // take long), the latest asked start waits in its place, replacing any earlier one.
    void play_from(uint64_t first, double skip_s, int64_t now_ms) {
        // What the filter holds, what a speed change let out and what waited ahead belong to the
        // old position.
        (void)speed_filter_flush(at_speed_);
        pending_.clear();
        unheard_.clear();
        cut_sound();
        start_ms_ = clock_ms(now_ms);
        worker_.request_stop();
        waiting_ = WaitingStart{first, skip_s};
        start_waiting(now_ms);
    }

    // Starts the waiting start once the old worker has returned, joining it without a wait.
    void start_waiting(int64_t now_ms) {
        if (!waiting_) {
            return;
        }
        if (worker_.joinable()) {
            std::scoped_lock hold(shared_->lock);
            if (!shared_->finished) {
                return;
            }
        }
        stop_worker();
        const WaitingStart start = *std::exchange(waiting_, std::nullopt);
        start_ms_ = clock_ms(now_ms);
        start_worker(start.first, start.skip_s);
    }

    void start_worker(uint64_t first, double skip_s) {
        // A player that opened once stays open while it moves in its list (the old worker has
        // been joined).
        keep_untaken_counts();
        const bool opened = shared_ && shared_->opened;
        // Until the new start opens, what the list showed last stands for what it shows.
        const std::optional<MediaPictures> pictures = shared_ ? shared_->pictures : std::nullopt;
        shared_ = std::make_unique<FeedShared>();
        shared_->started = first;
        shared_->opened = opened;
        shared_->pictures = pictures;
        shared_->arrivals = arrivals_;
        // The worker plays its own copy of the list: a restart reshuffles the feed's while the
        // old worker may still be stopping.
        worker_ = std::jthread(
            [list = list_, first, skip_s, shared = shared_.get()](std::stop_token stop) {
                play_list(list, first, skip_s, *shared, stop);
                std::scoped_lock hold(shared->lock);
                shared->finished = true;
            });
    }

    void stop_worker() {
        if (worker_.joinable()) {
            worker_.request_stop();
            worker_.join();
        }
    }

    struct WaitingStart {
        uint64_t first = 0;
        double skip_s = 0;
    };

    MediaList list_;
    std::optional<Uuid> sound_of_;  // the source whose sound the file's is
    double lead_s_ = 0;             // how far ahead of its time the sound is handed over
    MediaSoundPush push_sound_;
    std::optional<int64_t> start_ms_;
    std::optional<int64_t> frozen_since_;
    std::optional<int64_t> asked_ms_;  // when the last frame asked for a picture while playing
    bool paused_ = false;              // by a command
    bool stopped_ = false;             // by the stop command, until another plays or moves it
    bool held_ = false;                // out of view
    double speed_ = 1;                 // from 0.25 to 4, as the source's settings give it
    SpeedFilter at_speed_;             // the sound at the speed, its pitch kept
    std::vector<float> pending_;       // what a speed change let out, heard before the next sound
    // With a lead: the player's sound from the position on, as the player gave it, of the player
    // last heard; and the frames handed over since the last cut.
    std::deque<float> unheard_;
    const MediaPlayer* sounding_ = nullptr;
    uint64_t handed_since_cut_ = 0;
    std::optional<double> heard_to_s_;  // where on the play timeline the sound handed over ends
    std::shared_ptr<const LatestPicture> shown_;
    PictureArrivals arrivals_;  // handed to each worker's shared record
    std::unique_ptr<FeedShared> shared_;
    std::optional<WaitingStart> waiting_;  // the latest start asked while the old worker stops
    // The statistics report's counts: the worker's decoded count already taken, pictures decoded
    // and not taken yet, and the codec last seen.
    uint64_t decoded_taken_ = 0;
    uint64_t decoded_untaken_ = 0;
    std::string codec_;
    bool codec_on_card_ = false;
    std::jthread worker_;  // last: it uses the fields above
};

// The newest picture a camera holding a device has shown, for the cameras that share it.
struct HeldPicture {
    std::mutex lock;  // "held picture"
    std::shared_ptr<const LatestPicture> latest;
};

// The cameras of this process that hold a device open, or are opening one: the other sources an
// open attempt is told of. Which device each holds is its claim in the device session (the one
// table of devices held by sources, the audio inputs' too); kept here is what the others are told
// of a camera (its name and scene) and its newest picture. Only cameras that hold or claim their
// device count (not every camera that names one), so of two cameras meaning one device the first
// to claim it opens it and the other shares its picture. Every camera claim is made and dropped
// under this table's lock, so a camera's entry here and its claim change together.
class HeldCameraDevices {
  public:
    void hold(const Uuid& source, render::OtherCaptureSource held,
              std::weak_ptr<HeldPicture> picture) {
        std::scoped_lock guard(lock_);
        claim_device(source, held.identity.id);
        held.identity = {};
        held_.insert_or_assign(source, Held{std::move(held), std::move(picture), 0});
    }
    // Claims the device `held` names for `source` while its open runs, unless another source
    // holds or claims it already: that one is given instead.
    std::variant<uint64_t, render::OtherCaptureSource> claim(const Uuid& source,
                                                             render::OtherCaptureSource held,
                                                             std::weak_ptr<HeldPicture> picture) {
        std::scoped_lock guard(lock_);
        const std::string device = held.identity.id;
        if (std::optional<Uuid> holder = claim_device_unless_held(source, device)) {
            render::OtherCaptureSource other;
            if (const auto found = held_.find(*holder); found != held_.end()) {
                other = found->second.source;
            }
            other.id = *holder;
            other.identity = held.identity;
            return other;
        }
        const uint64_t token = ++claims_;
        held.identity = {};
        held_.insert_or_assign(source, Held{std::move(held), std::move(picture), token});
        return token;
    }
    // Drops the claim `token`, unless the camera holds its device since, or claimed again.
    void drop_claim(const Uuid& source, uint64_t token) {
        std::scoped_lock guard(lock_);
        if (const auto found = held_.find(source);
            found != held_.end() && found->second.claim == token) {
            held_.erase(found);
            release_device_claim(source);
        }
    }
    void let_go(const Uuid& source) {
        std::scoped_lock guard(lock_);
        if (held_.erase(source) > 0) {
            release_device_claim(source);
        }
    }
    // The other cameras with the device each claims.
    std::vector<render::OtherCaptureSource> others_than(const Uuid& source) const {
        std::scoped_lock guard(lock_);
        std::vector<render::OtherCaptureSource> others;
        for (const auto& [id, held] : held_) {
            std::optional<std::string> device = id != source ? device_claim(id) : std::nullopt;
            if (device) {
                render::OtherCaptureSource other = held.source;
                other.identity = new_identity("video", "", *device, *device);
                others.push_back(std::move(other));
            }
        }
        return others;
    }
    // The picture of the camera `holder`; none once it let go of its device.
    std::shared_ptr<HeldPicture> picture_of(const Uuid& holder) const {
        std::scoped_lock guard(lock_);
        const auto found = held_.find(holder);
        return found != held_.end() ? found->second.picture.lock() : nullptr;
    }

  private:
    struct Held {
        render::OtherCaptureSource source;  // without its device: that is the claim's
        std::weak_ptr<HeldPicture> picture;
        uint64_t claim = 0;  // of an open still running; 0: the camera holds the device
    };
    mutable std::mutex lock_;  // "held camera devices"; taken before the device session's
    std::map<Uuid, Held> held_;
    uint64_t claims_ = 0;
};

HeldCameraDevices& held_camera_devices() {
    static HeldCameraDevices held;
    return held;
}

// A claim, dropped with its guard: when the open fails, or when its answer is dropped unread.
class DeviceClaim {
  public:
    DeviceClaim(Uuid source, uint64_t token) : source_(source), token_(token) {}
    DeviceClaim(DeviceClaim&& other) noexcept
        : source_(other.source_), token_(std::exchange(other.token_, 0)) {}
    DeviceClaim& operator=(DeviceClaim&& other) noexcept {
        if (this != &other) {
            drop();
            source_ = other.source_;
            token_ = std::exchange(other.token_, 0);
        }
        return *this;
    }
    ~DeviceClaim() { drop(); }

  private:
    void drop() {
        if (token_ != 0) {
            held_camera_devices().drop_claim(source_, std::exchange(token_, 0));
        }
    }

    Uuid source_;
    uint64_t token_;
};

// An opened camera and the id of the device it holds (its path), claimed until the feed holds it.
struct OpenedCamera {
    std::unique_ptr<CaptureHandle> capture;
    std::string device_id;
    std::optional<DeviceClaim> claim;
};

// Who opens: the camera's name and scene as the other cameras are told them, and where its
// picture will be.
struct OpeningCamera {
    render::OtherCaptureSource self;
    std::weak_ptr<HeldPicture> picture;
};
using CameraAnswer = render::CaptureOpenReply<OpenedCamera>;

// What is opened by its name when no stored identity finds the device.
std::string camera_path_named(const CameraOpen& open) {
    return open.device_path.empty() ? open.device : open.device_path;
}

// One open attempt of `open` among the devices `devices` lists now, with the cameras holding a
// device as the other sources.
CameraAnswer camera_open_attempt(const CameraOpen& open, const CameraDevices& devices,
                                 std::vector<render::OtherCaptureSource> others,
                                 const OpeningCamera& self, const CancelFlag& stop) {
    render::CaptureOpenRequest request;
    request.source_name = open.label;
    request.device_name = open.device;
    if (!open.device_path.empty()) {
        request.device_alt_name = open.device_path;
    }
    // An identity that knows only its id stands for the device its texts name.
    if (open.identity && *open.identity && !knows_only_its_id(**open.identity)) {
        request.stored_identity = **open.identity;
    }
    request.session_key = open.source;
    request.other_sources = std::move(others);

    std::vector<CaptureDevice> present;
    render::CaptureOpenCalls<OpenedCamera, CameraTarget> calls;
    calls.list_devices = [&] {
        present = devices.list ? devices.list() : std::vector<CaptureDevice>{};
        std::vector<DeviceIdentity> identities;
        identities.reserve(present.size());
        for (const CaptureDevice& device : present) {
            identities.push_back(capture_device_identity(device));
        }
        return identities;
    };
    calls.map_sources_to_devices = [](std::span<const render::OtherCaptureSource> holders,
                                      std::span<const DeviceIdentity> listed) {
        std::vector<std::optional<std::string>> used;
        for (const render::OtherCaptureSource& holder : holders) {
            // The device a holder opened is listed under its id while it is present.
            const auto found = std::ranges::find(listed, holder.identity.id, &DeviceIdentity::id);
            used.push_back(found != listed.end() ? std::optional(found->id) : std::nullopt);
        }
        return used;
    };
    calls.identity_from_name = [&](std::string_view name, const std::optional<std::string>& alt,
                                   std::span<const DeviceIdentity>) {
        const std::optional<std::string_view> hint =
            alt ? std::optional<std::string_view>(*alt) : std::nullopt;
        // The device the texts name now is the one opened: the matchers look for that very
        // device (its serial, its port), not any device of its kind.
        if (std::optional<std::string> path = resolve_device_path(name, hint, present)) {
            const auto listed = std::ranges::find(present, *path, &CaptureDevice::path);
            if (listed != present.end()) {
                return capture_device_identity(*listed);
            }
        }
        return identity_for_device_text(name, hint, present);
    };
    calls.refresh_identity = [](const DeviceIdentity& identity, std::span<const DeviceIdentity>) {
        return identity;  // the listing is read afresh for each attempt
    };
    calls.resolve_identity = [](const Uuid& key, const DeviceIdentity& wanted,
                                std::span<const DeviceIdentity> listed,
                                std::span<const std::string> claimed) {
        return resolve_device_identity(key, wanted, listed, claimed);
    };
    calls.match_identity = [](const DeviceIdentity& wanted, std::span<const DeviceIdentity> listed,
                              std::span<const std::string> claimed) {
        return match_identity(wanted, listed, claimed);
    };
    calls.resolve_spec =
        [&](const Uuid&, const DeviceIdentity&, std::span<const DeviceIdentity>,
            std::span<const std::string> claimed) -> std::expected<CameraTarget, std::string> {
        Result<CameraTarget> target = camera_target(open, present, claimed);
        if (!target) {
            return std::unexpected(target.error().message);
        }
        return std::move(*target);
    };
    // The device's name as its failed open told it (an unlisted device's driver knows its card's
    // name), else as it is listed, else its path.
    std::string failed_as;
    calls.spec_device_name = [&](const CameraTarget& target) {
        return !failed_as.empty() ? failed_as : target.listed ? target.listed->name : target.path;
    };
    calls.open =
        [&](const std::string&,
            const CameraTarget& target) -> std::expected<OpenedCamera, render::CaptureOpenFailure> {
        // Another camera that began to open the device since this attempt listed the others.
        render::OtherCaptureSource claiming = self.self;
        claiming.identity = new_identity("video", "", target.path, target.path);
        auto claimed = held_camera_devices().claim(open.source, claiming, self.picture);
        if (const auto* other = std::get_if<render::OtherCaptureSource>(&claimed)) {
            failed_as = target.listed ? target.listed->name : target.path;
            return std::unexpected(
                render::CaptureOpenFailure{render::CaptureOpenFailure::Kind::Other, 0,
                                           render::waiting_for_device_text(failed_as, *other)});
        }
        DeviceClaim claim(open.source, std::get<uint64_t>(claimed));
        CaptureOutcome opened =
            devices.open ? devices.open(open, target, stop)
                         : CaptureOutcome(std::unexpected(
                               MediaOpenError(open_failures::Failed{target.path, "no opener"})));
        if (!opened) {
            failed_as = std::visit([](const auto& f) { return f.device; }, opened.error());
            return std::unexpected(render::open_failure_reading(opened.error()));
        }
        return OpenedCamera{std::move(*opened), target.path, std::move(claim)};
    };
    // The session's memory of the device stays, so a pick among lookalikes is still settled.
    calls.release_identity = [](const Uuid& key, const DeviceIdentity& identity) {
        unpin_device_if(key, identity);
    };
    return render::capture_open_attempt(request, calls);
}

// A camera opened on a joined thread of its own; its capture's feed once open. A failed open is
// tried again on the schedule of its kind of failure, counted from the frame that saw it fail;
// the retry and flapping records are kept by open key, so a mode switched back to keeps its wait.
class CameraFeed final : public LiveFeed {
  public:
    CameraFeed(CameraOpen wanted, CameraDevices devices)
        : name_(wanted.label.empty() ? wanted.device : wanted.label),
          wanted_(std::move(wanted)),
          key_(camera_open_key(wanted_)),
          devices_(std::move(devices)) {}
    ~CameraFeed() override {
        // What is still opening is called off; the opener threads are joined with the members.
        if (opening_) {
            opening_->stop->store(true);
        }
        let_go();
    }

    bool follow_camera(const Source& source, const ModelState& snapshot, int64_t now_ms) override {
        if (!camera_permission()) {
            return false;
        }
        // Its name and scene are told to the cameras it holds off; a rename or a move is told
        // at once.
        std::optional<std::string> scene = scene_showing_source(snapshot, source.id);
        if (std::string_view(source.name.text()) != name_ || scene != scene_) {
            name_ = std::string(source.name.text());
            scene_ = std::move(scene);
            if (holding_) {
                hold(held_device_);
            }
        }
        wanted_ = camera_open_of(source, camera_canvas_of(snapshot));
        key_ = camera_open_key(wanted_);
        if (sharing_ && sharing_key_ != key_) {
            sharing_.reset();  // another device or mode: its own open attempt
        }
        bool let_go = false;
        if (opened_ && opened_key_ != key_) {
            log(render::capture_mode_changed_line(name_));
            this->let_go();
            let_go = true;
        }
        if (opening_ && opening_->key != key_) {
            const double opening_s = (double(now_ms) - double(opening_->started_ms)) / 1000.0;
            log(render::capture_switched_while_opening_line(name_, opening_s));
            call_off_opening();
        }
        return let_go;
    }

    std::shared_ptr<const LatestPicture> picture(int64_t now_ms) override {
        if (!camera_permission()) {
            return nullptr;  // nothing is opened, shown or told
        }
        retired_.sweep();
        take_answer(now_ms);
        if (opening_ && render::capture_open_overdue(opening_->started_ms, now_ms)) {
            // Stuck in the driver: called off, and its answer dropped whenever it comes.
            log(render::note_capture_given_up(retries_[opening_->key], name_, now_ms));
            failure_ = std::string(render::capture_open_stuck_text);
            call_off_opening();
        }
        if (opened_) {
            std::optional<std::string> ended = opened_->problem();
            if (!ended) {
                // Not shown this frame: the capture is told, and nothing of it is taken.
                opened_->want_picture(picture_wanted_);
                if (!picture_wanted_) {
                    return nullptr;
                }
                std::shared_ptr<const LatestPicture> latest = opened_->picture(now_ms);
                if (latest) {
                    std::scoped_lock hold(held_picture_->lock);
                    held_picture_->latest = latest;
                }
                return latest;
            }
            // The capture closed by itself: opened again later, the sooner it keeps closing
            // right after opening the longer it waits.
            const uint32_t wait = render::capture_reopen_wait_s(flapping_[opened_key_].count);
            log(render::capture_closed_line(name_, *ended, wait));
            failure_ = std::move(ended);
            let_go();
            retries_[opened_key_].next_try_ms = now_ms + int64_t{wait} * 1000;
            return nullptr;
        }
        if (sharing_) {
            if (std::shared_ptr<HeldPicture> held = held_camera_devices().picture_of(*sharing_)) {
                // The device is the other camera's while it holds it: its picture is shown.
                std::shared_ptr<const LatestPicture> latest;
                {
                    std::scoped_lock hold(held->lock);
                    latest = held->latest;
                }
                if (latest) {
                    failure_.reset();
                }
                return picture_wanted_ ? latest : nullptr;
            }
            // It let go: the device is opened at once.
            sharing_.reset();
            retries_[key_].next_try_ms = now_ms;
        }
        if (!opening_ && now_ms >= retries_[key_].next_try_ms) {
            start_open(now_ms);
        }
        return nullptr;
    }
    std::optional<std::string> problem() override {
        return opened_ ? opened_->problem() : failure_;
    }
    void want_picture(bool wanted) override { picture_wanted_ = wanted; }
    // Only the open device's own pictures; one shared from a holder comes with the frame.
    std::shared_ptr<const LatestPicture> handed_over() override {
        if (!opened_ || !picture_wanted_) {
            return nullptr;
        }
        std::shared_ptr<const LatestPicture> latest = opened_->handed_over();
        if (latest) {
            std::scoped_lock hold(held_picture_->lock);
            held_picture_->latest = latest;
        }
        return latest;
    }
    void tell_arrivals(PictureArrivals arrivals) override {
        arrivals_ = std::move(arrivals);
        if (opened_) {
            opened_->tell_arrivals(arrivals_);
        }
    }
    std::optional<Uuid> device_holder() override { return sharing_; }
    // A camera not open has taken nothing.
    std::optional<FeedFigures> take_figures(int64_t now_ms) override {
        return opened_ ? opened_->take_figures(now_ms) : FeedFigures{};
    }

  private:
    struct Opening {
        std::string key;
        bool own_sound = false;  // whether the source hears the device's own sound
        int64_t started_ms = 0;
        CancelFlag stop = cancel_flag_new();
        render::OpenerThread<CameraAnswer> thread;
    };

    void start_open(int64_t now_ms) {
        CancelFlag stop = cancel_flag_new();
        // The thread holds copies only: nothing of the feed is reached from it.
        auto thread = render::OpenerThread<CameraAnswer>::start(
            render::start_named_thread, std::string(render::capture_open_thread),
            [devices = devices_, wanted = wanted_, stop,
             others = held_camera_devices().others_than(wanted_.source),
             self = OpeningCamera{held_entry(), held_picture_}]() mutable {
                return camera_open_attempt(wanted, devices, std::move(others), self, stop);
            });
        if (!thread) {
            failure_ = "no thread could be started to open the device";
            retries_[key_].next_try_ms =
                now_ms +
                int64_t{render::capture_retry_wait_s(render::CaptureFailure::other, 0)} * 1000;
            return;
        }
        opening_.emplace(
            Opening{key_, wanted_.own_sound, now_ms, std::move(stop), std::move(*thread)});
    }

    void call_off_opening() {
        opening_->stop->store(true);
        retired_.retire(std::move(opening_->thread));
        opening_.reset();
    }

    void take_answer(int64_t now_ms) {
        if (!opening_) {
            return;
        }
        std::optional<CameraAnswer> answer = opening_->thread.poll();
        if (!answer) {
            return;
        }
        const std::string key = opening_->key;
        const bool own_sound = opening_->own_sound;
        opening_.reset();  // finished: joined at once
        render::CaptureRetry& retry = retries_[key];
        if (auto* opened = std::get_if<OpenedCamera>(&*answer)) {
            if (auto line = render::capture_opened_line(name_, retry)) {
                log(*line);
            }
            retries_.erase(key);
            failure_.reset();
            render::note_capture_open(flapping_[key], now_ms);
            if (opened->capture->has_sound() && !own_sound) {
                log(camera_unheard_sound_line(name_));
            }
            opened_ = capture_feed(std::move(opened->capture));
            if (opened_ && arrivals_) {
                opened_->tell_arrivals(arrivals_);
            }
            opened_key_ = key;
            hold(opened->device_id);
            return;
        }
        // The user reads the status's message; the log its detail behind the source's name.
        const render::CaptureOpenStatus& status = std::get<render::CaptureOpenStatus>(*answer);
        failure_ = status.message;
        if (status.shared) {
            // Not tried again while the other camera holds the device.
            sharing_ = status.shared_with;
            sharing_key_ = key;
            log(fmt::format("capture: \"{}\" {}", name_, status.detail));
            return;
        }
        const render::CaptureFailure kind =
            status.busy ? render::CaptureFailure::busy : render::CaptureFailure::other;
        if (std::optional<std::string> line =
                render::note_capture_failure(retry, name_, kind, status.detail, now_ms)) {
            log(*line);
        }
    }

    // The device this camera opened, told to the other cameras' open attempts.
    void hold(const std::string& device_id) {
        held_device_ = device_id;
        render::OtherCaptureSource held = held_entry();
        held.identity = new_identity("video", "", device_id, device_id);
        held_camera_devices().hold(wanted_.source, std::move(held), held_picture_);
        holding_ = true;
    }
    // This camera as the others are told of it, without its device.
    render::OtherCaptureSource held_entry() const {
        render::OtherCaptureSource held;
        held.name = name_;
        held.id = wanted_.source;
        held.scene = scene_;
        return held;
    }
    void let_go() {
        opened_.reset();
        {
            std::scoped_lock hold(held_picture_->lock);
            held_picture_->latest.reset();
        }
        if (std::exchange(holding_, false)) {
            held_camera_devices().let_go(wanted_.source);
        }
    }

    static void log(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

    std::string name_;                  // the source's, in the log lines
    std::optional<std::string> scene_;  // the scene showing it, as of the last frame
    CameraOpen wanted_;
    std::string key_;  // of `wanted_`
    CameraDevices devices_;
    bool holding_ = false;     // it is among the held camera devices
    std::string held_device_;  // the id of the device it holds
    // Its newest picture while it holds its device, which the cameras sharing it show.
    std::shared_ptr<HeldPicture> held_picture_ = std::make_shared<HeldPicture>();
    // The camera whose device it shares, as its last open attempt found; none: it opens its own.
    std::optional<Uuid> sharing_;
    std::string sharing_key_;  // the open key it found that with
    std::map<std::string, render::CaptureRetry> retries_;
    std::map<std::string, render::CaptureFlapping> flapping_;
    std::unique_ptr<LiveFeed> opened_;
    std::string opened_key_;
    std::optional<std::string> failure_;
    bool picture_wanted_ = true;  // whether this frame shows the camera's picture
    PictureArrivals arrivals_;    // handed to each capture it opens
    // Last: their threads are joined before the fields above go.
    render::RetiredOpeners<CameraAnswer> retired_;
    std::optional<Opening> opening_;
};

std::optional<std::string> text_or_path(const Source& source, std::string_view name) {
    if (const auto* path = property_if<ValueKind::path>(source.props, name)) {
        return path->text;
    }
    if (std::optional<std::string_view> text = text_property(source.props, name)) {
        return std::string(*text);
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<LiveFeed> open_media_feed(MediaList list, std::optional<Uuid> sound_of,
                                          MediaSoundPush push_sound) {
    return std::make_unique<MediaFeed>(std::move(list), std::move(sound_of), std::move(push_sound));
}

std::unique_ptr<LiveFeed> open_media_feed(const std::string& path, std::optional<Uuid> sound_of) {
    return open_media_feed(MediaList{{path}}, std::move(sound_of));
}

std::optional<MediaList> media_list_of(const Source& source) {
    // One listing worker for every feed: folders are listed off the drawing thread.
    static render::FolderListings folders;
    MediaList list;
    list.files = render::source_files(source.props, folders);
    if (list.files.empty()) {
        // A "file" given as text plays too.
        if (std::optional<std::string> file = media_file_of(source)) {
            list.files.push_back(std::move(*file));
        } else {
            return std::nullopt;
        }
    }
    const auto flag = [&](std::string_view name) {
        return switch_property(source.props, name).value_or(false);
    };
    list.loop = flag("loop");
    list.shuffle = flag("shuffle") && list.files.size() > 2;
    return list;
}

CameraCanvas camera_canvas_of(const ModelState& snapshot) {
    const Canvas* canvas = main_canvas(snapshot);
    if (canvas == nullptr) {
        return CameraCanvas{60, 0, 0};
    }
    return CameraCanvas{main_canvas_fps(snapshot), canvas->resolution.width,
                        canvas->resolution.height};
}

CameraOpen camera_open_of(const Source& source, const CameraCanvas& canvas) {
    CameraOpen open;
    open.source = source.id;
    open.label = std::string(source.name.text());
    open.device_path = text_or_path(source, "device_path").value_or("");
    open.device = text_or_path(source, "device").value_or("");
    if (open.device.empty()) {
        open.device = open.device_path;
    }
    open.identity = source_device_identity(source);
    const auto setting = [&](std::string_view name) {
        return std::string(text_property(source.props, name).value_or("auto"));
    };
    open.resolution = setting("capture_resolution");
    open.fps = setting("capture_fps");
    open.mode = parse_wanted_mode(open.resolution, open.fps);
    open.canvas = canvas;
    open.own_sound = camera_takes_own_sound(source);
    return open;
}

std::string camera_open_key(const CameraOpen& open) {
    const std::string size =
        open.mode.size ? fmt::format("{}x{}", open.mode.size->width, open.mode.size->height)
                       : "auto";
    const std::string rate = open.mode.rate ? fmt::format("{}", *open.mode.rate) : "auto";
    // A path that says more than the device text opens another device when it changes.
    const std::string device = open.device_path.empty() || open.device_path == open.device
                                   ? open.device
                                   : fmt::format("{}\x02{}", open.device, open.device_path);
    return fmt::format("{}\x01{}\x01{}\x01{}\x01{}x{}\x01{}@{}\x01{}", device, open.resolution,
                       open.fps, open.canvas.rate, open.canvas.width, open.canvas.height, size,
                       rate, open.own_sound ? "own sound" : "no sound");
}

std::unique_ptr<LiveFeed> open_camera_feed(CameraOpen first, CameraDevices devices) {
    return std::make_unique<CameraFeed>(std::move(first), std::move(devices));
}

std::unique_ptr<LiveFeed> open_camera_feed(CameraOpen first, CameraOpener open) {
    CameraDevices devices;
    devices.list = [] { return std::vector<CaptureDevice>{}; };
    devices.open = [open = std::move(open)](const CameraOpen& wanted, const CameraTarget&,
                                            const CancelFlag& stop) {
        return open ? open(wanted, stop)
                    : CaptureOutcome(std::unexpected(
                          MediaOpenError(open_failures::Failed{wanted.device, "no opener"})));
    };
    return open_camera_feed(std::move(first), std::move(devices));
}

std::unique_ptr<LiveFeed> open_camera_feed(const std::string& device, CaptureOpener open) {
    CameraOpen first;
    first.device = device;
    return open_camera_feed(std::move(first), [open = std::move(open)](const CameraOpen& wanted,
                                                                       const CancelFlag& stop) {
        return open ? open(camera_path_named(wanted), stop)
                    : CaptureOutcome(std::unexpected(
                          MediaOpenError(open_failures::Failed{wanted.device, "no opener"})));
    });
}

Result<CameraTarget> camera_target(const CameraOpen& open,
                                   const std::vector<CaptureDevice>& present,
                                   std::span<const std::string> claimed) {
    if (!open.identity) {
        return std::unexpected(open.identity.error());
    }
    // An identity that knows only the id stands for whichever device carries that id: the
    // device texts find it as well.
    if (const std::optional<DeviceIdentity>& stored = *open.identity;
        stored && !knows_only_its_id(*stored)) {
        CaptureDevice device = TRY(device_to_open(open.source, *stored, present, claimed));
        return CameraTarget{device.path, std::move(device)};
    }
    const std::optional<std::string_view> hint =
        open.device_path.empty() ? std::nullopt : std::optional<std::string_view>(open.device_path);
    if (std::optional<std::string> path = resolve_device_path(open.device, hint, present)) {
        const auto listed = std::ranges::find(present, *path, &CaptureDevice::path);
        if (listed != present.end()) {
            if (const DeviceIdentity found = capture_device_identity(*listed);
                is_taken(claimed, found)) {
                return fail(device_status_text(DeviceMatch::InUse, found));
            }
            return CameraTarget{*path, *listed};
        }
    }
    return CameraTarget{camera_path_named(open), std::nullopt};
}

CaptureOutcome open_camera_target(const CameraOpen& open, const CameraTarget& target,
                                  const CancelFlag& stop) {
    CaptureOutcome opened;
    if (target.listed) {
        GateResult gated =
            open_camera(target.listed->name, *target.listed, open.mode, open.canvas, stop);
        if (!gated) {
            return std::unexpected(std::move(gated.error()));
        }
        opened = std::move(gated->handle);
    } else {
        CaptureRequest request;
        request.framerate = open.mode.rate;
        if (open.mode.size) {
            request.size = CaptureRequestSize{open.mode.size->width, open.mode.size->height};
        }
        opened = open_capture(target.path, request, stop);
    }
    if (opened && open.own_sound) {
        // Automatic sound: the camera's own microphone, when it has one, is heard as the
        // source's sound.
        open_camera_source_sound(open.label, **opened, target.path, open.source);
    }
    return opened;
}

std::string camera_unheard_sound_line(std::string_view name) {
    return fmt::format("capture: \"{}\" sends its own sound, but there's no mixer to take it",
                       name);
}

std::optional<std::string> media_file_of(const Source& source) {
    std::optional<std::string> file = text_or_path(source, "file");
    if (file && file->empty()) {
        return std::nullopt;
    }
    return file;
}

std::unique_ptr<LiveFeed> open_live_feed(const Source& source, MediaSoundPush push_sound) {
    if (source.type_id == "tandra.media") {
        if (std::optional<MediaList> list = media_list_of(source)) {
            if (list->shuffle) {
                list->seed = render::random_seed();
            }
            return open_media_feed(std::move(*list), source.id, std::move(push_sound));
        }
        return status_feed(std::string(no_media_file));
    }
    if (is_screen_capture(source)) {
        return open_screen_feed(source, screen_desktop_of_environment());
    }
    if (source.type_id == "tandra.camera") {
        if (render::camera_device_key(source)) {
            // The first frame's step tells the feed its canvas before anything is opened.
            return open_camera_feed(camera_open_of(source, CameraCanvas{60, 0, 0}),
                                    CameraDevices{capture_devices_now, open_camera_target});
        }
    }
    return nullptr;
}

}  // namespace tandra::clock
