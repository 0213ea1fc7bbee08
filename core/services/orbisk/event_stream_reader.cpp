#include "services/orbisk/event_stream_reader.h"

namespace tandra::orbisk {

void EventStreamReader::take(std::string_view bytes) {
    for (const char c : bytes) {
        if (after_cr_) {
            after_cr_ = false;
            if (c == '\n') {
                continue;  // the LF of a CR LF
            }
        }
        if (c == '\r' || c == '\n') {
            after_cr_ = c == '\r';
            const std::string text = std::move(pending_);
            pending_.clear();
            line(text);
            continue;
        }
        pending_.push_back(c);
    }
}

void EventStreamReader::line(std::string_view text) {
    if (text.empty()) {
        if (has_data_) {
            on_event_(ServiceEvent{name_.empty() ? std::string("message") : name_, data_});
        }
        name_.clear();
        data_.clear();
        has_data_ = false;
        return;
    }
    if (text.front() == ':') {
        return;
    }
    const size_t colon = text.find(':');
    const std::string_view field = text.substr(0, colon);
    std::string_view value = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
    if (value.starts_with(' ')) {
        value.remove_prefix(1);
    }
    if (field == "data") {
        if (has_data_) {
            data_.push_back('\n');
        }
        data_.append(value);
        has_data_ = true;
    } else if (field == "event") {
        name_ = std::string(value);
    }
}

}  // namespace tandra::orbisk
