// The running controller over a real model (without a folder), a stand-in studio host and a real
// chat bus: what each connection's queue receives, when, and the topics read on request.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <variant>

#include "chat/records/chat_event.h"
#include "control/controller/session/controller.h"
#include "control/controller/topic_reads.h"
#include "control/testing/fake_host.h"
#include "control/testing/step_clock.h"
#include "testing/poll_until.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/commands/commands_program.h"
#include "model/commands/origin.h"
#include "model/edit/transactions/edit_transaction.h"

namespace tandra::control {
namespace {

using namespace std::chrono_literals;
using testing::StepClock;

// One connection's queue, read with a bound only a hang reaches.
struct Connection {
    Receiver<ListenerMessage> queue;

    // The next message that `wanted` accepts, skipping the others; none after 30 s.
    std::optional<ListenerMessage> next(const std::function<bool(const ListenerMessage&)>& wanted) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            auto message = queue.recv_timeout(100ms);
            if (message && wanted(*message)) {
                return std::move(*message);
            }
        }
        return std::nullopt;
    }
    std::optional<json::Value> state(std::string_view topic) {
        auto message = next([&](const ListenerMessage& m) {
            const auto* state = std::get_if<TopicState>(&m);
            return state != nullptr && state->topic == topic;
        });
        return message ? std::optional(std::get<TopicState>(*message).value) : std::nullopt;
    }
    std::optional<ControllerEvent> event(std::string_view name) {
        auto message = next([&](const ListenerMessage& m) {
            const auto* event = std::get_if<ControllerEvent>(&m);
            return event != nullptr && event->name == name;
        });
        return message ? std::optional(std::get<ControllerEvent>(*message)) : std::nullopt;
    }
};

Uuid node(uint8_t n) {
    Uuid id;
    id.bytes[15] = n;
    return id;
}

// A main canvas with "One" on air, "Two" beside it, and a vertical canvas.
ModelState two_scenes() {
    ModelState state;
    for (const auto& [n, role] : {std::pair<uint8_t, CanvasRole>{0xc1, canvas_roles::Main{}},
                                  {0xc2, canvas_roles::Vertical{}}}) {
        Canvas canvas;
        canvas.id = node(n);
        canvas.name = parse_name(n == 0xc1 ? "Main" : "Vertical").value();
        canvas.role = role;
        state.canvases = state.canvases.set(canvas.id, share(canvas));
    }
    for (const auto& [n, name] : {std::pair<uint8_t, const char*>{0x11, "One"}, {0x12, "Two"}}) {
        Scene scene;
        scene.id = node(n);
        scene.name = parse_name(name).value();
        state.scenes = state.scenes.set(scene.id, share(scene));
        state.scene_order = state.scene_order.push_back(scene.id);
    }
    state.program = state.program.set(node(0xc1), node(0x11));
    return state;
}

TransactionResult switch_program(ModelHandle& model, uint8_t canvas, uint8_t scene) {
    return submit_transaction(
        model, Transaction{
                   "Switch", origins::Ui{}, {commands::SetProgram{node(canvas), node(scene)}}, {}});
}

bool committed(const TransactionResult& result) {
    return std::holds_alternative<transaction_results::Committed>(result);
}

struct Running {
    std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
    StepClock clock;
    std::unique_ptr<Controller> controller;
    explicit Running(std::shared_ptr<chat::ChatBus> bus = nullptr) {
        controller = start_controller(host, std::move(bus), clock);
    }
    Connection connect() { return Connection{subscribe(controller->core().shared)}; }
};

TEST(Controller, AnAttachedModelPublishesItsTopicsAndAMainProgramChangeIsAnEvent) {
    Running running;
    Connection connection = running.connect();
    auto model = spawn_model(two_scenes(), std::nullopt);
    attach_model(running.controller->core(), model_client(*model), subscribe_events(*model));
    const auto scenes = connection.state("scenes");
    ASSERT_TRUE(scenes);
    EXPECT_EQ(*scenes->find("program"), json::Value(uuid_text(node(0x11))));

    ASSERT_TRUE(committed(switch_program(*model, 0xc1, 0x12)));
    const auto changed = connection.next([](const ListenerMessage& m) {
        if (const auto* state = std::get_if<TopicState>(&m)) {
            return state->topic == "scenes";
        }
        return true;
    });
    ASSERT_TRUE(changed);
    const auto* event = std::get_if<ControllerEvent>(&*changed);
    ASSERT_NE(event, nullptr) << "the event comes before the republished scenes";
    EXPECT_EQ(event->name, "scene.changed");
    EXPECT_EQ(event->topic, "scenes");
    EXPECT_EQ(json::to_compact_text(event->data),
              R"({"name":"Two","scene":")" + uuid_text(node(0x12)) + R"("})");
    const auto republished = connection.state("scenes");
    ASSERT_TRUE(republished);
    EXPECT_EQ(*republished->find("program"), json::Value(uuid_text(node(0x12))));

    // A switch of the vertical canvas is no program change of the main canvas.
    ASSERT_TRUE(committed(switch_program(*model, 0xc2, 0x12)));
    ASSERT_TRUE(committed(switch_program(*model, 0xc1, 0x11)));
    const auto next = connection.event("scene.changed");
    ASSERT_TRUE(next);
    EXPECT_EQ(*next->data.find("scene"), json::Value(uuid_text(node(0x11))));

    detach_model(running.controller->core());
    EXPECT_EQ(current_model_snapshot(running.controller->core()), nullptr);
}

TEST(Controller, AnAttachAtOnceDetachedLeavesNoModelUntilTheNextAttach) {
    Running running;
    auto model = spawn_model(two_scenes(), std::nullopt);
    attach_model(running.controller->core(), model_client(*model), subscribe_events(*model));
    detach_model(running.controller->core());
    EXPECT_EQ(current_model_snapshot(running.controller->core()), nullptr);
    EXPECT_EQ(*topic_snapshot(running.controller->core(), "scenes")->find("program"),
              json::Value());
    attach_model(running.controller->core(), model_client(*model), subscribe_events(*model));
    EXPECT_EQ(*topic_snapshot(running.controller->core(), "scenes")->find("program"),
              json::Value(uuid_text(node(0x11))));
}

TEST(Controller, StatsGoOutEverySecondOfTheInjectedClockEvenUnchanged) {
    Running running;
    Connection connection = running.connect();
    // The tick at the start may come before the connection does: a second later there is one.
    running.clock.advance(1s);
    const auto first = connection.state("stats");
    ASSERT_TRUE(first);
    running.clock.advance(1s);
    const auto second = connection.state("stats");
    ASSERT_TRUE(second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(json::to_compact_text(*second->find("fps")), "null");
}

// The renderer's counters as the host reads them at each tick: the clock's frames, whatever each
// drew, and the time its ticks took.
TEST(Controller, TheFrameRateAndTimeAreMeasuredAtTheTicksOfTheInjectedClock) {
    Running running;
    const DrawRateMeter& meter = running.controller->core().draw_rate;
    const auto counters = [&](uint64_t ticks, uint64_t rendered, double step_ms) {
        running.host->answer(
            "outputs_status",
            json::Value(json::Object{{"clock", json::Object{{"record_renders", uint64_t{0}},
                                                            {"rendered", rendered},
                                                            {"step_ms", step_ms},
                                                            {"steps", ticks},
                                                            {"ticks", ticks}}}}));
    };
    // The clock moves on once the tick of the time it shows has read the counters.
    const auto tick = [&](std::chrono::seconds by) {
        running.clock.advance(by);
        return poll_until([&] { return meter.last_reading() == running.clock.now(); });
    };
    counters(100, 100, 300);
    ASSERT_TRUE(poll_until([&] { return meter.last_reading().has_value(); }));
    ASSERT_TRUE(tick(1s));
    // A second later, 50 more frames, each drawn in 3 ms.
    counters(150, 150, 450);
    ASSERT_TRUE(tick(1s));
    EXPECT_EQ(meter.rate(), 50.0);
    EXPECT_EQ(meter.frame_ms(), 3.0);
    // The picture stands still (or goes straight to the preview's window): nothing is drawn, the
    // canvas runs all the same, and each of its ticks takes its time.
    counters(210, 150, 570);
    ASSERT_TRUE(tick(1s));
    EXPECT_EQ(meter.rate(), 60.0);
    EXPECT_EQ(meter.frame_ms(), 2.0);
    // A renderer made again counts from zero: no rate until it has run a while.
    counters(12, 1, 24);
    ASSERT_TRUE(tick(1s));
    EXPECT_EQ(meter.rate(), std::nullopt);
    EXPECT_EQ(meter.frame_ms(), std::nullopt);
    counters(36, 1, 264);
    ASSERT_TRUE(tick(2s));
    EXPECT_EQ(meter.rate(), 12.0);
    EXPECT_EQ(meter.frame_ms(), 10.0);
}

TEST(Controller, TopicsReadOnRequestTakeTheirEmptyFormsWithoutACollection) {
    Running running;
    running.host->answer(
        "outputs_status",
        json::parse_json_value(R"({"live":{"state":"live","seconds":3}})").value());
    ControllerCore& core = running.controller->core();
    EXPECT_FALSE(topic_snapshot(core, "Scenes"));
    EXPECT_FALSE(topic_snapshot(core, "scene"));
    EXPECT_EQ(json::to_compact_text(topic_snapshot(core, "scenes").value()),
              R"({"items":{},"order":[],"preview":null,"program":null,"program_name":null,)"
              R"("vertical_pinned":null,"vertical_pinned_name":null,"vertical_program":null})");
    EXPECT_EQ(json::to_compact_text(topic_snapshot(core, "sources").value()), R"({"items":{}})");
    EXPECT_EQ(json::to_compact_text(topic_snapshot(core, "quillet").value()),
              R"({"has_stinger":false,"mixer":{"groups":[],"loose":[],"shown":false,)"
              R"("silent_sliders":0,"sliders":0,"vod":[]},"not_sent":[],"slider_limit":8,)"
              R"("sliders_used":0,"tracks":[],"transitions":"hidden_keep_vod"})");
    EXPECT_EQ(json::to_compact_text(topic_snapshot(core, "activity").value()), R"({"recent":[]})");
    const auto stream = topic_snapshot(core, "stream");
    ASSERT_TRUE(stream);
    EXPECT_EQ(*stream->find("state"), json::Value("live"));
    EXPECT_EQ(*stream->find("seconds"), json::Value(3));
}

TEST(Controller, SeveralTopicsReadUnderALimitNameTheOnesABusyStudioHolds) {
    Running running;
    running.host->block("graphics_card_inventory");
    running.host->block("network_card_inventory");
    TopicReads reads(topic_reader(running.controller->shared_core()));
    const std::vector<std::string> names = {"scenes", "nothing", "gpus", "network", "stream"};
    std::ostringstream log;
    const TopicSnapshots got = reads.snapshot_topics(names, 5s, log);
    running.host->release();
    EXPECT_TRUE(got.values.contains("scenes"));
    EXPECT_FALSE(got.values.contains("nothing"));
    EXPECT_EQ(got.missing, (std::vector<std::string>{"gpus", "network", "stream"}));
    EXPECT_EQ(log.str(),
              "control API: gpus, network, stream didn't answer within 5 s (Studio is busy reading "
              "them); answered the rest\n");
}

ChatEvent chat_row(ChatEventKind kind, std::string native_id, std::string text) {
    ChatEvent event;
    event.platform = ChatPlatform::twitch;
    event.channel = "studio";
    event.native_id = std::move(native_id);
    event.kind = kind;
    event.text = std::move(text);
    ChatAuthor author;
    author.id = "1";
    author.login = "viewer";
    author.display = "Viewer";
    event.author = author;
    return event;
}

// The chat thread starts from the bus's present, which the test cannot see: it sends markers
// until the first reaches the connection.
void wait_for_chat_thread(chat::ChatBus& bus, Connection& connection) {
    for (int i = 0; i < 300; ++i) {
        bus.publish_chat_event(chat_row(ChatEventKind::system, "marker", "marker"));
        auto seen = connection.queue.recv_timeout(100ms);
        while (seen) {
            const auto* event = std::get_if<ControllerEvent>(&*seen);
            if (event != nullptr && event->name == "chat.message") {
                return;
            }
            seen = connection.queue.try_recv();
        }
    }
    ADD_FAILURE() << "the chat thread never read the bus";
}

TEST(Controller, ChatChangesBecomeTheirEvents) {
    auto bus = std::make_shared<chat::ChatBus>();
    bus->publish_chat_event(chat_row(ChatEventKind::message, "old", "before the start"));
    Running running(bus);
    EXPECT_EQ(running.controller->thread_count(), 4U);
    Connection connection = running.connect();
    wait_for_chat_thread(*bus, connection);
    bus->publish_chat_event(chat_row(ChatEventKind::announcement, "a1", "hello"));
    const auto message = connection.next([](const ListenerMessage& m) {
        const auto* event = std::get_if<ControllerEvent>(&m);
        return event != nullptr && event->name == "chat.message" &&
               *event->data.find("text") != json::Value("marker");
    });
    ASSERT_TRUE(message);
    EXPECT_EQ(*std::get<ControllerEvent>(*message).data.find("text"), json::Value("hello"));
    EXPECT_EQ(std::get<ControllerEvent>(*message).client_name, "chat.message");

    bus->publish_chat_event(chat_row(ChatEventKind::follow, "f1", ""));
    const auto follow = connection.event("activity.follow");
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->topic, "activity");
    EXPECT_EQ(follow->client_name, "activity");

    bus->edit_chat_message(ChatPlatform::twitch, "a1", "hello again");
    const auto edited = connection.event("chat.edited");
    ASSERT_TRUE(edited);
    EXPECT_EQ(*edited->data.find("text"), json::Value("hello again"));

    bus->mark_message_deleted(ChatPlatform::twitch, "a1", std::nullopt);
    const auto deleted = connection.event("chat.deleted");
    ASSERT_TRUE(deleted);
    EXPECT_EQ(json::to_compact_text(*deleted->data.find("by")), "null");
    EXPECT_EQ(deleted->data.find("eids")->if_array()->size(), 1U);

    bus->clear_channel_chat(ChatPlatform::twitch, "studio");
    const auto cleared = connection.event("chat.cleared");
    ASSERT_TRUE(cleared);
    EXPECT_EQ(json::to_compact_text(cleared->data), R"({"channel":"studio","platform":"twitch"})");

    bus->set_connection_state(ChatPlatform::twitch, connections::Live{});
    const auto chat = connection.next([](const ListenerMessage& m) {
        const auto* state = std::get_if<TopicState>(&m);
        return state != nullptr && state->topic == "chat" &&
               !state->value.find("connections")->if_object()->empty();
    });
    ASSERT_TRUE(chat) << "a connection change republishes the chat topic";

    const auto activity = topic_snapshot(running.controller->core(), "activity");
    ASSERT_TRUE(activity);
    ASSERT_EQ(activity->find("recent")->if_array()->size(), 1U);
}

TEST(Controller, ActivityKeepsTheLastFiftyOldestFirst) {
    auto bus = std::make_shared<chat::ChatBus>();
    Running running(bus);
    Connection connection = running.connect();
    wait_for_chat_thread(*bus, connection);
    for (int i = 0; i < 51; ++i) {
        bus->publish_chat_event(chat_row(ChatEventKind::sub, "s" + std::to_string(i), ""));
    }
    for (int i = 0; i < 51; ++i) {
        ASSERT_TRUE(connection.event("activity.sub")) << i;
    }
    const json::Value activity = topic_snapshot(running.controller->core(), "activity").value();
    const json::Array& recent = *activity.find("recent")->if_array();
    ASSERT_EQ(recent.size(), 50U);
    EXPECT_EQ(*recent.front().find("native_id"), json::Value("s1"));
    EXPECT_EQ(*recent.back().find("native_id"), json::Value("s50"));
}

TEST(Controller, ChatModesAreFetchedOnceAtATime) {
    Running running;
    running.host->answer("chat_modes",
                         json::parse_json_value(R"({"slow_seconds":null,"followers_only":true,)"
                                                R"("subscribers_only":false,"emote_only":false})")
                             .value());
    running.host->block("chat_modes");
    Connection connection = running.connect();
    ensure_modes_thread(running.controller->shared_core());
    ensure_modes_thread(running.controller->shared_core());
    running.host->release();
    const auto chat = connection.next([](const ListenerMessage& m) {
        const auto* state = std::get_if<TopicState>(&m);
        return state != nullptr && state->topic == "chat" &&
               !state->value.find("modes")->if_object()->empty();
    });
    ASSERT_TRUE(chat);
    EXPECT_EQ(json::to_compact_text(*std::get<TopicState>(*chat).value.find("modes")),
              R"({"orbisk":{"emote_only":false,"followers_only":true,"slow_seconds":null,)"
              R"("subscribers_only":false}})");
    EXPECT_EQ(running.host->count("chat_modes"), 1U);
}

TEST(Controller, MetersGoOutOnceSomeoneFollowsThem) {
    Running running;
    running.host->answer(
        "meter_levels",
        json::parse_json_value(R"([{"source":"a","peak_db":[-3.0,-4.0]}])").value());
    Connection connection = running.connect();
    follow_meters(running.controller->core());
    const auto meters = connection.state("meters");
    ASSERT_TRUE(meters);
    EXPECT_EQ(json::to_compact_text(*meters),
              R"({"items":{"a":{"peak_db":[-3.0,-4.0],"rms_db":null}}})");
    unfollow_meters(running.controller->core());
    EXPECT_EQ(running.controller->core().meters_subscribers.load(), 0U);
}

TEST(Controller, AStudioWithoutAChatBusRunsThreeThreads) {
    Running running;
    EXPECT_EQ(running.controller->thread_count(), 3U);
}

}  // namespace
}  // namespace tandra::control
