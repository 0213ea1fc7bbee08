#include "media/capture/source_sound_board.h"

#include <utility>

#include "base/installed_callback.h"

namespace tandra {
namespace {

InstalledCallback<void(const Uuid&, std::span<const float>)>& source_sound_slot() {
    static InstalledCallback<void(const Uuid&, std::span<const float>)> instance;
    return instance;
}

}  // namespace

uint64_t install_source_sound_receiver(SourceSoundReceiver receiver) {
    return source_sound_slot().install(std::move(receiver));
}

void remove_source_sound_receiver(uint64_t token) {
    source_sound_slot().remove(token);
}

void push_source_sound(const Uuid& source, std::span<const float> block) {
    source_sound_slot().call(source, block);
}

void route_capture_sound(CaptureHandle& capture, const Uuid& source) {
    capture.set_sound_sink(
        source, [source](std::span<const float> block) { push_source_sound(source, block); });
}

}  // namespace tandra
