#pragma once
// What one push destination is run with: its packet channel, its shared status and flags, its
// times, its address and label, its network-card choice and its streams; and the counters that
// outlast one run.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "media/slots/cancel_flag.h"
#include "output/engine/outputs/sink_status.h"
#include "output/sink/packet/packet_channel.h"
#include "output/stream/card/network_cards.h"
#include "output/stream/card/network_choice.h"
#include "output/stream/card/stream_card.h"
#include "output/stream/connection/stream_connection.h"

namespace tandra::output::stream {

struct StreamPushJob {
    PacketReceiver packets;
    std::shared_ptr<SinkStatusCell> status = std::make_shared<SinkStatusCell>();
    CancelFlag stop = cancel_flag_new();
    // Set by anyone to make the push drop its connection and connect again; the push takes it.
    CancelFlag reconnect_request = cancel_flag_new();
    std::chrono::nanoseconds start_delay{0};  // the destination's stream delay
    std::chrono::nanoseconds reconnect_window{std::chrono::seconds(60)};
    std::chrono::nanoseconds attempt_timeout{std::chrono::seconds(15)};
    std::string address;  // the whole address, stream key and all
    std::string label;    // scheme and server only: the address as every line shows it
    std::optional<NetworkChoice> card_choice;  // none: the studio-wide choice
    bool secure = false;                       // "rtmps://"
    bool rtmp_family = false;                  // "rtmp://" or "rtmps://"
    bool raw_flv = false;                      // written by `raw_writer` instead of the muxer
    std::function<std::unique_ptr<RawFlvWriter>()> raw_writer;
    std::vector<StreamParameters> streams;  // in output-stream order, video first
    // Set at every connection made.
    std::shared_ptr<std::atomic<bool>> connected = std::make_shared<std::atomic<bool>>(false);
    // Raised when a new connection needs a key picture; the encode takes it back.
    std::shared_ptr<std::atomic<uint8_t>> keyframe_request =
        std::make_shared<std::atomic<uint8_t>>(0);
    // The encoder's key-picture interval: a gate still shut twice this long after connecting is
    // warned of.
    std::chrono::nanoseconds keyframe_interval{std::chrono::seconds(2)};
    // Further options of the connection's opening (a test's certificate authority).
    std::vector<std::pair<std::string, std::string>> extra_options;
    CardLister card_lister;  // empty: the system's list
};

// Counters of the push's thread that outlast one run.
struct StreamPushCounters {
    uint32_t attempt = 0;  // attempts since the last connection made
    CardResolutionState card;
    uint64_t left_behind = 0;  // attempts abandoned on their connect thread
};

}  // namespace tandra::output::stream
