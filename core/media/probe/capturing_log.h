#pragma once
// Some facts of a capture device FFmpeg tells only in its log (a DirectShow device's modes, asked
// with "list_options"): one open of the input, cut short after 5 seconds, and everything FFmpeg
// logged for it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct AVInputFormat;

namespace tandra {

// FFmpeg's log lines for an open of `path` (possibly none); the open's own outcome is not told.
// A path holding a zero byte gives none at once. Blocks for at most about 5 seconds.
std::string open_capturing_log(std::string_view path, const AVInputFormat* format,
                               const std::vector<std::pair<std::string, std::string>>& options);

}  // namespace tandra
