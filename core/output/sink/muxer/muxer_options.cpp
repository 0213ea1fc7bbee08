#include "output/sink/muxer/muxer_options.h"

extern "C" {
#include <libavutil/dict.h>
}

namespace tandra::output {

MuxerOptions io_options(const MuxerTarget& target, std::chrono::milliseconds io_limit) {
    if (std::holds_alternative<MuxerFile>(target)) {
        return {};
    }
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(io_limit).count();
    return {{"rw_timeout", std::to_string(micros)}};
}

MuxerOptions header_options(const MuxerTarget& target, bool late_header) {
    if (!std::holds_alternative<MuxerFile>(target)) {
        return {};
    }
    if (sink_format(target).muxer == "matroska") {
        return {{"cluster_time_limit", "1000"}, {"flush_packets", "1"}};
    }
    std::string flags = "frag_keyframe+empty_moov+default_base_moof";
    if (late_header) {
        flags += "+delay_moov";
    }
    // No "frag_interleave": FFmpeg 5.1 then writes samples outside their fragment when the
    // sound runs ahead of pictures that come late in a run (a starved encoder), and every player
    // stops reading the file there.
    return {{"movflags", flags},
            {"frag_duration", "1000000"},
            {"flush_packets", "1"}};
}

AVDictionary* options_dictionary(const MuxerOptions& options) {
    AVDictionary* dictionary = nullptr;
    for (const auto& [key, value] : options) {
        av_dict_set(&dictionary, key.c_str(), value.c_str(), 0);
    }
    return dictionary;
}

}  // namespace tandra::output
