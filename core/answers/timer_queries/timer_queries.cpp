#include "answers/timer_queries/timer_queries.h"

#include <algorithm>

#include "base/unicode.h"
#include "json/record_io.h"
#include "json/write.h"
#include "model/records/sources/source.h"
#include "model/sources/timer.h"
#include "model/sources/timer_duration.h"

namespace tandra {

int64_t timer_duration_answer(const char* text) {
    if (text == nullptr) {
        return -1;
    }
    std::string_view view(text);
    if (!is_valid_utf8(view)) {
        return -1;
    }
    std::optional<int64_t> ms = parse_timer_duration(view);
    if (!ms || *ms < 0 || *ms > timer_max_ms) {
        return -1;
    }
    return *ms;
}

std::string timer_state_answer(std::string_view source_json, int64_t now_ms) {
    if (!is_valid_utf8(source_json)) {
        return R"({"error":"not a source"})";
    }
    auto source = json::read_text<Source>(source_json);
    if (!source) {
        return R"({"error":"not a source"})";
    }
    const TimerView view = timer_settings(source->props);
    json::Object answer;
    answer.emplace("duration_ms", std::clamp<int64_t>(view.duration_ms, 0, timer_max_ms));
    answer.emplace("finished", timer_at_zero(view, now_ms));
    answer.emplace("mode", view.count_up ? "count_up" : "countdown");
    answer.emplace("running", timer_running(view, now_ms));
    answer.emplace("text", timer_text_at(view, now_ms));
    answer.emplace("value_ms", timer_value_ms(view, now_ms));
    return json::to_compact_text(json::Value(std::move(answer)));
}

}  // namespace tandra
