// A session's methods against a running controller over the tests' studio host: reading and
// following topics with every refusal text, the notifications of what a session follows, the
// count of sessions that follow the meters, and the actions a paired device may or may not call.

#include "control/server/session_methods.h"

#include <gtest/gtest.h>

#include <map>

#include "control/testing/fake_host.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::control {
namespace {

std::string compact(const json::Value& value) {
    return json::to_compact_text(value);
}

json::Value params_value(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value ? std::move(*value) : json::Value();
}

// What the method answered: {"result": ...} or {"error": {code, data, message}}.
std::string outcome_text(const MethodOutcome& outcome) {
    if (outcome) {
        return compact(json::Object{{"result", *outcome}});
    }
    json::Object error{{"code", static_cast<int64_t>(outcome.error().code)},
                       {"message", outcome.error().message}};
    if (outcome.error().data) {
        error.emplace("data", *outcome.error().data);
    }
    return compact(json::Object{{"error", std::move(error)}});
}

class SessionMethods : public ::testing::Test {
  protected:
    MethodOutcome call(SessionState& session, std::string_view method, std::string_view params,
                       const std::optional<std::vector<std::string>>& scopes = std::nullopt) {
        extra.clear();
        return run_session_method(session, method, params_value(params), scopes, extra);
    }
    std::string all_topics() {
        json::Array names;
        for (const std::string_view topic : announced_topics()) {
            names.emplace_back(topic);
        }
        return compact(names);
    }

    std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
    std::unique_ptr<Controller> controller = start_controller(host, nullptr);
    SessionState session{controller->shared_core(), nullptr};
    std::vector<std::string> extra;
};

TEST_F(SessionMethods, TopicListsAreCheckedWithTheirTextsAndAFailedSubscribeChangesNothing) {
    ASSERT_TRUE(call(session, "subscribe", R"({"topics":["stats"],"typed_events":true})"));
    const struct {
        const char* method;
        const char* params;
        std::string answer;
    } cases[] = {
        {"subscribe", R"({"topics":["scens"]})",
         R"({"error":{"code":-32017,"data":{"topics":)" + all_topics() +
             R"(},"message":"no topic \"scens\""}})"},
        {"subscribe", "null",
         "{\"error\":{\"code\":-32602,\"message\":\"name the topics: "
         "{\\\"topics\\\":[\\\"scenes\\\",\u2026]}\"}}"},
        {"unsubscribe", R"({"other":1})",
         "{\"error\":{\"code\":-32602,\"message\":\"name the topics: "
         "{\\\"topics\\\":[\\\"scenes\\\",\u2026]}\"}}"},
        {"subscribe", R"({"topics":"scenes"})",
         R"({"error":{"code":-32602,"message":"topics is a list"}})"},
        {"state.get", R"({"topics":["scenes",1]})",
         R"({"error":{"code":-32602,"message":"topics are strings"}})"},
        {"subscribe", R"({"topics":["scenes"],"typed_events":"yes"})",
         R"({"error":{"code":-32602,"message":"typed_events is true or false"}})"},
        {"state.get", R"({"topics":[]})", R"({"result":{}})"},
        // The refusals above left the set and the flag as they were.
        {"subscribe", R"({"topics":[],"typed_events":null})",
         R"({"result":{"topics":["stats"],"typed_events":true}})"},
        {"unsubscribe", R"({"topics":["web"]})", R"({"result":{"topics":["stats"]}})"},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(outcome_text(call(session, one.method, one.params)), one.answer)
            << one.method << " " << one.params;
    }
}

TEST_F(SessionMethods, StateReadsAnswerEachTopicOnceAndAllWithoutParameters) {
    auto twice = call(session, "state.get", R"({"topics":["scenes","scenes"]})");
    ASSERT_TRUE(twice) << outcome_text(twice);
    ASSERT_EQ(twice->if_object()->size(), 1u);
    EXPECT_EQ(compact(*twice->find("scenes")), compact(*topic_snapshot(controller->core(), "scenes")));

    auto all = call(session, "state.get", "null");
    ASSERT_TRUE(all) << outcome_text(all);
    ASSERT_EQ(all->if_object()->size(), 32u);
    for (const std::string_view topic : announced_topics()) {
        EXPECT_NE(all->find(topic), nullptr) << topic;
    }
}

TEST_F(SessionMethods, ASubscribeAnswersTheSortedSetAndQueuesFirstStatesButNoneForActivity) {
    auto first = call(session, "subscribe", R"({"topics":["chat","activity","chat"]})");
    EXPECT_EQ(outcome_text(first), R"({"result":{"topics":["activity","chat"],"typed_events":false}})");
    ASSERT_EQ(extra.size(), 1u);
    const json::Value state = params_value(extra[0]);
    EXPECT_EQ(compact(*state.find("method")), R"("state")");
    EXPECT_EQ(compact(*state.find("params")->find("topic")), R"("chat")");

    auto second = call(session, "subscribe", R"({"topics":["audio"]})");
    EXPECT_EQ(outcome_text(second),
              R"({"result":{"topics":["activity","audio","chat"],"typed_events":false}})");
}

TEST_F(SessionMethods, EachSessionFollowingTheMetersCountsOnceUntilItStopsOrEnds) {
    SessionState other{controller->shared_core(), nullptr};
    std::atomic<uint32_t>& followers = controller->core().meters_subscribers;
    ASSERT_TRUE(call(session, "subscribe", R"({"topics":["meters"]})"));
    ASSERT_TRUE(call(session, "subscribe", R"({"topics":["meters","stats"]})"));
    ASSERT_TRUE(call(other, "subscribe", R"({"topics":["meters"]})"));
    EXPECT_EQ(followers.load(), 2u);
    ASSERT_TRUE(call(session, "unsubscribe", R"({"topics":["meters"]})"));
    EXPECT_EQ(followers.load(), 1u);
    ASSERT_TRUE(call(session, "unsubscribe", R"({"topics":["meters"]})"));
    EXPECT_EQ(followers.load(), 1u);
    end_topic_subscriptions(other);
    end_topic_subscriptions(other);
    EXPECT_EQ(followers.load(), 0u);
}

TEST_F(SessionMethods, ATopicTooSlowToReadIsReportedBusyWithWhatDidArrive) {
    host->block("outputs_status");
    auto busy = call(session, "state.get", R"({"topics":["web","stream"]})");
    host->release();
    ASSERT_FALSE(busy);
    EXPECT_EQ(busy.error().code, -32015);
    EXPECT_EQ(busy.error().message, "Studio is busy: stream didn't answer within 5 s; try again");
    ASSERT_TRUE(busy.error().data);
    EXPECT_EQ(compact(*busy.error().data->find("slow")), R"(["stream"])");
    EXPECT_NE(busy.error().data->find("partial")->find("web"), nullptr);
}

TEST(TopicNotification, StatesAndEventsTakeTheirFormsAndOnlyFollowedTopicsGoOut) {
    const ListenerMessage state = TopicState{"scenes", json::Object{{"list", json::Array{}}}};
    const ListenerMessage event =
        ControllerEvent{"activity", "activity.raid", "activity", json::Object{{"kind", "raid"}}};
    const ListenerMessage scene =
        ControllerEvent{"scenes", "scene.changed", "scene.changed", json::Object{{"name", "A"}}};
    const struct {
        const ListenerMessage* update;
        bool typed;
        const char* text;
    } cases[] = {
        {&state, false, R"({"jsonrpc":"2.0","method":"state","params":{"topic":"scenes","value":{"list":[]}}})"},
        {&state, true, R"({"jsonrpc":"2.0","method":"state","params":{"topic":"scenes","value":{"list":[]}}})"},
        {&event, false, R"({"jsonrpc":"2.0","method":"event","params":{"data":{"kind":"raid"},"name":"activity","topic":"activity"}})"},
        {&scene, true, R"({"jsonrpc":"2.0","method":"scene.changed","params":{"name":"A"}})"},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(topic_notification(*one.update, one.typed), one.text);
    }

    SessionState session{nullptr, nullptr};
    std::vector<std::string> extra;
    ASSERT_TRUE(run_session_method(session, "subscribe", params_value(R"({"topics":["scenes"]})"),
                                   std::nullopt, extra));
    EXPECT_TRUE(followed_update_text(session, state));
    EXPECT_TRUE(followed_update_text(session, scene));
    EXPECT_FALSE(followed_update_text(session, event));
}

// Two actions, one needing "control"; each run is noted with its caller and parameters.
class TwoActions final : public ControlActions {
  public:
    std::optional<ActionEntry> find(std::string_view id) const override {
        if (id == "transition.set") {
            return ActionEntry{"Set the transition", "control"};
        }
        if (id == "scene.list") {
            return ActionEntry{"List the scenes", std::nullopt};
        }
        return std::nullopt;
    }
    MethodOutcome run(const std::string& caller, std::string_view id,
                      const json::Value& params) override {
        runs.push_back(caller + " " + std::string(id) + " " + compact(params));
        return json::Value(json::Object{{"done", true}});
    }
    std::optional<json::Value> catalog() const override { return std::nullopt; }
    std::vector<std::string> runs;
};

TEST_F(SessionMethods, ActionsAreCheckedAgainstTheDevicesScopesAndRunByIdOrThroughActionRun) {
    auto actions = std::make_shared<TwoActions>();
    SessionState device{controller->shared_core(), actions};
    device.set_caller_name("api:Phone");
    const std::vector<std::string> none;
    const std::vector<std::string> moderate{"chat"};
    const std::vector<std::string> custom{"chat", "manage"};
    const std::vector<std::string> full{"control", "chat", "broadcast", "manage"};
    const std::string refused_tail = ". Change that in Studio, Settings \u203a Remote control.\"}}";
    const struct {
        const char* method;
        const char* params;
        std::optional<std::vector<std::string>> scopes;
        std::string answer;
    } cases[] = {
        {"transition.set", R"({"kind":"cut"})", none,
         R"({"error":{"code":-32018,"data":{"scope":"control","scopes":[]},"message":"This device can't set the transition: Studio lets it only watch)" +
             refused_tail},
        {"action.run", R"({"id":"transition.set"})", moderate,
         R"({"error":{"code":-32018,"data":{"scope":"control","scopes":["chat"]},"message":"This device can't set the transition: Studio lets it moderate chat)" +
             refused_tail},
        {"transition.set", "{}", custom,
         R"({"error":{"code":-32018,"data":{"scope":"control","scopes":["chat","manage"]},"message":"This device can't set the transition: Studio lets it do chat, manage)" +
             refused_tail},
        {"transition.set", R"({"kind":"cut"})", full, R"({"result":{"done":true}})"},
        {"transition.set", R"({"kind":"fade"})", std::nullopt, R"({"result":{"done":true}})"},
        {"action.run", R"({"id":"transition.set","params":{"kind":"wipe"}})", full,
         R"({"result":{"done":true}})"},
        {"scene.list", "null", none, R"({"result":{"done":true}})"},
        {"action.run", R"({"id":5})", full,
         R"({"error":{"code":-32602,"message":"action.run needs the action's id"}})"},
        {"scene.lst", "{}", full,
         R"x({"error":{"code":-32601,"message":"no method \"scene.lst\": the methods are catalog.list, action.run, state.get, subscribe, unsubscribe, ping, chatview.open, chatview.close, chatview.frames, and each action's id (catalog.list has them)"}})x"},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(outcome_text(call(device, one.method, one.params, one.scopes)), one.answer)
            << one.method << " " << one.params;
    }
    EXPECT_EQ(actions->runs,
              (std::vector<std::string>{R"(api:Phone transition.set {"kind":"cut"})",
                                        R"(api:Phone transition.set {"kind":"fade"})",
                                        R"(api:Phone transition.set {"kind":"wipe"})",
                                        "api:Phone scene.list null"}));
}

}  // namespace
}  // namespace tandra::control
