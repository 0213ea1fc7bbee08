#pragma once
// The YouTube destination tests' world: Google and YouTube as the local HTTPS stand-in, the
// credential slots over a memory store, a clock that moves on when slept, the diagnostic lines
// kept, and open chats that are only their client (no threads).

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

#include "chat/chat_bus.h"
#include "chat/web/sign_in_page.h"
#include "chat/youtube/tests/youtube_stand_in.h"
#include "chat/youtube/live/youtube_live.h"
#include "secrets/credential_slots.h"
#include "secrets/memory_secret_store.h"
#include "testing/poll_until.h"

namespace tandra::chat::testing {

// Sleeping moves it on at once and the spans slept are kept; while held, a sleep lasts until its
// cancel flag is raised instead.
struct FakeClock {
    std::mutex lock;
    std::chrono::steady_clock::time_point now{};
    std::vector<std::chrono::milliseconds> slept;
    std::atomic<bool> hold{false};
    std::atomic<int> held_sleeps{0};
    WaitClock clock() {
        return {[this] {
                    std::lock_guard guard(lock);
                    return now;
                },
                [this](std::chrono::milliseconds span, const std::atomic<bool>& cancel) {
                    if (hold.load()) {
                        held_sleeps.fetch_add(1);
                        EXPECT_TRUE(poll_until([&] { return cancel.load(); }));
                        return;
                    }
                    std::lock_guard guard(lock);
                    now += span;
                    slept.push_back(span);
                }};
    }
};

inline std::string stream_item(const std::string& id, const std::string& title, const std::string& key) {
    return R"({"id":")" + id + R"(","snippet":{"title":")" + title +
           R"("},"cdn":{"ingestionInfo":{"streamName":")" + key +
           R"(","rtmpsIngestionAddress":"rtmps://a.rtmps.youtube.com/live2"}},"contentDetails":{"isReusable":true}})";
}
inline std::string broadcast_item(const std::string& id, const std::string& stream, const std::string& status,
                                  const std::string& title = "") {
    return R"({"id":")" + id + R"(","snippet":{"title":")" + title + R"(","liveChatId":"chat-)" + id +
           R"("},"contentDetails":{"boundStreamId":")" + stream + R"("},"status":{"lifeCycleStatus":")" +
           status + R"(","privacyStatus":"public"}})";
}
inline std::string items(const std::vector<std::string>& list) {
    std::string text = "{\"items\":[";
    for (size_t i = 0; i < list.size(); ++i) {
        text += (i ? "," : "") + list[i];
    }
    return text + "]}";
}

inline const std::string streams_list =
    "GET /youtube/v3/liveStreams?part=id,snippet,cdn,contentDetails&mine=true&maxResults=50";
inline const std::string stream_insert = "POST /youtube/v3/liveStreams?part=id,snippet,cdn,contentDetails";
inline const std::string channel_read = "GET /youtube/v3/channels?part=snippet&mine=true";
inline const std::string active_list =
    "GET /youtube/v3/liveBroadcasts?part=id,snippet,contentDetails,status&broadcastStatus=active&"
    "broadcastType=all&maxResults=50";
inline const std::string upcoming_list =
    "GET /youtube/v3/liveBroadcasts?part=id,snippet,contentDetails,status&broadcastStatus=upcoming&"
    "broadcastType=all&maxResults=50";
inline const std::string broadcast_insert =
    "POST /youtube/v3/liveBroadcasts?part=id,snippet,status,contentDetails";
inline std::string status_read(const std::string& id) {
    return "GET /youtube/v3/liveBroadcasts?part=id,status&id=" + id;
}
inline std::string broadcast_delete(const std::string& id) {
    return "DELETE /youtube/v3/liveBroadcasts?id=" + id;
}

class YouTubeLiveTest : public YouTubeStandIn {
  protected:
    void SetUp() override {
        YouTubeStandIn::SetUp();
        YouTubeLiveSetup setup;
        setup.slots = &slots_;
        setup.endpoints = endpoints();
        setup.app = {"id-1", "secret-1"};
        setup.open_browser = [this](const std::string& address) { return browse(address); };
        setup.chats = chats_;
        setup.bus = [this] { return bus_; };
        setup.stream_info = [this](bool keep) {
            GoLiveStreamInfo info = info_;
            info.not_sent = info.not_sent || keep;
            return info;
        };
        setup.clock = clock_.clock();
        setup.now_ms = [] { return int64_t{1'700'000'000'000}; };
        setup.sign_in_limit = std::chrono::seconds(60);
        setup.log = [this](const std::string& line) {
            std::lock_guard guard(lines_lock_);
            lines_.push_back(line);
        };
        live_ = YouTubeLive::make(std::move(setup));
    }
    void TearDown() override {
        EXPECT_TRUE(live_->close(std::chrono::seconds(30)));
        if (browser_.joinable()) {
            browser_.join();
        }
    }

    // The consent page answering at once: the browser follows the redirect with a code.
    std::expected<void, std::string> browse(const std::string& address) {
        std::string redirect;
        std::string state;
        for (const auto& [key, value] : split_query(std::string_view(address).substr(address.find('?') + 1))) {
            if (key == "redirect_uri") redirect = value;
            if (key == "state") state = value;
        }
        if (cancel_in_browser_) {
            live_->cancel_sign_in();
        }
        browser_ = std::thread([redirect, state, canceled = cancel_in_browser_] {
            const std::string command = "/usr/bin/curl -s -g -o /dev/null --max-time 20 '" + redirect +
                                        "/?state=" + state + "&code=the-code'";
            const int code = std::system(command.c_str());
            if (!canceled) {  // a canceled wait may close before the browser arrives
                EXPECT_EQ(code, 0) << "curl is missing";
            }
        });
        return {};
    }

    // An open chat of the destination: only its client, no threads.
    std::shared_ptr<YouTubeClient> open_chat(const std::string& destination) {
        auto chat = std::make_unique<YouTubeChatHandle>();
        chat->client = client();
        chat->live = std::make_shared<std::atomic<bool>>(false);
        chat->bus = bus_;
        auto shared = chat->client;
        chats_->put(destination, std::move(chat));
        return shared;
    }
    void sign_in_slots(const std::string& destination, const std::string& channel = "") {
        slots_.write(destination, "youtube-access", "a-" + destination);
        slots_.write(destination, "youtube-refresh", "r-" + destination);
        if (!channel.empty()) {
            slots_.write(destination, "youtube-channel", channel);
        }
    }
    std::vector<std::string> lines() {
        std::lock_guard guard(lines_lock_);
        return lines_;
    }
    ::testing::AssertionResult logged(const std::string& line) {
        if (poll_until([&] {
                const auto now = lines();
                return std::ranges::find(now, line) != now.end();
            })) {
            return ::testing::AssertionSuccess();
        }
        auto failure = ::testing::AssertionFailure() << "lines:";
        for (const std::string& one : lines()) {
            failure << "\n  " << one;
        }
        return failure;
    }
    bool requested(const std::string& request) {
        const auto now = seen();
        return std::ranges::find(now, request) != now.end();
    }
    std::vector<ChatEvent> notices() { return bus_->history_snapshot().events; }

    MemorySecretStore store_;
    CredentialSlots slots_{store_};
    std::shared_ptr<YouTubeChatMap> chats_ = std::make_shared<YouTubeChatMap>();
    std::shared_ptr<ChatBus> bus_ = std::make_shared<ChatBus>();
    FakeClock clock_;
    GoLiveStreamInfo info_;
    bool cancel_in_browser_ = false;
    std::thread browser_;
    std::mutex lines_lock_;
    std::vector<std::string> lines_;
    std::shared_ptr<YouTubeLive> live_;
};

}  // namespace tandra::chat::testing
