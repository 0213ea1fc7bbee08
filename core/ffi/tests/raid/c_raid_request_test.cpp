// Raids through the C interface with the test hooks' scripted platforms: the providers list, a
// search, a start, the watcher thread, an early send, the recent-raid check and the refusals of
// the requests themselves; closing the core joins the watcher.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using ffi_testing::ScopedEnv;
using ffi_testing::take;

std::string raid(const char* op, const char* body) { return take(core_raid_request(op, body)); }

json::Value raid_value(const char* op, const char* body) {
    return json::parse_json_value(raid(op, body)).value_or(json::Value());
}

std::string member(const json::Value& value, std::string_view name) {
    const json::Value* found = value.find(name);
    return found ? json::to_compact_text(*found) : "absent";
}

bool raid_watcher_running() {
    const auto names = ffi_testing::core_threads();
    return std::ranges::find(names, "tandra-raid") != names.end();
}

template <typename Done>
bool wait_until(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(CoreRaidRequest, ScriptedPlatformsNeedTheTestHooksOn) {
    for (const char* off : {static_cast<const char*>(nullptr), "", "0", "yes"}) {
        ScopedEnv hooks("TANDRA_TEST_HOOKS", off);
        EXPECT_EQ(raid("test_platform", R"({"platform":"twitch"})"),
                  R"({"error":"test hooks are off"})")
            << (off ? off : "(unset)");
    }
    ScopedEnv hooks("TANDRA_TEST_HOOKS", nullptr);
    EXPECT_EQ(raid("providers", nullptr), "[]");
    EXPECT_EQ(raid("options", nullptr),
              R"({"error":"No connected platform can raid","kind":"unsupported"})");
}

TEST(CoreRaidRequest, AScriptedRaidRunsEndToEndAndTheCloseJoinsItsWatcher) {
    ScopedEnv hooks("TANDRA_TEST_HOOKS", "1");
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    ASSERT_TRUE(core);
    ASSERT_EQ(raid("test_platform", R"({"platform":"kick","options":{"send_now_supported":true,
        "subscriber_message":"Thanks!"},"targets":[{"login":"friend","display_name":"Friend"},
        "@pal", {"login":"  "}]})"),
              R"({"ok":true})");
    EXPECT_EQ(raid("providers", "not json"),
              R"([{"countdown_adjustable":true,"id":"orbisk","message":true,"name":"Orbisk","send_now":true}])");
    const json::Value found = raid_value("targets", R"({"query":"FRI"})");
    EXPECT_EQ(member(found, "platform"), R"("orbisk")");
    EXPECT_EQ(found.find("targets")->if_array()->size(), 1u);

    const json::Value started = raid_value("start", R"({"target":"  @@friend","countdown":30})");
    EXPECT_EQ(member(started, "phase"), R"("counting_down")");
    EXPECT_EQ(member(*started.find("target"), "login"), R"("friend")");
    EXPECT_EQ(member(started, "message"), R"("Thanks!")");
    EXPECT_EQ(member(started, "seconds_left"), "30");
    EXPECT_TRUE(wait_until(raid_watcher_running));

    const json::Value sent = raid_value("send_now", nullptr);
    EXPECT_EQ(member(sent, "phase"), R"("sent")");
    EXPECT_EQ(member(sent, "viewers"), "2");  // the scripted platform's two targets
    EXPECT_EQ(member(*raid_value("recent", nullptr).find("recent"), "source"), R"("studio")");
    EXPECT_EQ(member(raid_value("save_message", R"({"everyone":" all "})"), "everyone_message"),
              R"("all")");

    // A finished raid is replaced by the next start (here in the raid dialog's form, one leg per
    // platform naming its login); the close joins the watcher of a raid that still counts down.
    const json::Value next = raid_value("start", R"({"targets":[{"platform":"orbisk","login":"pal"}]})");
    EXPECT_EQ(member(next, "phase"), R"("counting_down")");
    EXPECT_EQ(member(*next.find("target"), "login"), R"("pal")");
    EXPECT_TRUE(wait_until(raid_watcher_running));
    core.reset();
    EXPECT_FALSE(raid_watcher_running());
    EXPECT_EQ(member(raid_value("cancel", nullptr), "phase"), R"("cancelled")");
    EXPECT_EQ(member(raid_value("dismiss", nullptr), "active"), "false");
}

TEST(CoreRaidRequest, RequestsThatCantBeMetSayWhy) {
    ScopedEnv hooks("TANDRA_TEST_HOOKS", "1");
    raid("cancel", nullptr);
    raid("dismiss", nullptr);
    ASSERT_EQ(raid("test_platform", R"({"platform":"twitch","options":{"countdown_adjustable":false}})"),
              R"({"ok":true})");
    struct Case {
        const char* op;
        const char* body;
        const char* answer;
    };
    for (const Case& c : {
             Case{"fly", nullptr, R"({"error":"unknown raid request fly"})"},
             Case{nullptr, nullptr, R"({"error":"unknown raid request "})"},
             Case{"start", R"({"platform":"twitch"})", R"({"error":"Choose a channel to raid"})"},
             Case{"start", R"({"targets":[{"target":"a"},{"target":"b"}]})",
                  R"({"error":"Each raid needs its platform"})"},
             Case{"start", R"({"targets":[{"platform":"kick"}]})", R"({"error":"Choose who to raid on Kick"})"},
             Case{"start", R"({"platform":"youtube","target":"a"})",
                  R"({"error":"YouTube has no raids","kind":"unsupported"})"},
             Case{"start", R"({"platform":"owncast","target":"a"})",
                  R"({"error":"Raids aren't available on owncast","kind":"unsupported"})"},
             Case{"save_message", R"({"platform":"rumble","subscriber":"hi"})",
                  R"({"error":"Rumble raids carry no message","kind":"unsupported"})"},
             Case{"save_message", R"({"subscriber":"  "})", R"({"error":"Nothing to save"})"},
             Case{"also_live", R"({"target":"@"})", R"({"error":"Choose a channel to raid"})"},
             Case{"cancel", nullptr, R"({"error":"There is no raid counting down.","kind":"refused"})"},
         }) {
        EXPECT_EQ(raid(c.op, c.body), c.answer) << (c.op ? c.op : "null") << " " << (c.body ? c.body : "");
    }
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

std::string picker(const char* request) { return ffi_testing::take(core_emote_picker_request(request)); }

TEST(CoreEmotePicker, RequestsComeBackAsJsonTextAndBadTextIsAnEmptyRequest) {
    EXPECT_EQ(picker(nullptr), R"({"error":"unknown op "})");
    EXPECT_EQ(picker("\xff\xfe"), R"({"error":"unknown op "})");
    EXPECT_EQ(picker(R"({"op":"tab","platform":"kick"})"), R"({"error":"not loaded"})");
    EXPECT_EQ(ffi_testing::take(emote_picker_query(R"({"op":"platforms","connections":[]})")),
              R"({"platforms":[]})");

    // Nobody signed in to any chat: the tab notes it, and a use is remembered in the prefs.
    const std::string tab = picker(R"({"op":"load","platform":"kick"})");
    EXPECT_NE(tab.find(R"("notes":["Kick isn't connected"])"), std::string::npos) << tab;
    const std::string used = ffi_testing::take(core_emote_picker(
        R"({"op":"use","emote":{"code":"wave","insert":"","source":"kick-global","platform":"kick"}})"));
    EXPECT_NE(used.find(R"("recent":[{"animated":false,"code":"wave")"), std::string::npos) << used;
}

}  // namespace
}  // namespace tandra
