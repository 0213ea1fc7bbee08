#include "media/capture/source_sound_board.h"

#include <mutex>
#include <utility>

namespace tandra {
namespace {

struct Board {
    // Held while a block is handed over, so removing the receiver waits for it.
    std::mutex lock;  // "source sound"
    SourceSoundReceiver receiver;
    uint64_t token = 0;
    uint64_t last_token = 0;
};

Board& board() {
    static Board instance;
    return instance;
}

}  // namespace

uint64_t install_source_sound_receiver(SourceSoundReceiver receiver) {
    Board& b = board();
    std::lock_guard hold(b.lock);
    b.receiver = std::move(receiver);
    b.token = ++b.last_token;
    return b.token;
}

void remove_source_sound_receiver(uint64_t token) {
    Board& b = board();
    std::lock_guard hold(b.lock);
    if (token != 0 && token == b.token) {
        b.receiver = nullptr;
        b.token = 0;
    }
}

void push_source_sound(const Uuid& source, std::span<const float> block) {
    Board& b = board();
    std::lock_guard hold(b.lock);
    if (b.receiver) {
        b.receiver(source, block);
    }
}

void route_capture_sound(CaptureHandle& capture, const Uuid& source) {
    capture.set_sound_sink(
        source, [source](std::span<const float> block) { push_source_sound(source, block); });
}

}  // namespace tandra
