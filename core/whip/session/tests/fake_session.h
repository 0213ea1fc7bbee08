#pragma once
// A WebRTC session and a socket for the session loop's tests, on a hand-driven clock: the
// session says what the test queued and otherwise asks for the time again 5 ms on; the socket
// hands over the datagrams the test queued and otherwise lets the clock run for the whole wait
// and times out. A hook sees every time the loop gives the session, so a test can script what
// happens when.

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/clock.h"
#include "whip/session/media_session.h"
#include "whip/session/whip_session.h"

namespace tandra::whip::test {

struct WrittenFrame {
    MediaTarget target;
    uint8_t payload_type = 0;
    Instant wall_time{};
    uint64_t media_time = 0;
    uint32_t clock_rate = 0;
    bool keyframe = false;
    std::vector<uint8_t> bytes;
};

struct FakeRecord {
    std::deque<Result<SessionOutput>> outputs;
    std::vector<WrittenFrame> written;
    std::vector<std::vector<uint8_t>> received;
    std::vector<SocketAddress> received_local;
    std::vector<uint64_t> estimate_resets;
    size_t timeouts = 0;
    bool dead = false;
    std::set<std::pair<bool, size_t>> writers;  // (audio, section)
    std::optional<std::string> write_error;
    std::optional<std::string> input_error;
    // Called with each time the loop gives the session (a time-out or a datagram).
    std::function<void(FakeRecord&, Instant)> on_time;

    // Datagrams to the socket.
    std::deque<std::vector<uint8_t>> incoming;
    std::optional<std::string> receive_error;
    std::vector<std::vector<uint8_t>> sent;

    void event(SessionEvent value) { outputs.emplace_back(SessionOutput{std::move(value)}); }
};

class FakeMedia final : public MediaSession {
  public:
    FakeMedia(std::shared_ptr<FakeRecord> record, const ManualClock& clock)
        : record_(std::move(record)), clock_(clock) {}
    Result<SessionOutput> poll_output() override {
        if (!record_->outputs.empty()) {
            Result<SessionOutput> next = std::move(record_->outputs.front());
            record_->outputs.pop_front();
            return next;
        }
        return SessionOutput{
            NextTimeout{Instant(clock_.monotonic_ns()) + std::chrono::milliseconds(5)}};
    }
    Result<void> handle_timeout(Instant now) override {
        ++record_->timeouts;
        return fed(now);
    }
    bool reads_as_packet(std::span<const uint8_t> bytes) const override {
        return !bytes.empty() && bytes[0] != 0xFF;
    }
    Result<void> handle_receive(const SocketAddress&, const SocketAddress& local,
                                std::span<const uint8_t> bytes, Instant now) override {
        record_->received.emplace_back(bytes.begin(), bytes.end());
        record_->received_local.push_back(local);
        return fed(now);
    }
    bool is_dead() const override { return record_->dead; }
    bool has_writer(const MediaTarget& target) const override {
        return record_->writers.contains({target.audio, target.section});
    }
    Result<void> write(const MediaFrame& frame, Instant) override {
        if (record_->write_error) {
            return fail(*record_->write_error);
        }
        record_->written.push_back({frame.target,
                                    frame.payload_type,
                                    frame.wall_time,
                                    frame.media_time,
                                    frame.clock_rate,
                                    frame.keyframe,
                                    {frame.bytes.begin(), frame.bytes.end()}});
        return {};
    }
    void reset_estimate(uint64_t kbps) override { record_->estimate_resets.push_back(kbps); }

  private:
    Result<void> fed(Instant now) {
        if (record_->on_time) {
            record_->on_time(*record_, now);
        }
        if (record_->input_error) {
            return fail(*record_->input_error);
        }
        return {};
    }
    std::shared_ptr<FakeRecord> record_;
    const ManualClock& clock_;
};

inline SocketAddress local_address() {
    return SocketAddress::ipv4({127, 0, 0, 1}, 40000);
}
inline SocketAddress server_address() {
    return SocketAddress::ipv4({127, 0, 0, 1}, 8443);
}

class FakeSocket final : public SessionSocket {
  public:
    FakeSocket(std::shared_ptr<FakeRecord> record, ManualClock& clock)
        : record_(std::move(record)), clock_(clock) {}
    bool send_to(const SocketAddress&, std::span<const uint8_t> bytes) override {
        record_->sent.emplace_back(bytes.begin(), bytes.end());
        return true;
    }
    std::expected<Received, ReceiveError> receive(std::span<uint8_t> buffer,
                                                  std::chrono::microseconds timeout) override {
        if (record_->receive_error) {
            return std::unexpected(ReceiveError{ReceiveFailure::other, *record_->receive_error});
        }
        if (!record_->incoming.empty()) {
            std::vector<uint8_t> datagram = std::move(record_->incoming.front());
            record_->incoming.pop_front();
            std::copy(datagram.begin(), datagram.end(), buffer.begin());
            return Received{datagram.size(), server_address()};
        }
        clock_.advance(timeout);
        return std::unexpected(ReceiveError{ReceiveFailure::timed_out, {}});
    }
    SocketAddress local_address() const override { return test::local_address(); }

  private:
    std::shared_ptr<FakeRecord> record_;
    ManualClock& clock_;
};

// A session of `layers` video sections (all H.264 on payload type 96, with writers) and an audio
// section on 111.
inline WhipSession fake_session(std::shared_ptr<FakeRecord> record, ManualClock& clock,
                                size_t layers, bool audio = true) {
    WhipSession session;
    session.media = std::make_unique<FakeMedia>(record, clock);
    session.socket = std::make_unique<FakeSocket>(record, clock);
    for (size_t i = 0; i < layers; ++i) {
        WhipSection section;
        section.h264_accepted = true;
        section.payload_type = 96;
        session.sections.push_back(section);
        session.layer_rates.push_back(1000);
        record->writers.insert({false, i});
    }
    if (audio) {
        session.audio = true;
        session.audio_payload_type = 111;
        session.audio_writer_usable = true;
        record->writers.insert({true, 0});
    }
    return session;
}

}  // namespace tandra::whip::test
