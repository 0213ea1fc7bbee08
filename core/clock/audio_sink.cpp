#include "clock/audio_sink.h"

#include <optional>
#include <string>
#include <utility>

#include "clock/clock_shared.h"

namespace tandra::clock {

void audio_sink_push(const NamedInputPush& push, const Uuid& source, std::span<const float> samples,
                     const SoundLead& lead) {
    if (!push) {
        return;
    }
    const std::string name = uuid_text(source);
    push(name, samples, lead);
}

void refresh_audio_sink(ClockShared& shared, const ClockFeed& feed, ProgramRenderer& renderer) {
    const AudioSinkMark now{feed.generation(), renderer.renderer_serial()};
    auto mark = shared.sink.strict();
    if (*mark == now) {
        return;
    }
    renderer.set_audio_sink(feed.audio_sink());
    *mark = now;
}

void AudioSinkSlot::set(std::shared_ptr<const AudioSink> sink) {
    std::shared_ptr<const AudioSink> old;
    {
        std::scoped_lock hold(lock_);
        old = std::exchange(sink_, std::move(sink));
    }
    // The old sink goes with the lock let go: its engine handle may be the last one.
}

void AudioSinkSlot::push(const Uuid& source, std::span<const float> samples,
                         const SoundLead& lead) const {
    std::shared_ptr<const AudioSink> sink;
    {
        std::scoped_lock hold(lock_);
        sink = sink_;
    }
    if (sink) {
        sink->push(source, samples, lead);
    }
}

}  // namespace tandra::clock
