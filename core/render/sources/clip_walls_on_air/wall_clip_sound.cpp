#include "render/sources/clip_walls_on_air/wall_clip_sound.h"

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "media/capture/sound_decoding.h"
#include "media/open/media_input.h"
#include "render/sources/clip_walls/wall_sound.h"
#include "render/sources/clip_walls/wall_sound_player.h"

namespace tandra::render {

std::vector<float> decode_wall_clip_sound(const std::string& path) {
    auto media = open_media_input(path);
    if (!media) {
        return {};
    }
    AVFormatContext& input = (*media)->input();
    std::unique_ptr<SoundDecoding> sound = open_sound_decoding(input);
    if (!sound) {
        return {};
    }
    constexpr size_t most =
        size_t{clip_walls::max_wall_sound_seconds} * clip_walls::wall_sound_rate * 2;
    std::vector<float> samples;
    AVPacket* packet = av_packet_alloc();
    while (samples.size() < most && av_read_frame(&input, packet) >= 0) {
        if (packet->stream_index == sound->stream()) {
            for (const std::vector<float>& block : sound->decode(*packet)) {
                samples.insert(samples.end(), block.begin(), block.end());
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (samples.size() > most) {
        samples.resize(most);
    }
    return samples;
}

}  // namespace tandra::render
