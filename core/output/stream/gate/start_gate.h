#pragma once
// Every new push connection must begin with a decodable picture. The gate lets no video (stream
// slot 0, H.264) through until an IDR picture comes, holds the sound that comes meanwhile (the
// last 5 s of it) and on the IDR releases the held sound not older than the picture; after that
// it passes everything but sound older than that first picture. One gate per connection, emptied
// whenever the connection goes.
//
// `Packet` is the push's packet record: a movable owner with `packet` (a pointer-like owner of an
// AVPacket, freed when the record ends), `slot` (0 video, others sound) and `time_base` (`num`,
// `den`).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

struct AVPacket;

namespace tandra::output::stream {

// The packet's time in seconds: its presentation time, else its decoding time, else 0, in its
// time base (a denominator below 2 counts as 1).
double gate_packet_seconds(const AVPacket* packet, int32_t num, int32_t den);

// A key-flagged packet with more than 2 bytes of data that holds an IDR NAL unit (type 5), in
// Annex B or length-prefixed form.
bool starts_with_idr(const AVPacket* packet);

// The NAL scan alone: Annex B when the data begins with a start code, else 4-byte lengths.
bool holds_idr_nal(const uint8_t* data, size_t size);

inline constexpr double gate_audio_hold_seconds = 5.0;
inline constexpr double gate_margin_seconds = 1e-9;

template <typename Packet>
class StartGate {
  public:
    bool started() const { return started_; }
    double key_time() const { return key_time_; }
    size_t held() const { return queue_.size(); }

    // Takes the packet: into `output` (to write, in order), into the held queue, or dropped (freed
    // with its slot put on `dropped`); may move or drop held packets too.
    void gate_packet(Packet packet, std::vector<Packet>& output, std::vector<uint64_t>& dropped) {
        const bool video = packet.slot == 0;
        if (started_) {
            if (video || seconds(packet) > key_time_ - gate_margin_seconds) {
                output.push_back(std::move(packet));
            } else {
                dropped.push_back(packet.slot);
            }
            return;
        }
        if (video) {
            if (!starts_with_idr(packet.packet.get())) {
                dropped.push_back(packet.slot);
                return;
            }
            started_ = true;
            key_time_ = seconds(packet);
            output.push_back(std::move(packet));
            for (Packet& held : queue_) {
                if (seconds(held) > key_time_ - gate_margin_seconds) {
                    output.push_back(std::move(held));
                } else {
                    dropped.push_back(held.slot);
                }
            }
            queue_.clear();
            return;
        }
        const double newest = seconds(packet);
        queue_.push_back(std::move(packet));
        while (!queue_.empty() && newest - seconds(queue_.front()) > gate_audio_hold_seconds) {
            dropped.push_back(queue_.front().slot);
            queue_.pop_front();
        }
    }

    // Frees every held packet and closes the gate again.
    void empty() {
        queue_.clear();
        started_ = false;
        key_time_ = 0.0;
    }

  private:
    static double seconds(const Packet& p) {
        return gate_packet_seconds(p.packet.get(), p.time_base.num, p.time_base.den);
    }

    bool started_ = false;
    double key_time_ = 0.0;
    std::deque<Packet> queue_;
};

}  // namespace tandra::output::stream
