#include "paced_program.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avutil.h>
}

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "output/errors/output_error.h"
#include "test_peers.h"

namespace tandra::output::stream::test {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t fps = 30;
constexpr int64_t sound_frame = 1024;  // AAC samples a packet
constexpr int64_t sample_rate = 48000;
constexpr int64_t gop = 30;
constexpr int64_t key_shares = 3;

// The picture with a filler-data unit (type 12) after its own units, in the same form as them
// (start codes or 4-byte lengths), making it `size` bytes; unchanged when it is that big already.
std::unique_ptr<AVPacket, PacketFree> padded(const AVPacket& picture, size_t size) {
    std::unique_ptr<AVPacket, PacketFree> out(av_packet_alloc());
    const size_t own = static_cast<size_t>(picture.size);
    const size_t prefix = 4;
    if (size < own + prefix + 2) {
        av_packet_ref(out.get(), &picture);
        return out;
    }
    av_new_packet(out.get(), static_cast<int>(size));
    av_packet_copy_props(out.get(), &picture);
    uint8_t* data = out->data;
    std::memcpy(data, picture.data, own);
    uint8_t* unit = data + own;
    const bool annex_b = own >= 4 && picture.data[0] == 0 && picture.data[1] == 0 &&
                         (picture.data[2] == 1 || (picture.data[2] == 0 && picture.data[3] == 1));
    const size_t body = size - own - prefix;  // the unit's header byte, its 0xFF bytes, 0x80
    if (annex_b) {
        unit[0] = 0;
        unit[1] = 0;
        unit[2] = 0;
        unit[3] = 1;
    } else {
        unit[0] = static_cast<uint8_t>(body >> 24);
        unit[1] = static_cast<uint8_t>(body >> 16);
        unit[2] = static_cast<uint8_t>(body >> 8);
        unit[3] = static_cast<uint8_t>(body);
    }
    unit[prefix] = 12;
    std::memset(unit + prefix + 1, 0xFF, body - 2);
    unit[prefix + body - 1] = 0x80;
    return out;
}

}  // namespace

PacedProgram::PacedProgram(const TestProgram& program, uint64_t video_bits_per_second)
    : program_(program), video_bits_per_second_(video_bits_per_second) {
    const double share = static_cast<double>(video_bits_per_second) / 8 * gop / fps /
                         static_cast<double>(gop - 1 + key_shares);
    for (const TestPacket& p : program.packets) {
        if (p.slot == 0) {
            const bool key = (p.packet->flags & AV_PKT_FLAG_KEY) != 0;
            const auto size = static_cast<size_t>(share * (key ? key_shares : 1));
            pictures_.push_back(TestPacket{padded(*p.packet, size), 0, p.time_base});
        } else if (p.packet->pts != AV_NOPTS_VALUE && p.packet->pts >= 0) {
            std::unique_ptr<AVPacket, PacketFree> copy(av_packet_alloc());
            av_packet_ref(copy.get(), p.packet.get());
            sounds_.push_back(TestPacket{std::move(copy), p.slot, p.time_base});
        }
    }
}

PacedProgram::~PacedProgram() {
    finish();
}

std::vector<StreamParameters> PacedProgram::streams() const {
    std::vector<StreamParameters> streams = copy_streams(program_);
    if (!streams.empty()) {
        streams[0].codec->bit_rate = static_cast<int64_t>(video_bits_per_second_);
    }
    return streams;
}

void PacedProgram::start(output::PacketSender sender) {
    sender_ = std::move(sender);
    thread_ = std::thread([this] { run(); });
}

void PacedProgram::finish() {
    stop_.store(true);
    if (thread_.joinable()) {
        thread_.join();
    }
    sender_.close();
}

void PacedProgram::run() {
    if (pictures_.empty() || sounds_.empty()) {
        return;
    }
    const auto start = Clock::now();
    int64_t picture = 0;
    int64_t sound = 0;
    while (!stop_.load()) {
        // Pictures every 1/30 s, sound every 1024 samples: whichever is due first goes next.
        const bool video = picture * sample_rate <= sound * sound_frame * fps;
        const TestPacket& from = video ? pictures_[static_cast<size_t>(picture) % pictures_.size()]
                                       : sounds_[static_cast<size_t>(sound) % sounds_.size()];
        const int64_t at = video ? picture : sound * sound_frame;
        const int64_t ticks = video ? fps : sample_rate;
        std::this_thread::sleep_until(start + std::chrono::microseconds(at * 1'000'000 / ticks));
        output::EncodedPacket packet;
        packet.packet.reset(av_packet_clone(from.packet.get()));
        packet.slot = from.slot;
        packet.time_base = {1, static_cast<int32_t>(ticks)};
        packet.packet->pts = at;
        packet.packet->dts = at;
        packet.packet->duration = video ? 1 : sound_frame;
        if (!sender_.try_send(std::move(packet))) {
            // Refused: not sent, and not counted as sent.
        } else if (video) {
            frames_.fetch_add(1);
        } else {
            sound_.fetch_add(1);
        }
        if (video) {
            ++picture;
        } else {
            ++sound;
        }
        seconds_.store(std::min(static_cast<double>(picture) / fps,
                                static_cast<double>(sound * sound_frame) / sample_rate));
    }
}

StreamPushJob paced_push_job(const PacedProgram& program, output::PacketReceiver packets,
                             std::string address) {
    StreamPushJob job;
    job.packets = std::move(packets);
    job.address = std::move(address);
    job.label = stream_destination_label(job.address);
    job.rtmp_family = true;
    job.streams = program.streams();
    return job;
}

bool start_once_connected(PacedProgram& program, const std::atomic<bool>& connected,
                          output::PacketSender sender) {
    const auto until = Clock::now() + long_bound;
    while (!connected.load() && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!connected.load()) {
        return false;
    }
    program.start(std::move(sender));
    return true;
}

}  // namespace tandra::output::stream::test
