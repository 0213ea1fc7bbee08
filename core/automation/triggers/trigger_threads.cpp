#include "automation/triggers/trigger_threads.h"


namespace tandra {

TriggerThreads::TriggerThreads(TriggerThreadInputs in, Receiver<TriggerEvent> events) {
    events_.emplace(TriggerEventsInputs{in.snapshot, in.firing, in.sampled, in.sampler, in.clock,
                                        in.started},
                    std::move(events));
    detect_.emplace(DetectLoopInputs{in.snapshot, in.firing, in.frames, in.words, in.fire_log,
                                     in.clock, in.processors});
    const Clock* clock = in.clock;
    front_ = start_front_apps(FrontAppInputs{in.snapshot, in.foreground, in.firing,
                                             [clock] { return clock->monotonic_ns(); },
                                             in.own_pid});
    stopped_ = start_stopped_watcher(
        StoppedSourceInputs{in.snapshot, in.pictures, in.firing, in.clock, in.started});
    dynamic_.emplace(DynamicInputs{in.snapshot, in.firing, in.announcements, in.apply,
                                   [] { return local_now(); }});
    media_ = start_media_triggers(MediaTriggerInputs{in.snapshot, in.media_host, in.firing});
}

TriggerThreads::~TriggerThreads() {
    // Asked to stop all at once, then joined last to first, so the waits overlap.
    for (NamedThread* thread : {&media_, &stopped_, &front_}) {
        thread->request_stop();
    }
    media_ = NamedThread();
    dynamic_.reset();
    stopped_ = NamedThread();
    front_ = NamedThread();
    detect_.reset();
    events_.reset();
}

}  // namespace tandra
