#include "output/flv/flv_stream_header.h"

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavutil/error.h>
}

#include <bit>
#include <string_view>

#include "output/h264/avc_config.h"

namespace tandra::output::flv {

namespace {

void put_u16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void put_name(Bytes& out, std::string_view name) {
    put_u16(out, static_cast<uint32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}

void put_string(Bytes& out, std::string_view text) {
    out.push_back(0x02);
    put_name(out, text);
}

void put_number(Bytes& out, std::string_view name, double value) {
    put_name(out, name);
    out.push_back(0x00);
    const auto bits = std::bit_cast<uint64_t>(value);
    for (int shift = 56; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(bits >> shift));
    }
}

void put_boolean(Bytes& out, std::string_view name, bool value) {
    put_name(out, name);
    out.push_back(0x01);
    out.push_back(value ? 1 : 0);
}

Bytes metadata_body(const FlvTrack& video, const FlvTrack& audio, MetadataCall call) {
    Bytes body;
    if (call == MetadataCall::SetDataFrame) {
        put_string(body, "@setDataFrame");
    }
    put_string(body, "onMetaData");
    body.insert(body.end(), {0x08, 0, 0, 0, 20});
    const int channels = audio.codec->ch_layout.nb_channels;
    put_number(body, "duration", 0.0);
    put_number(body, "fileSize", 0.0);
    put_number(body, "width", video.codec->width);
    put_number(body, "height", video.codec->height);
    put_number(body, "videocodecid", 7.0);
    put_number(body, "videodatarate", static_cast<double>(video.codec->bit_rate) / 1000.0);
    put_number(body, "framerate", static_cast<double>(video.den) / video.num);
    put_number(body, "audiocodecid", 10.0);
    put_number(body, "audiodatarate", static_cast<double>(audio.codec->bit_rate) / 1000.0);
    put_number(body, "audiosamplerate", audio.codec->sample_rate);
    put_number(body, "audiosamplesize", 16.0);
    put_number(body, "audiochannels", channels);
    put_boolean(body, "stereo", channels == 2);
    put_boolean(body, "2.1", channels == 3);
    put_boolean(body, "3.1", channels == 4);
    put_boolean(body, "4.0", channels == 4);
    put_boolean(body, "4.1", channels == 5);
    put_boolean(body, "5.1", channels == 6);
    put_boolean(body, "7.1", channels == 8);
    put_name(body, "encoder");
    put_string(body, "Tandra Studio");
    body.insert(body.end(), {0, 0, 9});
    return body;
}

bool aac_track(const FlvTrack& track) {
    return (track.kind == 2 || track.kind == 3) && track.codec != nullptr &&
           track.codec->codec_id == AV_CODEC_ID_AAC && track.codec->extradata != nullptr &&
           track.codec->extradata_size > 0;
}

std::span<const uint8_t> extradata_of(const AVCodecParameters& codec) {
    if (codec.extradata == nullptr || codec.extradata_size <= 0) {
        return {};
    }
    return {codec.extradata, static_cast<size_t>(codec.extradata_size)};
}

bool append(Bytes& out, const FlvResult& tag) {
    if (!tag) {
        return false;
    }
    out.insert(out.end(), tag->begin(), tag->end());
    return true;
}

}  // namespace

std::expected<FlvStreamStart, int> write_flv_stream_header(std::span<const FlvTrack> tracks,
                                                           MetadataCall call) {
    const auto invalid = std::unexpected(AVERROR_INVALIDDATA);
    if (tracks.size() != 3) {
        return invalid;
    }
    const FlvTrack& video = tracks[0];
    if (video.kind != 0 || video.codec == nullptr || video.codec->codec_id != AV_CODEC_ID_H264 ||
        !aac_track(tracks[1]) || !aac_track(tracks[2]) || video.num == 0) {
        return invalid;
    }
    const auto record = h264::avc_config_record(extradata_of(*video.codec));
    if (!record) {
        return invalid;
    }
    FlvStreamStart start;
    start.header = {0x46, 0x4C, 0x56, 0x01, 0x05, 0, 0, 0, 9, 0, 0, 0, 0};
    Bytes video_body = {0x17, 0x00, 0, 0, 0};
    video_body.insert(video_body.end(), record->begin(), record->end());
    if (!append(start.header, flv_tag(tag_script, 0, metadata_body(video, tracks[1], call))) ||
        !append(start.header,
                flv_audio_tag(AudioTrack::Main, true, 0, extradata_of(*tracks[1].codec))) ||
        !append(start.header,
                flv_audio_tag(AudioTrack::VodSafe, true, 0, extradata_of(*tracks[2].codec))) ||
        !append(start.header, flv_tag(tag_video, 0, video_body))) {
        return invalid;
    }
    return start;
}

}  // namespace tandra::output::flv
