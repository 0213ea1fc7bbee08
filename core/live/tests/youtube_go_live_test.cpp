#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/text_reader.h"
#include "json/write.h"
#include "live/live_destination.h"
#include "live/youtube_go_live.h"

namespace tandra::live {
namespace {

json::Value yt_json(std::string_view text) { return *json::parse_json_value(text); }

std::string yt_joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) {
        out += (out.empty() ? "" : ",") + text;
    }
    return out;
}

// The YouTube work as a log of what it was asked, with the answers a case sets.
struct Work {
    std::vector<std::string> calls;
    std::expected<bool, std::string> own_stream = false;
    std::optional<std::string> shared_key;
    std::optional<std::expected<json::Value, std::string>> broadcast =
        yt_json(R"({"broadcast_id":"b1","reused":false})");

    YouTubeSteps steps() {
        YouTubeSteps s;
        s.give_own_stream = [this](const std::string& id, const std::vector<std::string>& others) {
            calls.push_back("own_stream " + id + " [" + yt_joined(others) + "]");
            return own_stream;
        };
        s.check_key_shared = [this](const std::string& id, const std::string& key,
                                    const std::vector<std::string>& ids) {
            calls.push_back("key_shared " + id + " " + key + " [" + yt_joined(ids) + "]");
            return shared_key;
        };
        s.set_up_broadcast = [this](const std::string& id, const json::Value& options) {
            calls.push_back("set_up " + id + " " + json::to_compact_text(*options.find("privacy")));
            return broadcast;
        };
        s.register_own_key_watch = [this](const std::string& id, const std::string& key, bool keep) {
            calls.push_back("register " + id + " " + key + (keep ? " keep" : ""));
        };
        s.start_own_key_watch = [this](const std::string& id) {
            calls.push_back("watch " + id);
            return true;
        };
        s.start_broadcast_later = [this](const std::string& id, bool follow) {
            calls.push_back("start " + id + (follow ? " follow" : ""));
        };
        s.set_live_destination = [this](const std::optional<std::string>& id) {
            calls.push_back("live " + id.value_or("none"));
        };
        s.release_destinations = [this](const std::vector<std::string>& keep) {
            calls.push_back("release [" + yt_joined(keep) + "]");
        };
        s.end_destination = [this](const std::string& id) { calls.push_back("end " + id); };
        return s;
    }
};

const json::Value signed_in = yt_json(
    R"({"kind":"platform","platform":"youtube","dest":"yt1","privacy":"unlisted"})");
const json::Value own_key = yt_json(
    R"({"kind":"platform","platform":"youtube","dest":"yt2","youtube_mode":"own_key",
        "stream_info":"keep","privacy":"public"})");

TEST(YouTubeGoLive, OnlyYouTubePlatformDestinationsAreYouTubes) {
    EXPECT_TRUE(is_youtube_request(signed_in));
    EXPECT_FALSE(is_youtube_request(yt_json(R"({"kind":"platform","platform":"twitch"})")));
    EXPECT_FALSE(is_youtube_request(yt_json(R"({"kind":"custom","platform":"youtube"})")));
    EXPECT_FALSE(is_youtube_request(yt_json(R"("youtube")")));
}

TEST(YouTubeGoLive, ASignedInDestinationGetsItsBroadcastSetUpThenStarted) {
    Work work;
    const YouTubeSteps steps = work.steps();
    YouTubeStart start(steps, {"yt1", "yt2"});
    EXPECT_EQ(start.before("yt1", signed_in), std::nullopt);
    EXPECT_EQ(start.prepared("yt1", signed_in, "k1"), std::nullopt);
    json::Value result = yt_json(R"({"ok":true})");
    start.started("yt1", result, true);
    EXPECT_EQ(work.calls, (std::vector<std::string>{"own_stream yt1 [yt2]", "set_up yt1 \"unlisted\"",
                                                    "start yt1 follow"}));
    EXPECT_EQ(json::to_compact_text(result),
              R"({"ok":true,"youtube":{"broadcast_id":"b1","reused":false}})");
}

TEST(YouTubeGoLive, APastedKeyIsCheckedAndWatchedWithoutABroadcast) {
    Work work;
    const YouTubeSteps steps = work.steps();
    YouTubeStart start(steps, {"yt1", "yt2"});
    EXPECT_EQ(start.before("yt2", own_key), std::nullopt);
    EXPECT_EQ(start.prepared("yt2", own_key, "k2"), std::nullopt);
    json::Value result = yt_json(R"({"ok":true})");
    start.started("yt2", result, false);
    EXPECT_EQ(work.calls, (std::vector<std::string>{"key_shared yt2 k2 [yt1,yt2]",
                                                    "register yt2 k2 keep", "watch yt2"}));
    EXPECT_EQ(json::to_compact_text(result), R"({"ok":true})");
}

struct Refusal {
    const char* name;
    json::Value request;
    void (*set)(Work&);
    std::string error;
    std::vector<std::string> calls;  // after the refusal, and a failed start that follows it
};

TEST(YouTubeGoLive, ARefusedDestinationLeavesNothingSetUp) {
    const std::vector<Refusal> cases = {
        {"a shared key that can't be given a stream", signed_in,
         [](Work& w) { w.own_stream = std::unexpected("sign in first"); }, "sign in first",
         {"own_stream yt1 [yt2]"}},
        {"a set-up YouTube refused", signed_in,
         [](Work& w) { w.broadcast = std::unexpected("quota"); }, "quota",
         {"own_stream yt1 [yt2]", "set_up yt1 \"unlisted\"", "end yt1"}},
        {"a pasted key another destination sends with", own_key,
         [](Work& w) { w.shared_key = "same key"; }, "same key",
         {"key_shared yt2 k [yt1,yt2]"}},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        Work work;
        c.set(work);
        const YouTubeSteps steps = work.steps();
        YouTubeStart start(steps, {"yt1", "yt2"});
        const std::string id = destination_identifier(c.request);
        std::optional<std::string> refused = start.before(id, c.request);
        if (!refused) {
            refused = start.prepared(id, c.request, "k");
        }
        EXPECT_EQ(refused, c.error);
        start.failed(id);  // nothing more is ended
        EXPECT_EQ(work.calls, c.calls);
    }
}

TEST(YouTubeGoLive, AStartThatFailsAfterItsSetUpEndsWhatWasSetUp) {
    Work work;
    work.broadcast = std::nullopt;  // not signed in: nothing to set up, nothing to end
    const YouTubeSteps steps = work.steps();
    YouTubeStart start(steps, {"yt1", "yt2"});
    ASSERT_EQ(start.prepared("yt1", signed_in, "k1"), std::nullopt);
    ASSERT_EQ(start.prepared("yt2", own_key, "k2"), std::nullopt);
    start.failed("yt1");
    start.failed("yt2");
    EXPECT_EQ(work.calls, (std::vector<std::string>{"set_up yt1 \"unlisted\"",
                                                    "key_shared yt2 k2 [yt1,yt2]",
                                                    "register yt2 k2 keep", "end yt2"}));
}

TEST(YouTubeGoLive, AStopReleasesWhatIsNoLongerLiveAndNamesTheLiveOne) {
    Work work;
    const YouTubeSteps steps = work.steps();
    youtube_after_stop(steps, {"yt2", "yt3"});
    youtube_after_stop(steps, {});
    youtube_live_now(steps, {});
    youtube_live_now(steps, {"yt3"});
    EXPECT_EQ(work.calls, (std::vector<std::string>{"release [yt2,yt3]", "live yt2", "release []",
                                                    "live none", "live yt3"}));
}

TEST(YouTubeGoLive, EmptyStepsAreSkipped) {
    const YouTubeSteps none;
    YouTubeStart start(none, {"yt1"});
    EXPECT_EQ(start.before("yt1", signed_in), std::nullopt);
    EXPECT_EQ(start.prepared("yt2", own_key, "k"), std::nullopt);
    json::Value result = yt_json(R"({"ok":true})");
    start.started("yt2", result, true);
    start.failed("yt1");
    youtube_after_stop(none, {});
    EXPECT_EQ(json::to_compact_text(result), R"({"ok":true})");
}

}  // namespace
}  // namespace tandra::live
