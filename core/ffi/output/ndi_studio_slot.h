#pragma once
// The NDI record of a renderer handle: made with the handle's first link to a collection or NDI
// start, and kept in the clock's NDI work slot so every tick brings its senders up to date.

#include <memory>

#include "clock/clock_shared.h"
#include "output/ndi/ndi_studio.h"

struct TandraCore;

namespace tandra {

std::shared_ptr<ndi::NdiStudio> renderer_ndi_studio(clock::ClockShared& shared);

// The core's audio engine's source taps for the renderer's single-source senders.
void ndi_sources_hear(clock::ClockShared& shared, TandraCore& core);

}  // namespace tandra
