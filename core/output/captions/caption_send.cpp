#include "output/captions/caption_send.h"

#include <fmt/format.h>

#include <chrono>

#include "base/unicode.h"
#include "output/captions/caption_merge.h"
#include "output/captions/caption_registry.h"
#include "output/errors/output_log.h"

namespace tandra::output {
namespace {

constexpr int64_t behind_seconds = 4;  // the backlog kept, in seconds of pairs

bool continuation_byte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

void write_line(const CaptionLog& log, const std::string& line) {
    if (log) {
        log(line);
    } else {
        log_output_line(line);
    }
}

// Adds newly skipped lines to the count not yet reported and reports it at most every 10 s.
void report_skipped(CaptionQueue& queue, uint64_t skipped, const Clock& clock,
                    const CaptionLog& log) {
    std::optional<uint64_t> said;
    {
        auto report = queue.report.strict();
        report->unreported += skipped;
        const std::chrono::nanoseconds now = clock.monotonic_ns();
        if (report->unreported != 0 &&
            (!report->last_report ||
             now - *report->last_report >= std::chrono::seconds(caption_report_seconds))) {
            said = report->unreported;
            report->unreported = 0;
            report->last_report = now;
        }
    }
    if (said) {
        write_line(log, fmt::format("[tandra-captions] captions ran {} s behind; {} older line(s) "
                                    "skipped (said at most every {} s)",
                                    behind_seconds, *said, caption_report_seconds));
    }
}

}  // namespace

json::Value caption_send_result_to_json(const CaptionSendResult& result) {
    json::Object object;
    object["encodes"] = result.encodes;
    object["rows"] = result.rows;
    object["cleared"] = result.cleared;
    return json::Value(std::move(object));
}

std::string_view cut_caption_text(std::string_view text) {
    if (text.size() <= caption_text_limit) {
        return text;
    }
    size_t end = caption_text_limit;
    // The byte at `end` is the first one left out; when it continues a character, the character
    // it belongs to is left out whole.
    while (end > 0 && continuation_byte(text[end])) {
        --end;
    }
    return text.substr(0, end);
}

CaptionSendResult send_captions(std::string_view text, const Clock& clock, const CaptionLog& log) {
    const std::string_view cut = cut_caption_text(text);
    const std::vector<std::shared_ptr<CaptionQueue>> queues = live_caption_queues();
    CaptionSendResult result;
    result.cleared = trim_white_space(cut).empty();
    if (queues.empty()) {
        write_line(log, fmt::format("[tandra-captions] caption dropped: nothing is live or "
                                    "recording ({} characters)",
                                    count_scalars(cut)));
        return result;
    }
    for (const std::shared_ptr<CaptionQueue>& queue : queues) {
        uint64_t skipped = 0;
        {
            auto state = queue->state.strict();
            const uint64_t before = state->skipped_lines;
            result.rows = queue_caption(*state, cut);
            skipped = state->skipped_lines - before;
        }
        if (skipped > 0) {
            report_skipped(*queue, skipped, clock, log);
        }
    }
    result.encodes = queues.size();
    return result;
}

}  // namespace tandra::output
