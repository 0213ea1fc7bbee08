#include "chat/poll_worker_handle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tandra::chat {
namespace {

using namespace std::chrono_literals;

bool has_count(const ChatBus& bus, std::string_view key) {
    for (const auto& [platform, count] : bus.viewer_counts_snapshot()) {
        if (platform == key) {
            return true;
        }
    }
    return false;
}

// Waits for the worker's first change, with a bound only a hang reaches.
void wait_for_change(const ChatBus& bus, uint64_t after) {
    const auto give_up = std::chrono::steady_clock::now() + 30s;
    while (bus.sequence() <= after && std::chrono::steady_clock::now() < give_up) {
        bus.wait_for_changes(after, 100ms);
    }
    ASSERT_GT(bus.sequence(), after);
}

TEST(PollWorkerHandle, StopEndsTheWorkerThenClearsItsViewerCount) {
    auto bus = std::make_shared<ChatBus>();
    bus->set_viewer_count(ChatPlatform::rumble, 3);  // another platform's count stays
    std::weak_ptr<void> requests_seen;
    auto requests = std::make_shared<int>(0);
    requests_seen = requests;
    {
        PollWorkerHandle handle(
            "tandra-chat-youtube", ChatPlatform::youtube, bus,
            [bus](const std::atomic<bool>& stop) {
                bus->set_viewer_count(ChatPlatform::youtube, 12);
                bus->set_connection_state(ChatPlatform::youtube, connections::Live{});
                while (!stop.load()) {
                    std::this_thread::sleep_for(5ms);
                }
                bus->set_viewer_count(ChatPlatform::youtube, 13);  // just before ending
            },
            std::move(requests));
        wait_for_change(*bus, 0);
        EXPECT_TRUE(has_count(*bus, "youtube"));
        handle.stop();
        EXPECT_FALSE(has_count(*bus, "youtube"));
        EXPECT_TRUE(requests_seen.expired());
        handle.stop();  // neither waits nor fails
    }
    EXPECT_TRUE(has_count(*bus, "rumble"));
}

TEST(PollWorkerHandle, AFailedWorkerStopsQuietly) {
    auto bus = std::make_shared<ChatBus>();
    {
        PollWorkerHandle handle(
            "tandra-chat-rumble", ChatPlatform::rumble, bus, [bus](const std::atomic<bool>&) {
                bus->set_viewer_count(ChatPlatform::rumble, 5);
                bus->set_connection_state(ChatPlatform::rumble, connections::Live{});
                throw std::runtime_error("poll failed");
            });
        wait_for_change(*bus, 0);
    }  // released: stops
    EXPECT_FALSE(has_count(*bus, "rumble"));
}

}  // namespace
}  // namespace tandra::chat
