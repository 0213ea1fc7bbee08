#include "audio/audio_thread.h"

#include <time.h>

#include <array>
#include <cerrno>
#include <span>

#include <fmt/format.h>

#include "load/status.h"
#include "render/frame/clock_scheduling/clock_scheduling.h"
#include "main/outgoing.h"

namespace tandra::plugin_host {

namespace {

constexpr uint64_t slice_ns = 2000000;
constexpr int64_t stamp_ahead_ns = 20000000;

timespec at(uint64_t ns) {
    return timespec{static_cast<time_t>(ns / 1000000000u), static_cast<long>(ns % 1000000000u)};
}

std::array<std::array<float, audio_quantum>, 8> source_planes{};

template <typename Lock>
struct Tried {
    std::unique_lock<Lock> lock;
    explicit Tried(Lock& m) : lock(m, std::try_to_lock) {}
    explicit operator bool() const { return lock.owns_lock(); }
};

}  // namespace

void source_step(Instance& instance, uint32_t lost, int64_t block_time) {
    Tried ring_lock(instance.ring_lock);
    if (!ring_lock || !instance.ring) {
        return;
    }
    HostRing& ring = *instance.ring;
    if (lost > 0) {
        write_silent_blocks(ring, std::min<uint32_t>(lost, 4), block_time);
    }
    if (instance.destroyed.load()) {
        return;
    }
    const uint32_t channels = std::min<uint32_t>(ring.channels, 8);
    float* planes[8];
    for (size_t c = 0; c < 8; ++c) {
        planes[c] = source_planes[c].data();
        if (c < channels) {
            source_planes[c].fill(0.0f);
        }
    }
    TandraAudioBuffer block{sizeof(TandraAudioBuffer), channels, 48000, audio_quantum, planes,
                            static_cast<uint64_t>(block_time)};
    int32_t status = 0;
    {
        PluginCall watched(CallThread::audio);
        status = instance.slots.audio_pull(instance.user_data.load(), &block, audio_quantum);
    }
    if (status != 0) {
        write_silent_blocks(ring, 1, block_time);
        return;
    }
    std::span<const float> sources[8];
    for (uint32_t c = 0; c < channels; ++c) {
        sources[c] = std::span<const float>(planes[c], audio_quantum);
    }
    write_ring_block(ring, std::span(sources, channels), audio_quantum, block_time);
}

void filter_pass(const std::vector<InstanceRef>& filters) {
    for (const InstanceRef& instance : filters) {
        if (instance->slots.audio_filter == nullptr || instance->destroyed.load()) {
            continue;
        }
        Tried input_lock(instance->filter_lock);
        if (!input_lock || !instance->filter) {
            continue;
        }
        Tried ring_lock(instance->ring_lock);
        if (!ring_lock || !instance->ring) {
            continue;
        }
        FilterInput& input = *instance->filter;
        HostRing& ring = *instance->ring;
        const std::span<float> in[2] = {input.left, input.right};
        const HostRingRead read = read_host_ring(input.reader, in);
        const uint64_t n = read.frames;
        if (n == 0) {
            continue;
        }
        const uint64_t first = input.reader.position - n;
        pad_ring_to(ring, first);
        const size_t pairs = std::min<size_t>(input.outputs.size() / 2, ring.channels / 2);
        const size_t count = std::min<size_t>(pairs, 4);
        for (auto& plane : input.outputs) {
            std::fill_n(plane.begin(), n, 0.0f);
        }
        const float* in_planes[2] = {input.left.data(), input.right.data()};
        TandraAudioInput block{sizeof(TandraAudioInput), 2, 48000, static_cast<uint32_t>(n),
                               in_planes, static_cast<uint64_t>(read.time), nullptr, 0,
                               read.discontinuity ? 1u : 0u, 0};
        float* out_planes[8]{};
        TandraAudioBuffer buffers[4]{};
        TandraAudioBuffer* pointers[4]{};
        for (size_t k = 0; k < 4; ++k) {
            for (size_t side = 0; side < 2; ++side) {
                const size_t plane = 2 * k + side;
                out_planes[plane] =
                    plane < input.outputs.size() ? input.outputs[plane].data() : nullptr;
            }
            buffers[k] = TandraAudioBuffer{sizeof(TandraAudioBuffer), 2, 48000,
                                           static_cast<uint32_t>(n), &out_planes[2 * k],
                                           static_cast<uint64_t>(read.time)};
            pointers[k] = &buffers[k];
        }
        int32_t status = 0;
        {
            PluginCall watched(CallThread::audio);
            status = instance->slots.audio_filter(instance->user_data.load(), &block, pointers,
                                                  count);
        }
        if (status != 0) {
            if (!instance->filter_failure_reported.exchange(true)) {
                (void)send_outgoing(plugin::protocol::Log{
                    2, instance->id(),
                    status_text("audio_filter() returned ", status) +
                        "; its sound passes through while it does"});
            }
            for (size_t plane = 0; plane < input.outputs.size(); ++plane) {
                if (plane < 2) {
                    std::copy_n(plane == 0 ? input.left.begin() : input.right.begin(), n,
                                input.outputs[plane].begin());
                } else {
                    std::fill_n(input.outputs[plane].begin(), n, 0.0f);
                }
            }
        }
        const uint64_t advance = pairs > 0 ? n : 0;
        std::span<const float> sources[8];
        const size_t written_planes = std::min<size_t>(2 * count, input.outputs.size());
        for (size_t c = 0; c < written_planes; ++c) {
            sources[c] = std::span<const float>(input.outputs[c].data(), n);
        }
        write_ring_block(ring, std::span(sources, written_planes), advance, read.time);
    }
}

void feed_pass(const std::vector<InstanceRef>& feeds) {
    for (const InstanceRef& instance : feeds) {
        if (instance->slots.audio_feed == nullptr) {
            continue;
        }
        Tried feeds_lock(instance->feeds_lock);
        if (!feeds_lock || instance->feeds.empty() || instance->destroyed.load()) {
            continue;
        }
        for (AudioFeed& feed : instance->feeds) {
            const std::span<float> planes[2] = {feed.left, feed.right};
            const HostRingRead read = read_host_ring(feed.reader, planes);
            if (read.frames == 0) {
                continue;
            }
            const float* in[2] = {feed.left.data(), feed.right.data()};
            TandraAudioInput block{sizeof(TandraAudioInput), 2, 48000,
                                   static_cast<uint32_t>(read.frames), in,
                                   static_cast<uint64_t>(read.time), feed.name.data(),
                                   feed.name.size(), read.discontinuity ? 1u : 0u, 0};
            PluginCall watched(CallThread::audio);
            instance->slots.audio_feed(instance->user_data.load(), &block);
        }
    }
}

void audio_thread() {
    // The studio's program clock's rule: real-time round-robin where the system grants it,
    // else a raised priority, else as it is; held for the thread's whole life.
    const render::ClockSchedulingOutcome scheduling =
        render::join_clock_scheduling(render::linux_scheduling_calls());
    uint64_t deadline = monotonic_ns();
    std::vector<InstanceRef> feeds, filters, sources;
    while (true) {
        uint64_t now = monotonic_ns();
        while (now < deadline) {
            const timespec wake = at(std::min(deadline, now + slice_ns));
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
            }
            feed_pass(feeds);
            filter_pass(filters);
            now = monotonic_ns();
        }
        feeds.clear();
        for (InstanceRef& instance : instances().list()) {
            if (instance->slots.audio_feed != nullptr) {
                feeds.push_back(std::move(instance));
            }
        }
        feed_pass(feeds);
        filters.clear();
        for (InstanceRef& instance : instances().list()) {
            if (instance->is_filter()) {
                filters.push_back(std::move(instance));
            }
        }
        filter_pass(filters);
        now = monotonic_ns();
        const uint64_t late = now > deadline ? now - deadline : 0;
        const uint32_t lost = static_cast<uint32_t>(late / audio_tick_ns);
        deadline += (uint64_t{lost} + 1) * audio_tick_ns;
        const int64_t block_time = static_cast<int64_t>(now) + stamp_ahead_ns;
        sources.clear();
        for (InstanceRef& instance : instances().list()) {
            if ((instance->flags & TANDRA_SOURCE_AUDIO) != 0) {
                sources.push_back(std::move(instance));
            }
        }
        for (const InstanceRef& instance : sources) {
            source_step(*instance, lost, block_time);
        }
    }
}

}  // namespace tandra::plugin_host
