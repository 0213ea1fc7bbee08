#pragma once
// The process-wide registry of caption queues: it refers to every output engine's queue without
// keeping it alive, so that a caption text reaches every engine still running. Its lock,
// "caption registry", is held only to add a queue or to take references.

#include <memory>
#include <vector>

#include "output/captions/caption_queue.h"

namespace tandra::output {

// An empty queue (enabled, nothing queued, no row open), added to the registry.
std::shared_ptr<CaptionQueue> new_caption_queue();

// Every queue still alive, in the order they were made; the gone ones leave the registry.
std::vector<std::shared_ptr<CaptionQueue>> live_caption_queues();

}  // namespace tandra::output
