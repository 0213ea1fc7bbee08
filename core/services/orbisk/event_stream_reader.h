#pragma once
// Cuts a server-sent event stream into events as its bytes come, in pieces of any size: lines end
// with CR LF, LF or CR; "data:" lines gather, "event:" names the event, a blank line ends it; a
// line starting with ":" is a comment; one space after the colon is dropped. An event without
// data lines is not handed on.

#include <functional>
#include <string>
#include <string_view>

#include "services/orbisk/streaming_service.h"

namespace tandra::orbisk {

class EventStreamReader {
  public:
    explicit EventStreamReader(std::function<void(const ServiceEvent&)> on_event)
        : on_event_(std::move(on_event)) {}
    void take(std::string_view bytes);

  private:
    void line(std::string_view text);

    std::function<void(const ServiceEvent&)> on_event_;
    std::string pending_;
    bool after_cr_ = false;
    std::string name_;
    std::string data_;
    bool has_data_ = false;
};

}  // namespace tandra::orbisk
