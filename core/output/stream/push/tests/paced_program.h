#pragma once
// A live program for a push without an encoder in the way: the test program's pictures, padded
// with H.264 filler data to the bit rate wanted (a key picture three shares of its second, every
// other picture one), and its sound, repeated in one unbroken time line and handed to a push's
// channel in real time from a thread of its own. Made once, so the machine's load slows only the
// push it is meant to measure.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "output/sink/packet/packet_channel.h"
#include "output/stream/push/stream_push_job.h"
#include "test_program.h"

namespace tandra::output::stream::test {

class PacedProgram {
  public:
    PacedProgram(const TestProgram& program, uint64_t video_bits_per_second);
    ~PacedProgram();
    PacedProgram(const PacedProgram&) = delete;
    PacedProgram& operator=(const PacedProgram&) = delete;

    // The streams as a push is given them, the video's bit rate the padded one.
    std::vector<StreamParameters> streams() const;
    // Starts sending, from a key picture at time 0; a packet the channel refuses is not sent.
    void start(output::PacketSender sender);
    // Stops sending and ends the channel: the push writes what waits and ends.
    void finish();

    uint64_t frames_sent() const { return frames_.load(); }
    uint64_t sound_sent() const { return sound_.load(); }
    // The time line sent so far, in seconds: as far as both pictures and sound have reached.
    double seconds_sent() const { return seconds_.load(); }

  private:
    void run();

    const TestProgram& program_;
    uint64_t video_bits_per_second_;
    std::vector<TestPacket> pictures_;
    std::vector<TestPacket> sounds_;
    output::PacketSender sender_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> frames_{0};
    std::atomic<uint64_t> sound_{0};
    std::atomic<double> seconds_{0};
    std::thread thread_;
};

// A push job to the RTMP `address` with the program's streams, fed from `packets`.
StreamPushJob paced_push_job(const PacedProgram& program, output::PacketReceiver packets,
                             std::string address);

// Waits for the push to connect (at most the long bound), then starts the program into `sender`;
// false when the push never connected. Fed from the connection on, every picture is the server's
// or counted as dropped.
bool start_once_connected(PacedProgram& program, const std::atomic<bool>& connected,
                          output::PacketSender sender);

}  // namespace tandra::output::stream::test
