#include "web/helper_link/codec_support.h"

#include <filesystem>

#include "base/file_text.h"
#include "base/unicode.h"
#include "web/helper_link/web_helper_link.h"

namespace tandra::web {

namespace {

// Far larger than any such file; a bigger one is not read.
constexpr std::uintmax_t kMostFileBytes = 64 * 1024;

}  // namespace

bool helper_has_codecs(const std::string& helper_program) {
    const std::filesystem::path file = std::filesystem::path(helper_program).replace_filename("tandra-codecs.txt");
    const auto text = read_regular_file(file, kMostFileBytes);
    return text && is_valid_utf8(*text) && text->find("h264=") != std::string::npos &&
           text->find("aac=") != std::string::npos;
}

std::string codec_hint_text() {
    const std::optional<std::string> helper = find_web_helper();
    if (helper && helper_has_codecs(*helper)) {
        return "This page's MP4 video (H.264) needs a graphics card with a video decoder, which this "
               "computer's isn't offering Studio. A WebM version of the video plays everywhere; or switch "
               "Settings \u203a Advanced \u203a Browser engine to Windows WebView2.";
    }
    return "This Studio's browser engine plays WebM, not MP4 (H.264/AAC) video. Use the WebM version of the "
           "video, or switch Settings \u203a Advanced \u203a Browser engine to Windows WebView2.";
}

}  // namespace tandra::web
