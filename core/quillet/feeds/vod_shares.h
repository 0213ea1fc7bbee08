#pragma once
// The VOD shares: several outputs take the sound of one VOD sound source from a single tap. The
// first output that asks for a source's VOD sound makes its share, with a tap on the source and a
// worker "tandra-sound-vod" that offers every block to the share's sinks in the order they
// joined; a sink that answers false leaves, and the first block that finds no sink left ends the
// share and its worker, as does the tap's closing. Shares sit behind the lock "VOD shares"; the
// sinks are called under it, so a sink only hands the block on and never waits.

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/engine/audio_shared.h"
#include "base/error.h"
#include "base/named_lock.h"
#include "quillet/feeds/sound_feed.h"

namespace tandra::quillet {

// Takes a block; whether it still wants blocks.
using VodSink = std::function<bool(const audio::TapBlock& block)>;

struct VodShare {
    std::vector<VodSink> sinks;
    const void* producer = nullptr;  // the VOD sound source, by identity
    uint64_t id = 0;
};

class VodShares {
  public:
    NamedLock<std::vector<VodShare>> shares{"VOD shares"};
    std::atomic<uint64_t> last_id{0};  // ids are never reused; the first is 1

    // Joins every worker (their taps must close or their sinks leave for them to end).
    ~VodShares();
    // Joins the workers that have ended.
    void reap_workers();
    // Joins every worker.
    void join_workers();
    // Workers not yet joined.
    size_t worker_count();

  private:
    friend std::expected<uint64_t, Error> share_vod_sound(
        VodShares& registry, const void* producer, const std::function<SoundTap(size_t)>& open_tap,
        OutputAudioInput input);
    struct Worker {
        std::shared_ptr<std::atomic<bool>> ended;
        std::jthread thread;
    };
    std::mutex workers_mutex_;  // "VOD workers": taken after "VOD shares", never before
    std::vector<Worker> workers_;
};

// The process's registry, never destroyed; `join_workers` on it once the engine has closed.
VodShares& vod_shares();

// Body of "tandra-sound-vod": returns when its share is gone or its tap closes.
void vod_share_loop(VodShares& registry, SoundTap tap, uint64_t id);

// A sink sending each block to `input` with tag 99, appended to the producer's share or to a new
// one (a tap of room for 100 blocks from `open_tap` and its worker). The share's id; a worker
// the system refuses leaves no share and is the failure.
std::expected<uint64_t, Error> share_vod_sound(VodShares& registry, const void* producer,
                                               const std::function<SoundTap(size_t)>& open_tap,
                                               OutputAudioInput input);

}  // namespace tandra::quillet
