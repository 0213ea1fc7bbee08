#include "services/follower/follower_thread.h"

#include <condition_variable>
#include <cstdio>
#include <system_error>

#include "automation/stream_info/stream_info_sender.h"
#include "automation/stream_info/stream_info_watchers.h"

namespace tandra {

struct ServiceFollowerThread::Shared {
    std::mutex lock;  // "follower": the stop flag and the workers' threads
    std::condition_variable woken;
    bool stopping = false;
    std::vector<NamedThread> workers;
};

namespace {

void say_not_started(const char* name, const std::system_error& error) {
    std::fprintf(stderr, "tandra: the thread %s could not be started: %s\n", name, error.what());
}

}  // namespace

ServiceFollowerThread::ServiceFollowerThread(const ServiceHolder& holder, FollowerRoads roads)
    : shared_(std::make_shared<Shared>()) {
    roads.service = [&holder] { return holder.get(); };
    if (!roads.apply) {
        // The service's stream info is the "orbisk" reading of the stream-info store; a change
        // of it is carried to the other platforms when the collection follows the service.
        roads.apply = [](const orbisk::StreamInfo& info) {
            follow_change_in_thread(note_orbisk_stream_info(info));
        };
    }
    if (!roads.sleep) {
        roads.sleep = [shared = shared_](std::chrono::milliseconds pause) {
            std::unique_lock hold(shared->lock);
            return !shared->woken.wait_for(hold, pause, [&] { return shared->stopping; });
        };
    }
    const FollowerRoads worker_roads = roads;
    roads.start_events_worker = [shared = shared_, worker_roads](
                                    std::shared_ptr<FollowerState> state,
                                    std::shared_ptr<orbisk::StreamingService> client) {
        std::lock_guard hold(shared->lock);
        if (shared->stopping) {
            return false;
        }
        // A new worker is started only once the last one has cleared `following`, its last
        // step: joining it here takes a moment at most.
        for (NamedThread& ended : shared->workers) {
            ended.join();
        }
        shared->workers.clear();
        try {
            shared->workers.emplace_back("tandra-orbisk-events", [state, client, worker_roads] {
                run_events_worker(state, client, worker_roads);
            });
        } catch (const std::system_error& error) {
            say_not_started("tandra-orbisk-events", error);
            return false;
        }
        return true;
    };
    try {
        follower_ = NamedThread("tandra-orbisk-follow", [state = state_, roads] {
            run_service_follower(state, roads);
        });
        started_ = true;
    } catch (const std::system_error& error) {
        say_not_started("tandra-orbisk-follow", error);
    }
}

ServiceFollowerThread::~ServiceFollowerThread() {
    stop();
}

void ServiceFollowerThread::stop() {
    {
        std::lock_guard hold(shared_->lock);
        shared_->stopping = true;
    }
    shared_->woken.notify_all();
    if (follower_.joinable()) {
        follower_.join();
    }
    // The running worker's event stream ends at its next check of its stop flag.
    state_->flags->signed_out = true;
    std::vector<NamedThread> workers;
    {
        std::lock_guard hold(shared_->lock);
        workers.swap(shared_->workers);
    }
    for (NamedThread& worker : workers) {
        if (worker.joinable()) {
            worker.join();
        }
    }
}

}  // namespace tandra
