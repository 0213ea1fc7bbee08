#include "render/passes/stingers/stinger_players.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <utility>

#include "render/common/renderer_rules/renderer_rules.h"

namespace tandra::render {

struct StingerPlayer::Opening {
    std::mutex mutex;  // "stinger opening": the answer and the finished flag
    std::optional<Result<OpenedStinger>> answer;
    bool finished = false;  // the opener is done, with an answer or without
};

struct StingerPlayers::Opener {
    std::shared_ptr<StingerPlayer::Opening> state;
    NamedThread thread;
};

namespace {

const RunningTransition* earlier_of(const RunningTransition& transition) {
    const auto* earlier = std::get_if<std::shared_ptr<const RunningTransition>>(&transition.from);
    return earlier != nullptr ? earlier->get() : nullptr;
}

// Each "file" matte of the chain linked to its video. A matte naming the video itself is no matte:
// the video would wait for itself to play and never start.
void link_mattes(const RunningTransition& transition,
                 std::map<std::string, std::string, std::less<>>& links) {
    if (const RunningTransition* earlier = earlier_of(transition)) {
        link_mattes(*earlier, links);
    }
    const StingerPlayback& stinger = transition.stinger;
    if (stinger.state != StingerState::None && stinger.matte &&
        stinger.matte->layout == MatteKind::File) {
        map_text_unless_same(links, stinger.matte->file, stinger.path);
    }
}

}  // namespace

StingerPlayers::StingerPlayers(StingerOpener open, StingerUpload upload, ThreadStarter start)
    : open_(std::move(open)), upload_(std::move(upload)), start_(std::move(start)) {}

StingerPlayers::~StingerPlayers() {
    openers_.clear();  // joins: no opener outlives the players
}

void StingerPlayers::join_finished_openers() {
    std::erase_if(openers_, [](Opener& opener) {
        std::lock_guard lock(opener.state->mutex);
        return opener.state->finished;  // the thread is leaving: joining it is short
    });
}

void StingerPlayers::poll_opening(const std::string& path, StingerPlayer& player) {
    std::optional<Result<OpenedStinger>> answer;
    bool finished = false;
    {
        std::lock_guard lock(player.opening->mutex);
        answer = std::exchange(player.opening->answer, std::nullopt);
        finished = player.opening->finished;
    }
    if (answer) {
        if (!*answer) {
            player.error = "The stinger couldn't be opened: " + answer->error().message;
        } else {
            player.media = std::move((*answer)->media);
            player.length_known = (*answer)->length_known;
            player.length_ms = (*answer)->length_ms;
            player.frame_rate = (*answer)->frame_rate;
            player.rewound = true;  // a new player stands at its start
        }
        player.opening.reset();
    } else if (finished) {
        player.opening.reset();  // ended without an answer: no player, no error
    }
    (void)path;
}

void StingerPlayers::rewind(const std::string& path, StingerPlayer& player) {
    player.media->seek(0);
    player.rewound = true;
    player.last_frame_time = -1;
    if (player.has_picture) {
        player.has_picture = false;
        if (on_picture_dropped) {
            on_picture_dropped(path);
        }
    }
}

std::vector<float> StingerPlayers::play(const std::string& path, StingerPlayer& player,
                                        int64_t frame_ms) {
    const double elapsed_s =
        static_cast<double>(std::max<int64_t>(0, frame_ms - player.play_start_ms)) / 1000;
    std::vector<float> sound = player.media->advance(elapsed_s);
    if (std::optional<std::string> error = player.media->error()) {
        player.error = "The stinger couldn't play: " + *error;
    }
    std::optional<StingerFrame> frame = player.media->peek(elapsed_s);
    if (!frame) {
        return sound;
    }
    const bool changed = frame->presentation_s != player.last_frame_time ||
                         std::isnan(frame->presentation_s) || std::isnan(player.last_frame_time);
    if (!changed) {
        return sound;
    }
    player.last_frame_time = frame->presentation_s;
    if (upload_ && upload_(path, *frame)) {
        player.has_picture = true;
    }
    return sound;
}

void StingerPlayers::run(const std::vector<std::string>& named,
                         std::vector<RunningTransition*> running, int64_t frame_ms) {
    join_finished_openers();
    std::set<std::string, std::less<>> wanted(named.begin(), named.end());
    std::set<std::string, std::less<>> active;
    std::map<std::string, std::string, std::less<>> matte_links;
    for (const RunningTransition* transition : running) {
        for (std::string& path : running_transition_stinger_paths(*transition)) {
            active.insert(std::move(path));
        }
        link_mattes(*transition, matte_links);
    }
    wanted.insert(active.begin(), active.end());

    for (auto it = players_.begin(); it != players_.end();) {
        if (wanted.contains(it->first)) {
            ++it;
            continue;
        }
        if (it->second.has_picture && on_picture_dropped) {
            on_picture_dropped(it->first);
        }
        it = players_.erase(it);  // an opener still running answers into its own state
    }

    for (const std::string& path : wanted) {
        auto [it, inserted] = players_.try_emplace(path);
        StingerPlayer& player = it->second;
        if (inserted) {
            player.opening = std::make_shared<StingerPlayer::Opening>();
            auto state = player.opening;
            auto body = [state, open = open_, path] {
                std::optional<Result<OpenedStinger>> answer;
                try {
                    if (open) {
                        answer = open(path);
                    }
                } catch (...) {
                    answer = fail("the opener stopped");
                }
                std::lock_guard lock(state->mutex);
                state->answer = std::move(answer);
                state->finished = true;
            };
            if (std::optional<NamedThread> thread = start_("tandra-stinger-open", body)) {
                openers_.push_back({state, std::move(*thread)});
            } else {
                std::lock_guard lock(state->mutex);
                state->finished = true;  // nothing will answer
            }
        }
        if (player.opening) {
            poll_opening(path, player);
        }
    }

    std::vector<std::string> order;
    for (const auto& [path, player] : players_) {
        if (!matte_links.contains(path)) {
            order.push_back(path);
        }
    }
    for (const auto& [path, player] : players_) {
        if (matte_links.contains(path)) {
            order.push_back(path);  // after its video, so both start on one tick
        }
    }
    // Stingers playing at once (an interrupted transition's and the newer one's) are heard
    // together: their sound is summed frame by frame from the tick's start.
    std::vector<float> heard;
    for (const std::string& path : order) {
        StingerPlayer& player = players_.at(path);
        const auto link = matte_links.find(path);
        const bool matte = link != matte_links.end();
        bool video_playing = false;
        int64_t video_start = 0;
        if (matte) {
            if (auto video = players_.find(link->second); video != players_.end()) {
                video_playing = video->second.playing;
                video_start = video->second.play_start_ms;
            }
        }
        if (!active.contains(path) || running.empty()) {
            player.playing = false;
            if (player.media && !player.rewound) {
                rewind(path, player);
            }
            continue;
        }
        if (!player.media) {
            continue;
        }
        if (matte) {
            if (!player.playing && !player.rewound) {
                player.media->seek(0);
                player.rewound = true;
                player.last_frame_time = -1;
            }
            if (!video_playing) {
                continue;
            }
            if (!player.playing) {
                player.playing = true;
                player.play_start_ms = video_start;
                player.rewound = false;
            }
        } else if (!player.playing) {
            if (!player.rewound) {
                player.media->seek(0);
                player.rewound = true;
                player.last_frame_time = -1;
            }
            if (!player.media->take_first_frame()) {
                continue;
            }
            player.playing = true;
            player.play_start_ms = frame_ms;
            player.rewound = false;
        }
        std::vector<float> sound = play(path, player, frame_ms);
        if (matte) {
            continue;  // a matte decides what shows; it is never heard
        }
        if (heard.size() < sound.size()) {
            heard.resize(sound.size(), 0.0f);
        }
        for (size_t i = 0; i < sound.size(); ++i) {
            heard[i] += sound[i];
        }
    }
    if (!heard.empty() && on_sound) {
        on_sound(heard);
    }

    std::map<std::string, StingerTiming, std::less<>> facts;
    for (const auto& [path, player] : players_) {
        facts[path] = {player.playing ? StingerState::Playing : StingerState::Opening,
                       player.play_start_ms, player.length_known, player.length_ms,
                       player.frame_rate};
    }
    for (RunningTransition* transition : running) {
        refresh_stinger_timing(*transition, facts);
    }
}

std::optional<std::string> StingerPlayers::failure(const std::string& path) const {
    const auto found = players_.find(path);
    return found != players_.end() ? found->second.error : std::nullopt;
}

const StingerPlayer* StingerPlayers::player(const std::string& path) const {
    const auto found = players_.find(path);
    return found != players_.end() ? &found->second : nullptr;
}

}  // namespace tandra::render
