// Chat views of a session against a running controller over the tests' studio host: the
// parameters of "chatview.open" with every refusal text, the three views a session may hold and
// their replacement by slot, closing by view, slot or all, the frames of one row, and the view's
// own thread turning history and live chat events into painted rows on the session's queue.

#include "control/server/chat_views.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "chat/chat_bus.h"
#include "control/server/session_methods.h"
#include "control/testing/fake_host.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::control::chat_view_tests {
namespace {

std::string compact(const json::Value& value) {
    return json::to_compact_text(value);
}

json::Value parsed(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value ? std::move(*value) : json::Value();
}

std::string outcome_text(const MethodOutcome& outcome) {
    if (outcome) {
        return compact(json::Object{{"result", *outcome}});
    }
    return compact(
        json::Object{{"error", json::Object{{"code", static_cast<int64_t>(outcome.error().code)},
                                            {"message", outcome.error().message}}}});
}

json::Value message(uint64_t eid, std::string_view kind = "message", std::string_view channel = "a",
                    std::string_view platform = "twitch") {
    return json::Object{{"author", json::Object{{"display", "Mira"}, {"login", "mira"}}},
                        {"channel", std::string(channel)},
                        {"eid", eid},
                        {"kind", std::string(kind)},
                        {"platform", std::string(platform)},
                        {"text", "hi " + std::to_string(eid)}};
}

// A painter answer with ten painted rows.
json::Value painted(bool pending = false) {
    json::Array rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back(json::Object{{"animated", false},
                                    {"height", 20},
                                    {"height_px", 40},
                                    {"pending", pending},
                                    {"png", "iVBOR"},
                                    {"width_px", 780}});
    }
    return json::Object{{"background", "#101010"}, {"font_px", 14}, {"rows", std::move(rows)}};
}

class ChatViews : public ::testing::Test {
  protected:
    void SetUp() override {
        session.replies = replies;
        host->answer("render_chat", painted());
    }
    MethodOutcome call(SessionState& on, std::string_view method, std::string_view params) {
        std::vector<std::string> extra;
        return run_session_method(on, method, parsed(params), std::nullopt, extra);
    }
    MethodOutcome call(std::string_view method, std::string_view params) {
        return call(session, method, params);
    }
    // The notifications sent so far and until `enough` holds of them; a bound only a hang reaches.
    std::vector<json::Value> notes_until(
        const std::function<bool(const std::vector<json::Value>&)>& enough) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!enough(notes) && std::chrono::steady_clock::now() < give_up) {
            for (const std::string& text : replies->take_all()) {
                notes.push_back(parsed(text));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return notes;
    }
    // The params of the notifications of `method` taken so far.
    std::vector<json::Value> of_method(std::string_view method) {
        std::vector<json::Value> out;
        for (const json::Value& note : notes) {
            if (*note.find("method")->if_string() == method) {
                out.push_back(*note.find("params"));
            }
        }
        return out;
    }
    // Waits for the `n`-th notification of `method`.
    void wait_for(std::string_view method, size_t n) {
        notes_until([&](const std::vector<json::Value>&) { return of_method(method).size() >= n; });
        ASSERT_GE(of_method(method).size(), n) << method;
    }
    std::vector<json::Array> render_requests() {
        std::vector<json::Array> out;
        for (const testing::FakeCall& c : host->calls()) {
            if (c.operation == "render_chat") {
                out.push_back(*c.arguments[0].find("rows")->if_array());
            }
        }
        return out;
    }

    std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
    std::unique_ptr<Controller> controller = start_controller(host, nullptr);
    std::shared_ptr<ReplyQueue> replies = std::make_shared<ReplyQueue>();
    SessionState session{controller->shared_core(), nullptr};
    std::vector<json::Value> notes;
};

TEST_F(ChatViews, OpenParametersAreCheckedInOrderWithTheirTexts) {
    const std::string width_required =
        R"({"error":{"code":-32602,"message":"width (logical pixels, 160 to 2048) is required"}})";
    const std::string width_range = R"({"error":{"code":-32602,"message":"width is 160 to 2048"}})";
    const std::string scale_range = R"({"error":{"code":-32602,"message":"scale is 1 to 4"}})";
    const std::string limit_range = R"({"error":{"code":-32602,"message":"limit is 1 to 200"}})";
    const std::string bad_slot =
        R"({"error":{"code":-32602,"message":"slot is up to 16 lowercase letters, digits, - or _"}})";
    const struct {
        const char* params;
        std::string error;  // empty: opens
    } cases[] = {
        {"null", width_required},
        {R"({"width":"390"})", width_required},
        {R"({"width":390.5})", width_required},
        {R"({"width":159})", width_range},
        {R"({"width":2049})", width_range},
        {R"({"width":160,"slot":"a"})", ""},
        {R"({"width":2048,"slot":"ab-c_9"})", ""},
        {R"({"width":390,"scale":null})",
         R"({"error":{"code":-32602,"message":"scale is a number"}})"},
        {R"({"width":390,"scale":0.99})", scale_range},
        {R"({"width":390,"scale":4.01})", scale_range},
        {R"({"width":390,"scale":4,"slot":"c"})", ""},
        {R"({"width":390,"scale":2.5,"slot":"c"})", ""},
        {R"({"width":390,"filter":"Chat"})",
         R"({"error":{"code":-32602,"message":"filter is all, chat or activity"}})"},
        {R"({"width":390,"filter":null,"slot":"c"})", ""},
        {R"({"width":390,"limit":0})", limit_range},
        {R"({"width":390,"limit":201})", limit_range},
        {R"({"width":390,"limit":-3,"slot":"c"})", ""},
        {R"({"width":390,"limit":2.5,"slot":"c"})", ""},
        {R"({"width":390,"slot":null})", R"({"error":{"code":-32602,"message":"slot is text"}})"},
        {R"({"width":390,"slot":"Phone"})", bad_slot},
        {R"({"width":390,"slot":"a b"})", bad_slot},
        {R"({"width":390,"slot":"abcdefghijklmnopq"})", bad_slot},
        {R"({"width":390,"slot":"ab-c_9"})", ""},
        {R"({"width":390,"zoom":1,"alpha":2})",
         R"({"error":{"code":-32602,"message":"chatview.open has no parameter \"alpha\""}})"},
        {R"({"width":10,"zoom":1})", width_range},
    };
    for (const auto& one : cases) {
        const MethodOutcome outcome = call("chatview.open", one.params);
        if (one.error.empty()) {
            EXPECT_TRUE(outcome) << one.params << " " << outcome_text(outcome);
        } else {
            EXPECT_EQ(outcome_text(outcome), one.error) << one.params;
        }
    }
}

TEST_F(ChatViews, ASessionHoldsThreeViewsReplacedBySlotAndNumbersKeepRisingAcrossSessions) {
    auto first = call("chatview.open", R"({"width":390})");
    ASSERT_TRUE(first) << outcome_text(first);
    const uint64_t n0 = *std::get_if<uint64_t>(&first->find("view")->data);
    EXPECT_EQ(compact(*first), R"({"filter":"all","scale":1.0,"slot":"","view":)" +
                                   std::to_string(n0) + R"(,"width":390})");
    // Opening again without a slot replaces the first.
    ASSERT_TRUE(call("chatview.open", R"({"width":390,"filter":"chat"})"));
    ASSERT_TRUE(call("chatview.open", R"({"width":390,"slot":"x"})"));
    EXPECT_EQ(
        outcome_text(call("chatview.frames", R"({"eid":1,"view":)" + std::to_string(n0) + "}")),
        R"({"error":{"code":-32011,"message":"that view isn't open any more"}})");
    ASSERT_TRUE(call("chatview.open", R"({"width":390,"slot":"y"})"));
    EXPECT_EQ(
        outcome_text(call("chatview.open", R"({"width":390,"slot":"z"})")),
        R"({"error":{"code":-32015,"message":"a connection may have 3 chat views open; close one first"}})");
    auto replaced = call("chatview.open", R"({"width":400,"slot":"y","scale":2})");
    ASSERT_TRUE(replaced) << outcome_text(replaced);
    EXPECT_EQ(session.views.size(), 3u);
    EXPECT_EQ(session.views.back().params.width, 400u);

    SessionState other{controller->shared_core(), nullptr};
    other.view_counter = session.view_counter;
    auto elsewhere = call(other, "chatview.open", R"({"width":390})");
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(*std::get_if<uint64_t>(&elsewhere->find("view")->data), n0 + 5);

    EXPECT_EQ(
        outcome_text(call("chatview.frames", R"({"eid":1})")),
        R"x({"error":{"code":-32602,"message":"more than one chat view is open: say which (view)"}})x");
    const std::string x_view = std::to_string(n0 + 2);
    const struct {
        const char* method;
        std::string params;
        std::string answer;
    } steps[] = {
        {"chatview.close", R"({"slot":"nothing"})", R"({"result":{"closed":true,"count":0}})"},
        {"chatview.close", R"({"view":)" + x_view + "}", R"({"result":{"closed":true,"count":1}})"},
        {"chatview.close", R"({"slot":"y"})", R"({"result":{"closed":true,"count":1}})"},
        // A view given as text, without a slot, closes all.
        {"chatview.close", R"({"view":"1"})", R"({"result":{"closed":true,"count":1}})"},
        {"chatview.frames", R"({"eid":1})",
         R"x({"error":{"code":-32015,"message":"open a chat view first (chatview.open)"}})x"},
        {"chatview.close", "null", R"({"result":{"closed":true,"count":0}})"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(outcome_text(call(step.method, step.params)), step.answer) << step.params;
    }
    EXPECT_EQ(outcome_text(call(other, "chatview.close", R"({"view":-1})")),
              R"({"result":{"closed":true,"count":1}})");
}

TEST_F(ChatViews, TheOpeningReplayShowsTheNewestAcceptedEventsInBatchesOfTen) {
    std::vector<json::Value> history;
    for (uint64_t eid = 1; eid <= 40; ++eid) {
        history.push_back(message(eid, eid % 4 == 0 ? "follow" : "message"));
    }
    json::Value replayed = message(41);
    replayed.if_object()->insert_or_assign("flags", json::Object{{"replay", true}});
    history.push_back(replayed);
    history.push_back(json::Object{{"eid", 42}, {"platform", "kick"}, {"text", "no kind"}});

    // "chat": 31 chat messages (30 with a kind and one without); the newest 23 of them.
    ChatViewParams params{"", 390, 2.0, 23, ChatViewFilter::chat};
    OpenedChatView opened = open_chat_view(host, 7, params, replies, history);
    wait_for("chatview.ready", 1);
    EXPECT_EQ(compact(of_method("chatview.ready")[0]), R"({"count":23,"view":7})");
    ASSERT_EQ(of_method("chatview.style").size(), 1u);
    EXPECT_EQ(compact(of_method("chatview.style")[0]),
              R"({"background":"#101010","font_px":14,"view":7})");
    EXPECT_EQ(*notes.front().find("method")->if_string(), "chatview.style");

    const std::vector<json::Array> requests = render_requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].size(), 10u);
    EXPECT_EQ(requests[1].size(), 10u);
    EXPECT_EQ(requests[2].size(), 3u);
    const std::vector<json::Value> rows = of_method("chatview.row");
    ASSERT_EQ(rows.size(), 23u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(*std::get_if<uint64_t>(&rows[i].find("seq")->data), i);
        EXPECT_EQ(compact(*requests[i / 10][i % 10].find("_alt")), i % 2 == 1 ? "true" : "false");
    }
    EXPECT_EQ(compact(rows.back()),
              R"({"alt":"kick: no kind","animated":false,"author":null,)"
              R"("channel":null,"deleted":false,"eid":42,"height":20,)"
              R"("height_px":40,"kind":null,"native_id":null,"pending":false,)"
              R"("platform":"kick","png":"iVBOR","seq":22,"ts":null,"view":7,)"
              R"("width_px":780})");
    EXPECT_EQ(*rows.front().find("alt")->if_string(), "Mira on twitch: hi 11");
    EXPECT_EQ(compact(*requests[0][0].find("eid")), "11");
}

TEST_F(ChatViews, AnEmptyHistoryStillTellsTheStyleAndAFailedRenderIsReportedNotFatal) {
    OpenedChatView empty =
        open_chat_view(host, 1, ChatViewParams{"", 390, 1.0, 50, ChatViewFilter::all}, replies, {});
    wait_for("chatview.ready", 1);
    EXPECT_EQ(compact(of_method("chatview.ready")[0]), R"({"count":0,"view":1})");
    EXPECT_EQ(of_method("chatview.style").size(), 1u);
    EXPECT_TRUE(of_method("chatview.row").empty());
    ASSERT_EQ(render_requests().size(), 1u);
    EXPECT_TRUE(render_requests()[0].empty());

    host->answer("render_chat", std::unexpected(std::string("Studio's window isn't ready")));
    chat_view_offer_event(empty.view,
                          ControllerEvent{"chat", "chat.message", "chat.message", message(5)});
    wait_for("chatview.error", 1);
    EXPECT_EQ(compact(of_method("chatview.error")[0]),
              R"({"error":"Studio's window isn't ready","view":1})");
    host->answer("render_chat", painted());
    chat_view_offer_event(empty.view,
                          ControllerEvent{"chat", "chat.message", "chat.message", message(6)});
    wait_for("chatview.row", 1);
    EXPECT_EQ(compact(*of_method("chatview.row")[0].find("seq")), "1");
}

TEST_F(ChatViews, ARowWithPicturesStillLoadingIsPaintedAgainOnceTheChannelIsQuiet) {
    host->answer("render_chat", painted(true));
    OpenedChatView opened = open_chat_view(
        host, 3, ChatViewParams{"", 390, 1.0, 50, ChatViewFilter::all}, replies, {message(4)});
    wait_for("chatview.row", 1);
    EXPECT_EQ(compact(*of_method("chatview.row")[0].find("pending")), "true");
    host->answer("render_chat", painted(false));
    const auto painted_whole = [&](const std::vector<json::Value>&) {
        const std::vector<json::Value> rows = of_method("chatview.row");
        return !rows.empty() && compact(*rows.back().find("pending")) == "false";
    };
    notes_until(painted_whole);
    ASSERT_TRUE(painted_whole(notes));
    EXPECT_EQ(compact(*of_method("chatview.row").back().find("eid")), "4");
    // Painted without pending pictures, the row is not asked for again.
    opened.view.run.reset();
    for (const std::string& text : replies->take_all()) {  // the thread has ended
        notes.push_back(parsed(text));
    }
    EXPECT_EQ(host->count("render_chat"), of_method("chatview.row").size());
}

TEST_F(ChatViews, LiveEventsReachTheViewsThroughTheSessionAndPatchTheKeptRows) {
    ASSERT_TRUE(call("chatview.open", R"({"width":390})"));
    wait_for("chatview.ready", 1);
    const auto offer = [&](std::string_view name, std::string_view topic, json::Value data) {
        offer_to_chat_views(session, ControllerEvent{std::string(topic), std::string(name),
                                                     std::string(name), std::move(data)});
    };
    offer("chat.message", "chat", message(5));
    offer("chat.message", "chat", message(6, "message", "b"));
    offer("chat.message", "chat", message(7, "message", "a", "kick"));
    offer("activity.follow", "activity", message(8, "follow"));
    offer("scene.changed", "scenes", message(9));
    wait_for("chatview.row", 4);
    offer("chat.edited", "chat", parsed(R"({"eid":5})"));
    offer("chat.deleted", "chat", parsed(R"({"by":"mod","eids":[7,"x",6,99]})"));
    offer("activity.updated", "activity", message(8, "follow"));
    wait_for("chatview.row", 8);
    const std::vector<json::Value> rows = of_method("chatview.row");
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(compact(*rows[4].find("eid")), "5");
    EXPECT_EQ(*rows[4].find("alt")->if_string(), "Mira on twitch: ");
    EXPECT_EQ(compact(*rows[5].find("eid")), "7");
    EXPECT_EQ(*rows[5].find("alt")->if_string(), "Mira on kick: message deleted");
    EXPECT_EQ(compact(*rows[5].find("deleted")), "true");
    EXPECT_EQ(compact(*rows[6].find("eid")), "6");
    EXPECT_EQ(compact(*rows[7].find("seq")), "3");  // the updated card keeps its number
    const json::Array edited = render_requests()[5];
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(compact(*edited[0].find("parts")), R"([{"t":"text","text":""}])");
    EXPECT_EQ(compact(*edited[0].find("flags")), R"({"edited":true})");

    offer("chat.cleared", "chat", parsed(R"({"channel":"a","platform":"twitch"})"));
    wait_for("chatview.cleared", 1);
    EXPECT_EQ(compact(of_method("chatview.cleared")[0]),
              R"({"channel":"a","platform":"twitch","view":0})");
    // Row 5 (twitch, a) and the follow (twitch, a) went; 6 on channel b and 7 on kick stay.
    EXPECT_EQ(
        outcome_text(call("chatview.frames", R"({"eid":5})")),
        R"x({"error":{"code":-32011,"message":"that row isn't in this view (it's older than the view keeps)"}})x");
    host->answer("render_chat", parsed(R"({"rows":[{"frames":["f0","f1"]}]})"));
    EXPECT_EQ(outcome_text(call("chatview.frames", R"({"eid":6,"fps":2.5,"ms":200})")),
              R"({"result":{"eid":6,"fps":15,"frames":["f0","f1"]}})");
    const testing::FakeCall last = host->calls().back();
    EXPECT_EQ(compact(*last.arguments[0].find("frames")), R"({"fps":15,"ms":200})");
    EXPECT_EQ(compact(*last.arguments[0].find("rows")->if_array()->at(0).find("_alt")), "true");
    for (const char* bad : {R"({"eid":6,"fps":0})", R"({"eid":6,"fps":31})", R"({"eid":6,"ms":99})",
                            R"({"eid":6,"ms":3001})"}) {
        EXPECT_EQ(outcome_text(call("chatview.frames", bad)),
                  R"({"error":{"code":-32602,"message":"fps is 1 to 30 and ms 100 to 3000"}})")
            << bad;
    }
    EXPECT_EQ(outcome_text(call("chatview.frames", R"({"eid":"6"})")),
              R"({"error":{"code":-32602,"message":"eid is the row's eid"}})");
    host->answer("render_chat", std::unexpected(std::string("Studio didn't answer in time")));
    EXPECT_EQ(outcome_text(call("chatview.frames", R"({"eid":7})")),
              R"({"error":{"code":-32015,"message":"Studio didn't answer in time"}})");
    close_chat_views(session);
    EXPECT_TRUE(session.views.empty());
}

ChatEvent bus_row(ChatEventKind kind, std::string native_id, std::string text) {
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

// The chat hub's own history and the events its controller really writes reach a view the way
// the session loop hands them over.
TEST_F(ChatViews, AViewShowsTheChatHubsHistoryAndFollowsItsRealEvents) {
    auto bus = std::make_shared<chat::ChatBus>();
    bus->publish_chat_event(bus_row(ChatEventKind::message, "m1", "before the view"));
    bus->publish_chat_event(bus_row(ChatEventKind::follow, "f1", ""));
    std::unique_ptr<Controller> with_chat = start_controller(host, bus);
    SessionState chatting{with_chat->shared_core(), nullptr};
    chatting.replies = replies;
    Receiver<ListenerMessage> updates = subscribe(with_chat->core().shared);
    ASSERT_TRUE(call(chatting, "chatview.open", R"({"width":390,"filter":"chat"})"));
    wait_for("chatview.ready", 1);
    EXPECT_EQ(compact(of_method("chatview.ready")[0]), R"({"count":1,"view":0})");
    ASSERT_EQ(of_method("chatview.row").size(), 1u);
    const json::Value first = of_method("chatview.row")[0];
    EXPECT_EQ(*first.find("alt")->if_string(), "Viewer on twitch: before the view");
    EXPECT_EQ(compact(*first.find("author")), R"({"display":"Viewer","id":"1","login":"viewer"})");
    EXPECT_EQ(compact(*first.find("native_id")), R"("m1")");

    // The chat thread reads the hub from its present on: edit until an edit reaches the view.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int round = 0;
         of_method("chatview.row").size() < 2 && std::chrono::steady_clock::now() < give_up;
         ++round) {
        bus->edit_chat_message(ChatPlatform::twitch, "m1", "edited " + std::to_string(round));
        while (auto update = updates.recv_timeout(std::chrono::milliseconds(50))) {
            offer_to_chat_views(chatting, *update);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (const std::string& text : replies->take_all()) {
            notes.push_back(parsed(text));
        }
    }
    const std::vector<json::Value> rows = of_method("chatview.row");
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(compact(*rows[1].find("eid")), compact(*first.find("eid")));
    EXPECT_EQ(compact(*rows[1].find("seq")), "0");
    EXPECT_TRUE(rows[1].find("alt")->if_string()->starts_with("Viewer on twitch: edited "))
        << compact(rows[1]);
    close_chat_views(chatting);
}

TEST(ChatRowStores, TheOldestRowGoesPastFiveHundredAndAKeptEidKeepsItsNumber) {
    ChatRowStore store;
    for (uint64_t eid = 1; eid <= 501; ++eid) {
        keep_row(store, message(eid));
    }
    keep_row(store, message(300, "card"));
    EXPECT_EQ(store.rows.size(), 500u);
    EXPECT_FALSE(find_kept_row(store, 1));
    EXPECT_FALSE(store.numbers.contains(1));
    EXPECT_EQ(store.numbers.at(501), 500u);
    EXPECT_EQ(store.numbers.at(300), 299u);
    EXPECT_EQ(compact(*find_kept_row(store, 300)->find("kind")), R"("card")");
}

TEST(ChatMessageLists, ClearingFindingAndFilteringKeepTheRestInOrder) {
    const auto eids = [](const auto& list) {
        std::string out;
        for (const json::Value& one : list) {
            out += compact(*one.find("eid")) + " ";
        }
        return out;
    };
    const std::deque<json::Value> base{
        message(1, "message", "a"), message(2, "message", "b"), message(3, "message", "a", "kick"),
        parsed(R"({"eid":4,"platform":"twitch"})"), parsed(R"({"eid":5,"channel":"a"})")};
    const struct {
        const char* channel;
        const char* kept;
    } clears[] = {{"null", "3 5 "}, {R"("a")", "2 3 4 5 "}, {R"("c")", "1 2 3 4 5 "}};
    for (const auto& one : clears) {
        std::deque<json::Value> messages = base;
        remove_chat_messages_of(messages, json::Value("twitch"), parsed(one.channel));
        EXPECT_EQ(eids(messages), one.kept) << one.channel;
    }
    EXPECT_EQ(find_chat_message_by_eid(base, 3), &base[2]);
    EXPECT_EQ(find_chat_message_by_eid(base, 9), nullptr);

    // By event number: a row without a usable "eid" counts as 0; the row nearer the front wins.
    const std::deque<json::Value> rows{
        parsed(R"("text")"),          parsed(R"({"eid":7.0})"),
        parsed(R"({"eid":"7"})"),     parsed(R"({"eid":7,"n":1})"),
        parsed(R"({"eid":7,"n":2})"), parsed(R"({"eid":18446744073709551615})")};
    const struct {
        uint64_t eid;
        int found;  // index, or -1
    } lookups[] = {{7, 3}, {0, 0}, {18446744073709551615u, 5}, {8, -1}};
    for (const auto& one : lookups) {
        const json::Value* row = find_row_by_eid(rows, one.eid);
        EXPECT_EQ(row, one.found < 0 ? nullptr : &rows[static_cast<size_t>(one.found)]) << one.eid;
    }
    EXPECT_EQ(find_row_by_eid({}, 0), nullptr);
    EXPECT_EQ(find_chat_message_by_eid(rows, 0), nullptr);

    json::Value replayed = message(6, "raid");
    replayed.if_object()->insert_or_assign("flags", json::Object{{"replay", true}});
    const std::vector<json::Value> mixed{message(1, "raid"), parsed(R"({"eid":2})"),
                                         message(3, "bot"), replayed,
                                         parsed(R"({"eid":7,"flags":{"replay":"yes"}})")};
    EXPECT_EQ(eids(filter_chat_messages(mixed, ChatViewFilter::all)), "1 2 3 7 ");
    EXPECT_EQ(eids(filter_chat_messages(mixed, ChatViewFilter::chat)), "2 3 7 ");
    EXPECT_EQ(eids(filter_chat_messages(mixed, ChatViewFilter::activity)), "1 ");
}

TEST(ChatRowSummaries, NameTextAndActivityPiecesAreJoined) {
    const struct {
        const char* row;
        const char* summary;
    } cases[] = {
        {R"({"author":{"display":"Mira"},"platform":"twitch","text":"hi"})", "Mira on twitch: hi"},
        {R"({"author":{"display":"Mira"},"platform":"twitch","text":"hi","state":{"t":"deleted"}})",
         "Mira on twitch: message deleted"},
        {R"({"author":{"display":"","login":"mira"},"platform":"kick","text":"yo"})",
         "mira on kick: yo"},
        {R"({"kind":"redemption","platform":"twitch","text":"","title":"Hydrate"})",
         "twitch: Hydrate"},
        {R"({"kind":"support","author":{"display":"Mira"},"platform":"twitch","text":"100 bits!",)"
         R"("title":"Cheer","amount":{"display":"100 bits"}})",
         "twitch: 100 bits! \u00b7 Cheer"},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(chat_row_summary(parsed(one.row)), one.summary) << one.row;
    }
}

}  // namespace
}  // namespace tandra::control::chat_view_tests
