#include "output/engine/beat/encode_log_listener.h"

extern "C" {
#include <libavutil/log.h>
}

#include <string>

#include "output/errors/output_log.h"

namespace tandra::output {

FfmpegLogListener encode_log_listener(std::shared_ptr<EncodeBeat> beat, LogLineWriter write) {
    if (!write) write = log_output_line;
    return [beat = std::move(beat), write = std::move(write), warnings = size_t{0}](
               int level, std::string_view text) mutable {
        if (level > AV_LOG_VERBOSE) return;
        beat_log_line(*beat, text);
        if (level > AV_LOG_WARNING) return;
        ++warnings;
        if (warnings <= encode_warnings_written) {
            std::string_view trimmed = text;
            while (!trimmed.empty() &&
                   (trimmed.back() == '\n' || trimmed.back() == '\r' || trimmed.back() == ' ' ||
                    trimmed.back() == '\t'))
                trimmed.remove_suffix(1);
            write("[tandra-record] FFmpeg: " + std::string(trimmed));
        } else if (warnings == encode_warnings_written + 1) {
            write("[tandra-record] (FFmpeg's further warnings on this encode are left out)");
        }
    };
}

}  // namespace tandra::output
