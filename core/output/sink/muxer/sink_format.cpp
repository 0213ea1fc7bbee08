#include "output/sink/muxer/sink_format.h"

#include <algorithm>
#include <utility>

#include "output/errors/output_error.h"
#include "output/ffmpeg_owners/ffmpeg_error_text.h"

namespace tandra::output {
namespace {

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string_view scheme_of(std::string_view address) {
    const size_t mark = address.find("://");
    return mark == std::string_view::npos ? std::string_view{} : address.substr(0, mark);
}

}  // namespace

SinkFormat sink_format(const MuxerTarget& target) {
    if (const auto* file = std::get_if<MuxerFile>(&target)) {
        const std::string extension = lower_ascii(file->path.extension().string());
        return {file->path.string(), extension == ".mkv" ? "matroska" : "mp4"};
    }
    const std::string& address = std::get<MuxerAddress>(target).address;
    const std::string scheme = lower_ascii(scheme_of(address));
    return {address, scheme == "srt" || scheme == "udp" ? "mpegts" : "flv"};
}

std::string muxer_target_label(const MuxerTarget& target) {
    if (const auto* file = std::get_if<MuxerFile>(&target)) {
        return file->path.string();
    }
    return stream_destination_label(std::get<MuxerAddress>(target).address);
}

OutputError muxer_failure(const MuxerTarget& target, std::string reason) {
    if (const auto* file = std::get_if<MuxerFile>(&target)) {
        return CantWrite{file->path, std::move(reason)};
    }
    return Stream{muxer_target_label(target), std::move(reason)};
}

OutputError muxer_error(const MuxerTarget& target, int ffmpeg_error) {
    return muxer_failure(target, ffmpeg_error_text(ffmpeg_error));
}

}  // namespace tandra::output
