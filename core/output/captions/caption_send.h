#pragma once
// The entry for a caption text: it goes to every live caption queue, merged with what each one
// already holds. Remote control's "captions.send" and plug-ins reach captions here.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "base/clock.h"
#include "json/value.h"

namespace tandra::output {

inline constexpr size_t caption_text_limit = 4000;  // bytes
inline constexpr int64_t caption_report_seconds = 10;

struct CaptionSendResult {
    uint64_t encodes = 0;  // queues that took the text
    uint64_t rows = 0;     // caption rows it started, as the last queue counted them
    bool cleared = false;  // the text was blank

    friend bool operator==(const CaptionSendResult&, const CaptionSendResult&) = default;
};

// {"encodes": n, "rows": n, "cleared": b}
json::Value caption_send_result_to_json(const CaptionSendResult& result);

// The text cut to at most 4,000 bytes, never inside a UTF-8 character.
std::string_view cut_caption_text(std::string_view text);

using CaptionLog = std::function<void(std::string_view line)>;

// Queues a UTF-8 text on every live queue. The clock paces the report of skipped lines; the log
// takes the lines (with their "[tandra-captions] " tag) that would go to standard error.
CaptionSendResult send_captions(std::string_view text, const Clock& clock = system_clock(),
                                const CaptionLog& log = {});

}  // namespace tandra::output
