#pragma once
// The YouTube streams ("liveStreams") destinations send to: finding or making a reusable stream
// named by the studio's numbering, reading its ingest address and key, and finding the broadcast
// YouTube runs for a stream fed with the user's own key. Quota units are reported (1 a read,
// 50 an insert).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "chat/youtube/youtube_broadcasts.h"
#include "chat/youtube/youtube_client.h"

namespace tandra::chat {

struct Ingestion {
    std::string address;      // RTMPS with its port when YouTube offers it
    std::string stream_name;  // the stream key, never empty
    friend bool operator==(const Ingestion&, const Ingestion&) = default;
};

struct YouTubeStream {
    std::string id;
    std::string title;
    Ingestion ingestion;
    uint32_t units = 0;
    bool created = false;
};

std::string youtube_stream_name(uint32_t number);
std::optional<Ingestion> read_ingestion(const json::Value& stream);

std::expected<YouTubeStream, std::string> ensure_stream(YouTubeClient& client,
                                                        const std::vector<std::string>& taken_ids,
                                                        const std::vector<std::string>& taken_keys);

// The broadcasts already found for the other own-key destinations.
using ExclusionSource = std::function<std::vector<std::string>(const std::string& destination)>;

struct OwnKeyResult {
    std::variant<std::monostate, BroadcastRef, std::string> found;  // nothing, found, error
    uint32_t units = 0;
};

OwnKeyResult find_own_key_broadcast(YouTubeClient& client, const std::string& stream_key,
                                    const std::string& destination, const ExclusionSource& excluded,
                                    const std::atomic<bool>& cancel,
                                    std::chrono::milliseconds first_interval,
                                    std::chrono::milliseconds longest_interval,
                                    std::chrono::milliseconds give_up,
                                    const WaitClock& clock = real_wait_clock());

}  // namespace tandra::chat
