#pragma once
// The follower as it runs in the process: the thread "tandra-orbisk-follow" over the streaming
// service's holder, and each events worker it starts on a thread "tandra-orbisk-events" of its
// own. A thread that cannot be started is said in one line and tried again later. Stopping ends
// the follower's sleep and the running worker's event stream, and joins them all.

#include <memory>
#include <mutex>
#include <vector>

#include "base/thread.h"
#include "services/follower/service_follower.h"
#include "services/requests/service_holder.h"

namespace tandra {

class ServiceFollowerThread {
  public:
    // `roads.service` and `roads.start_events_worker` are filled here (from `holder`, and with
    // the events worker on its own thread); the rest as given (empty: the real clocks).
    ServiceFollowerThread(const ServiceHolder& holder, FollowerRoads roads);
    // Stops and joins.
    ~ServiceFollowerThread();
    ServiceFollowerThread(const ServiceFollowerThread&) = delete;
    ServiceFollowerThread& operator=(const ServiceFollowerThread&) = delete;

    // False when the follower's own thread could not be started (said on standard error).
    bool running() const { return started_; }
    const std::shared_ptr<FollowerState>& state() const { return state_; }
    void stop();

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<FollowerState> state_ = std::make_shared<FollowerState>();
    NamedThread follower_;
    bool started_ = false;
};

}  // namespace tandra
