#pragma once
// The body of "tandra-whip": attempts, sessions, teardowns and waits until the publication is
// stopped, refused for good, or its queue closes. A server that takes one quality only gets a
// new offer with the base encode alone at once; a refusal ends the publication ("refused", then
// "stopped" with the refusal kept as the last error). A session ended by a stop deletes its
// resource before the thread ends; one ended by an error deletes it in the background.

#include <atomic>
#include <memory>

#include "base/clock.h"
#include "whip/publisher/connector.h"
#include "whip/publisher/whip_config.h"
#include "whip/session/session_loop.h"
#include "whip/session/status_cell.h"

namespace tandra::whip {

struct PublicationJob {
    WhipConfig config;
    std::shared_ptr<WhipConnector> connector;
    MediaReceiver queue;
    WhipStatusShare status;
    std::shared_ptr<std::atomic<bool>> stop;
    std::shared_ptr<std::atomic<bool>> keyframe_request;
    std::shared_ptr<std::atomic<bool>> reconnect_request;
    std::shared_ptr<const Clock> clock;  // none: the system's
    bool debug_receiver_reports = false;
};

void run_whip_publication(PublicationJob job);

}  // namespace tandra::whip
