#pragma once
// The audio thread: every 10 ms (absolute ticks of CLOCK_MONOTONIC) one 480-frame quantum of
// every sound source into its ring, with silence for a failed pull and for ticks it missed (at
// most 4); at every tick and after every sleep of at most 2 ms the filter and feed passes over
// the sound the studio wrote. Its instance locks are only ever tried.

#include <cstdint>
#include <vector>

#include "instance/instances.h"

namespace tandra::plugin_host {

inline constexpr uint64_t audio_tick_ns = 10000000;
inline constexpr uint32_t audio_quantum = 480;

[[noreturn]] void audio_thread();

// Each instance in turn, as the thread runs them (public for the tests).
void filter_pass(const std::vector<InstanceRef>& filters);
void feed_pass(const std::vector<InstanceRef>& feeds);
// One source's tick: `lost` missed ticks (silence, at most 4), then its pulled quantum.
void source_step(Instance& instance, uint32_t lost, int64_t block_time);

}  // namespace tandra::plugin_host
