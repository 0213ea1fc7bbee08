// The chat, caption, raid and stream-info actions through a real controller and the stand-in
// host: what each asks of the host, the caller's message budget on an injected clock, and the
// host's answers shaped into results.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "control/catalog/tests/remote_studio.h"

namespace tandra::control {
namespace {

using catalog_tests::host_calls;
using catalog_tests::outcome_text;
using catalog_tests::parse;
using catalog_tests::RemoteStudio;

std::chrono::steady_clock::time_point chat_clock_now;

std::chrono::steady_clock::time_point read_chat_clock() { return chat_clock_now; }

std::string error_data(const ActionResult& result) {
    return result || !result.error().data ? "none" : json::to_compact_text(*result.error().data);
}

TEST(ChatActions, MessagesGoOutUnderTheCallersBudget) {
    RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
    chat_clock_now = std::chrono::steady_clock::time_point(std::chrono::hours(1));
    studio.context.now = &read_chat_clock;
    studio.caller.chat_budget = new_send_bucket(chat_clock_now);
    studio.host->answer("lit_chat_platforms", parse(R"(["kick","twitch"])"));
    // Nothing to send and nowhere to send it spend nothing.
    EXPECT_EQ(outcome_text(studio.call("chat.send", R"({"text":"   "})")),
              "-32602 type something to send");
    EXPECT_EQ(outcome_text(studio.call("chat.send", R"({"text":"hi","platforms":[]})")),
              "-32014 no chat is lit: light one up under All in the chat panel, or name the "
              "platforms");
    for (int sent = 0; sent < 3; ++sent) {
        EXPECT_EQ(outcome_text(studio.call("chat.send", R"({"text":" hi "})")),
                  R"({"failed":{},"sent":["kick","twitch"]})");
    }
    const ActionResult fourth = studio.call("chat.send", R"({"text":"hi"})");
    EXPECT_EQ(outcome_text(fourth), "-32013 too many chat messages; wait a moment");
    EXPECT_EQ(error_data(fourth), R"({"retry_after_ms":3000})");
    chat_clock_now += std::chrono::milliseconds(1000);
    EXPECT_EQ(error_data(studio.call("chat.send", R"({"text":"hi"})")), R"({"retry_after_ms":2000})");
    chat_clock_now += std::chrono::milliseconds(2000);
    EXPECT_TRUE(studio.call("chat.send", R"({"text":"hi"})"));
    EXPECT_EQ(host_calls(*studio.host, "post_chat_message").size(), 8u);
    EXPECT_EQ(host_calls(*studio.host, "post_chat_message").front(), R"(["kick","hi"])");
    // A second connection has a budget of its own.
    CallerRecord other{.label = "api:Phone", .chat_budget = new_send_bucket(chat_clock_now)};
    EXPECT_TRUE(execute_action(studio.context, other, "chat.send", parse(R"({"text":"hi"})")));
}

TEST(ChatActions, AMessageAnswersPerPlatform) {
    RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
    studio.host->answer("post_chat_message", std::unexpected(std::string("Kick isn't connected")));
    const ActionResult nowhere = studio.call("chat.send", R"({"text":"hi","platforms":["kick"]})");
    EXPECT_EQ(outcome_text(nowhere), "-32014 the message didn't go anywhere");
    EXPECT_EQ(error_data(nowhere), R"({"failed":{"kick":"Kick isn't connected"}})");
}

TEST(ChatActions, AChatModeIsSwitchedFromWhatThePlatformHolds) {
    struct ModeCase {
        std::string_view held;
        std::string_view params;
        std::string sent;
    };
    for (const ModeCase& c : std::vector<ModeCase>{
             {R"({"slow_seconds":null,"emote_only":false})",
              R"({"platform":"orbisk","mode":"slow","set":"on"})", R"(["orbisk",{"slow_seconds":30}])"},
             {R"({"slow_seconds":60})", R"({"platform":"orbisk","mode":"slow"})",
              R"(["orbisk",{"slow_seconds":0}])"},
             {R"({"slow_seconds":0})", R"({"platform":"orbisk","mode":"slow","seconds":90})",
              R"(["orbisk",{"slow_seconds":90}])"},
             {R"({"emote_only":true})", R"({"platform":"orbisk","mode":"emotes"})",
              R"(["orbisk",{"emote_only":false}])"},
             {R"({"followers_only":false})",
              R"({"platform":"orbisk","mode":"followers","set":"toggle"})",
              R"(["orbisk",{"followers_only":true}])"},
         }) {
        RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
        studio.host->answer("chat_modes", parse(c.held));
        const std::string modes =
            R"({"emote_only":false,"followers_only":false,"slow_seconds":null,"subscribers_only":false})";
        studio.host->answer("set_chat_modes", parse(modes));
        EXPECT_EQ(outcome_text(studio.call("chat.mode", c.params)),
                  R"({"modes":)" + modes + R"(,"platform":"orbisk"})")
            << c.params;
        EXPECT_EQ(host_calls(*studio.host, "set_chat_modes"), std::vector<std::string>{c.sent})
            << c.params;
    }
}

TEST(ChatActions, ModerationDeletionAndClearingCleanWhatTheyAreGiven) {
    struct ChatCase {
        std::string_view method;
        std::string_view params;
        std::string outcome;
        std::string_view operation;
        std::vector<std::string> sent;
    };
    for (const ChatCase& c : std::vector<ChatCase>{
             {"chat.moderate", R"({"platform":"twitch","action":"ban","user":"  @@troll  ","seconds":60})",
              R"({"action":"ban","platform":"twitch","user":"troll"})", "moderate_chat_user",
              {R"(["twitch","ban","troll",null])"}},
             {"chat.moderate", R"({"platform":"kick","action":"timeout","user":"troll","seconds":600})",
              R"({"action":"timeout","platform":"kick","user":"troll"})", "moderate_chat_user",
              {R"(["kick","timeout","troll",600])"}},
             {"chat.moderate", R"({"platform":"kick","action":"timeout","user":"troll"})",
              "-32602 a timeout needs seconds", "moderate_chat_user", {}},
             {"chat.moderate", R"({"platform":"kick","action":"unban","user":" @@ "})",
              "-32602 user is their login name", "moderate_chat_user", {}},
             {"chat.delete", R"({"platform":"twitch","message":"  abc-1 "})",
              R"({"deleted":true,"message":"abc-1","platform":"twitch"})", "delete_chat_message",
              {R"(["twitch","abc-1"])"}},
             {"chat.delete", R"({"platform":"twitch","message":"   "})",
              "-32602 message is the message's id on its platform (a chat row's native_id)",
              "delete_chat_message", {}},
             {"chat.clear", R"({"platform":"orbisk","confirm":false})",
              "-32012 clearing the chat needs \"confirm\": true", "clear_chat", {}},
             {"chat.clear", R"({"platform":"orbisk","confirm":true})",
              R"({"cleared":true,"platform":"orbisk"})", "clear_chat", {R"(["orbisk"])"}},
         }) {
        RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
        EXPECT_EQ(outcome_text(studio.call(c.method, c.params)), c.outcome) << c.params;
        EXPECT_EQ(host_calls(*studio.host, c.operation), c.sent) << c.params;
    }
    RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
    studio.host->answer("clear_chat", std::unexpected(std::string("Sign in to Orbisk in Studio first.")));
    EXPECT_EQ(outcome_text(studio.call("chat.clear", R"({"platform":"orbisk","confirm":true})")),
              "-32014 Sign in to Orbisk in Studio first.");
}

TEST(ChatActions, CaptionsReportWhetherAnEncoderTookThem) {
    RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
    studio.host->answer("send_caption", parse(R"({"encodes":0,"rows":0})"));
    EXPECT_EQ(outcome_text(studio.call("captions.send", R"({"text":"Hello"})")),
              R"({"cleared":false,"delivered":false,"encodes":0,"rows":0})");
    EXPECT_EQ(outcome_text(studio.call("captions.send", R"({"text":"  "})")),
              R"({"cleared":true,"delivered":false,"encodes":0,"rows":0})");
    studio.host->answer("send_caption", parse(R"({"encodes":2,"rows":1,"cleared":false})"));
    EXPECT_EQ(outcome_text(studio.call("captions.send", R"({"text":" Hi "})")),
              R"({"cleared":false,"delivered":true,"encodes":2,"rows":1})");
    EXPECT_EQ(host_calls(*studio.host, "send_caption").back(), R"([" Hi "])");
}

TEST(ChatActions, RaidRequestsCarryOnlyWhatWasGiven) {
    RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
    EXPECT_EQ(outcome_text(studio.call("raid.start", R"({"platform":"twitch"})")),
              "-32602 Say who to raid: target, or targets for several platforms");
    // The window's raid status is passed on as it comes.
    studio.host->answer("raid_request", parse(R"({"cancelled":true})"));
    EXPECT_EQ(outcome_text(execute_action(studio.context, studio.caller, "raid.cancel", parse("{}"))),
              R"({"cancelled":true})");
    studio.host->answer("raid_request", parse(R"({"error":"Choose a channel to raid"})"));
    EXPECT_EQ(outcome_text(studio.call("raid.start", R"({"target":"friend","countdown":30})")),
              "-32014 Choose a channel to raid");
    studio.host->answer("raid_request", std::unexpected(std::string("Twitch isn't connected")));
    EXPECT_EQ(outcome_text(studio.call("raid.targets", R"({"platform":"twitch"})")),
              "-32015 Twitch isn't connected");
    EXPECT_EQ(host_calls(*studio.host, "raid_request"),
              (std::vector<std::string>{R"([{"op":"cancel"}])",
                                        R"([{"countdown":30,"op":"start","target":"friend"}])",
                                        R"([{"op":"targets","platform":"twitch"}])"}));
}

TEST(ChatActions, TheEmotePickerIsAskedForItsPlatformsTabsAndSearch) {
    RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
    studio.host->answer("emote_picker_request",
                        parse(R"({"platforms":["twitch","orbisk"],"hits":[]})"));
    EXPECT_EQ(outcome_text(studio.call("chat.emotes", R"({"prefs":[]})")),
              "-32602 prefs is an object: {\"platforms\":{\u2026}}");
    // The stand-in answers every request alike, so the tab is that answer: the calls are the
    // point here.
    ASSERT_TRUE(execute_action(studio.context, studio.caller, "chat.emotes",
                               parse(R"({"platforms":["kick","orbisk"],"query":"  pog "})")));
    EXPECT_EQ(outcome_text(studio.call("chat.emotes", R"({"platforms":["kick"],"query":" "})")),
              R"({"platforms":[],"tabs":[]})");
    EXPECT_EQ(host_calls(*studio.host, "emote_picker_request"),
              (std::vector<std::string>{
                  R"([{"op":"platforms"}])", R"([{"op":"platforms"}])",
                  R"([{"op":"load","platform":"orbisk","prefs":{}}])",
                  R"([{"op":"search","platforms":["orbisk"],"query":"pog"}])",
                  R"([{"op":"platforms"}])"}));
}

TEST(ChatActions, StreamInfoIsMergedIntoTheRecordAndSentToThePlatforms) {
    const std::string held =
        R"({"category":{"name":"Just Chatting","slug":"just-chatting"},"tags":["a"],"title":"Old"})";
    struct InfoCase {
        std::string_view params;
        std::string record;  // as sent
    };
    for (const InfoCase& c : std::vector<InfoCase>{
             {R"({"tags":[]})",
              R"({"category":{"name":"Just Chatting","slug":"just-chatting"},"tags":[],"title":"Old"})"},
             {R"({"category":" just chatting ","title":"  New  "})",
              R"({"category":{"name":"Just Chatting","slug":"just-chatting"},"tags":["a"],"title":"New"})"},
             {R"({"category":"just-chatting"})", held},
             {R"({"category":"Art","tags":["  ", " x ", ""]})",
              R"({"category":{"name":"Art"},"tags":["x"],"title":"Old"})"},
         }) {
        RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
        studio.host->answer("stream_info_record", parse(held));
        studio.host->answer("lit_stream_platforms", parse(R"(["twitch"])"));
        studio.host->answer("apply_stream_info", parse(R"({"twitch":{"ok":true}})"));
        EXPECT_EQ(outcome_text(studio.call("streaminfo.apply", c.params)),
                  R"({"record":)" + c.record + R"(,"results":{"twitch":{"ok":true}}})")
            << c.params;
        EXPECT_EQ(host_calls(*studio.host, "apply_stream_info"),
                  std::vector<std::string>{"[" + c.record + R"(,["twitch"]])"})
            << c.params;
    }
    RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
    studio.host->answer("stream_info_record", parse(held));
    EXPECT_EQ(outcome_text(studio.call("streaminfo.apply", "{}")),
              "-32602 give a title, a category or tags");
    EXPECT_EQ(outcome_text(studio.call("streaminfo.apply", R"({"title":"x"})")),
              "-32014 no platform is lit in the Stream manager");
    studio.host->answer("apply_stream_info",
                        parse(R"({"kick":{"error":"Kick isn't connected"},"twitch":{"ok":true}})"));
    EXPECT_TRUE(studio.call("streaminfo.apply", R"({"title":"x","platforms":["kick","twitch"]})"));
    studio.host->answer("apply_stream_info", parse(R"({"kick":{"error":"Kick isn't connected"}})"));
    EXPECT_EQ(outcome_text(studio.call("streaminfo.apply", R"({"title":"x","platforms":["kick"]})")),
              "-32014 no platform took it");
}

}  // namespace
}  // namespace tandra::control
