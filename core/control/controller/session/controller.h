#pragma once
// The one controller behind every remote-control connection. It follows the open collection,
// the studio host and the chat bus and publishes the state topics; each connection subscribes
// for its own bounded queue of topic states and events.
//
// Threads: "tandra-control-model" republishes the model topics after every change and turns a
// program change of the main canvas into "scene.changed"; "tandra-control-tick" republishes the
// host topics each second (forcing "stats") and when woken; "tandra-control-meters" publishes
// the meters while someone follows them; "tandra-control-chat", when the studio has a chat bus,
// turns the bus's changes into chat and activity events. A "tandra-control-modes" thread reads
// the chat modes once a subscription to "chat" asks for them.
//
// Dropping the `Controller` stops it: every long-lived thread is woken and joined.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "base/channel.h"
#include "base/named_lock.h"
#include "base/thread.h"
#include "chat/chat_bus.h"
#include "control/controller/control_host.h"
#include "control/controller/draw_rate.h"
#include "control/controller/publication.h"
#include "control/controller/tick_loop.h"
#include "control/controller/topic_reads.h"
#include "json/value.h"
#include "model/collection/model_handle.h"

namespace tandra::control {

namespace model_attachments {
struct Attach {
    ModelClient client;
    EventSubscription feed;
};
struct Detach {};
}  // namespace model_attachments

using ModelAttachment = std::variant<model_attachments::Attach, model_attachments::Detach>;

// What every controller thread and every connection shares; each lock guards only its field.
struct ControllerCore {
    ControllerShared shared;
    Sender<Wake> tick_wake;
    Sender<Wake> meters_wake;
    Sender<ModelAttachment> model_queue;
    NamedLock<std::optional<ModelClient>> model_slot{"model"};
    std::shared_ptr<chat::ChatBus> chat_bus;
    // Platform key -> the chat modes last read.
    NamedLock<json::Object> chat_modes{"modes"};
    std::atomic<uint32_t> meters_subscribers{0};
    std::atomic<bool> modes_running{false};
    std::atomic<bool> stopping{false};
    TickClock* clock = nullptr;
    // Sampled at each tick pass.
    DrawRateMeter draw_rate;
};

class Controller {
  public:
    Controller(std::shared_ptr<ControllerCore> core, std::vector<NamedThread> threads);
    // Stops: wakes every long-lived thread and joins them in start order.
    ~Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    ControllerCore& core() { return *core_; }
    const std::shared_ptr<ControllerCore>& shared_core() const { return core_; }
    // The long-lived threads that started, in start order.
    size_t thread_count() const { return threads_.size(); }

  private:
    std::shared_ptr<ControllerCore> core_;
    std::vector<NamedThread> threads_;
};

// Starts the model, tick and meters threads and, with a chat bus, the chat thread; a thread that
// cannot start is left out. The clock paces the tick and meters threads.
std::unique_ptr<Controller> start_controller(std::shared_ptr<ControlHost> host,
                                             std::shared_ptr<chat::ChatBus> chat_bus,
                                             TickClock& clock = steady_tick_clock());

// The collection that opened, with its event feed (`subscribe_events`): readers see it at once,
// the model thread once it takes the message.
void attach_model(ControllerCore& core, ModelClient client, EventSubscription feed);
void detach_model(ControllerCore& core);
// The latest published state of the attached collection; none while none is attached.
std::shared_ptr<const ModelState> current_model_snapshot(ControllerCore& core);

// The topic's current value, built fresh (never read from the cache); none for a name that is no
// topic. Without a collection the model topics take their empty forms.
std::optional<json::Value> topic_snapshot(ControllerCore& core, std::string_view topic);

// The reader a connection's `TopicReads` reads topics with; it keeps the controller's record.
TopicValueReader topic_reader(std::shared_ptr<ControllerCore> core);

// {"connections", "lit", "modes"}.
json::Value chat_topic_value(ControllerCore& core);

// Starts one "tandra-control-modes" fetch unless one runs: the Orbisk chat modes, stored and
// published in the "chat" topic.
void ensure_modes_thread(const std::shared_ptr<ControllerCore>& core);

// A connection begins or stops following "meters".
void follow_meters(ControllerCore& core);
void unfollow_meters(ControllerCore& core);

// The model topics of the current snapshot, published without force after waking the
// model-change listeners; nothing is published while no collection is attached.
void refresh_model_topics(ControllerCore& core);
// The topics that come from the studio host, from one outputs status.
void publish_status_topics(ControllerCore& core, const OutputsStatus& outputs);

}  // namespace tandra::control
