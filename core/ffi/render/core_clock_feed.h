#pragma once
// The core's link for the frame clock: what a renderer draws the core's collection with, its
// media's sound, capture sizes and pictures going back to the core. Null for a null core.

#include <memory>

#include "clock/program_source.h"
#include "ffi/tandra_core.h"

namespace tandra {

std::shared_ptr<clock::ClockFeed> core_clock_feed(TandraCore* core);

}  // namespace tandra
