#include "quillet/golive/details_worker.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

#include "model/audio/audio_channels.h"
#include "model/edit/audio/mix_tracks.h"
#include "quillet/golive/quillet_tracks.h"

namespace tandra::quillet {
namespace {

int64_t wall_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

DetailsEntries stem_track_details(const ModelState& state, bool cutter_plus,
                                  const std::vector<std::string>& names) {
    const std::vector<QuilletAudioTrack> tracks = quillet_audio_tracks(build_mix_tracks(
        state, live_mix_entries(state, cutter_plus), transition_has_audio(state), wall_ms()));
    DetailsEntries entries;
    for (const std::string& name : names) {
        for (const QuilletAudioTrack& track : tracks) {
            if (track.name == name) {
                entries.emplace_back(name, track.details);
                break;
            }
        }
    }
    return entries;
}

void run_details_worker(std::stop_token stop, DetailsWork work) {
    if (!work.details) work.details = stem_track_details;
    if (!work.sleep) {
        work.sleep = [stop](std::chrono::milliseconds time) {
            std::mutex lock;
            std::condition_variable_any wake;
            std::unique_lock guard(lock);
            wake.wait_for(guard, stop, time, [] { return false; });
        };
    }
    std::optional<decltype(ModelState::rev)> seen;  // the revision last posted
    while (!stop.stop_requested()) {
        work.sleep(details_pass);
        if (stop.stop_requested()) return;
        std::shared_ptr<MetaBoard> board = work.board.lock();
        if (!board) return;
        std::shared_ptr<const ModelState> now = work.snapshot ? work.snapshot() : nullptr;
        if (!now) return;
        if (seen == now->rev) continue;  // the same revision: nothing to send again
        seen = now->rev;
        board->publish_details(work.details(*now, work.cutter_plus, work.names));
    }
}

}  // namespace tandra::quillet
