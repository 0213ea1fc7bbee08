#include "media/probe/capturing_log.h"

#include <chrono>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include "ffmpeg-log/ffmpeg_log.h"
#include "media/open/interrupt_guard.h"
#include "media/slots/cancel_flag.h"

namespace tandra {
namespace {

constexpr std::chrono::seconds capture_log_limit{5};

struct DictionaryFree {
    void operator()(AVDictionary* options) const { av_dict_free(&options); }
};

}  // namespace

std::string open_capturing_log(std::string_view path, const AVInputFormat* format,
                               const std::vector<std::pair<std::string, std::string>>& options) {
    if (path.find('\0') != std::string_view::npos) {
        return {};
    }
    const std::string name(path);
    AVDictionary* listed = nullptr;
    for (const auto& [key, value] : options) {
        av_dict_set(&listed, key.c_str(), value.c_str(), 0);
    }
    std::unique_ptr<AVDictionary, DictionaryFree> left(listed);
    AVFormatContext* input = avformat_alloc_context();
    if (input == nullptr) {
        return {};
    }
    auto guard = interrupt_guard_for(capture_log_limit, cancel_flag_new());
    input->interrupt_callback = {&interrupt_poll, guard.get()};
    LogCaptureGuard capture = begin_log_capture(input);
    AVDictionary* unused = left.release();
    const int opened = avformat_open_input(&input, name.c_str(), format, &unused);
    left.reset(unused);  // what the open did not take
    std::string text = end_log_capture(std::move(capture));
    if (opened >= 0) {
        avformat_close_input(&input);
    }  // a failed open has freed the context
    return text;
}

}  // namespace tandra
