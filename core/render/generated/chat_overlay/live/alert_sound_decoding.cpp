#include "render/generated/chat_overlay/live/alert_sound_decoding.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

#include <memory>
#include <vector>

#include "media/capture/sound_decoding.h"
#include "media/open/media_input.h"

namespace tandra::chat_overlay {

std::expected<AlertSamples, std::string> decode_alert_sound(const std::string& path, bool, bool) {
    auto opened = open_media_input(path);
    if (!opened) {
        return std::unexpected(open_failure_text(opened.error()));
    }
    std::unique_ptr<SoundDecoding> sound = open_sound_decoding((*opened)->input());
    if (!sound) {
        return std::unexpected(std::string("the file holds no sound that can be played"));
    }
    const size_t most = size_t{alert_sound_max_seconds} * alert_sound_rate * 2;
    auto samples = std::make_shared<std::vector<float>>();
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(),
                                                          [](AVPacket* p) { av_packet_free(&p); });
    if (!packet) {
        return std::unexpected(std::string("out of memory"));
    }
    while (samples->size() < most && av_read_frame(&(*opened)->input(), packet.get()) >= 0) {
        if (packet->stream_index == sound->stream()) {
            for (const std::vector<float>& block : sound->decode(*packet)) {
                samples->insert(samples->end(), block.begin(), block.end());
            }
        }
        av_packet_unref(packet.get());
    }
    samples->resize(std::min(samples->size(), most) / 2 * 2);  // whole stereo frames
    if (samples->empty()) {
        return std::unexpected(std::string("the file's sound could not be decoded"));
    }
    return samples;
}

}  // namespace tandra::chat_overlay
