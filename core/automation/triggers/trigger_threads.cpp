#include "automation/triggers/trigger_threads.h"

#include "automation/stream_info/stream_info.h"
#include "automation/triggers/stream_info_link.h"


namespace tandra {

TriggerThreads::TriggerThreads(TriggerThreadInputs in) {
    auto [sender, receiver] = make_channel<TriggerEvent>(trigger_event_capacity);
    events_sender_ = sender;
    events_.emplace(TriggerEventsInputs{in.snapshot, in.firing, in.sampled, in.sampler, in.clock,
                                        in.started},
                    std::move(receiver));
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
    announce_stream_info_to(*in.announcements);
    media_ = start_media_triggers(MediaTriggerInputs{in.snapshot, in.media_host, in.firing});
    if (in.chat_bus != nullptr) {
        chat_ = start_chat_forwarding(*in.chat_bus, in.chat_after, events_sender_, *in.firing);
    }
}

TriggerThreads::~TriggerThreads() {
    set_stream_info_announcer({});  // the announcements may go with the engine
    // Asked to stop all at once, then joined last to first, so the waits overlap.
    for (NamedThread* thread : {&chat_, &media_, &stopped_, &front_}) {
        thread->request_stop();
    }
    chat_ = NamedThread();
    media_ = NamedThread();
    dynamic_.reset();
    stopped_ = NamedThread();
    front_ = NamedThread();
    detect_.reset();
    events_.reset();
}

}  // namespace tandra
