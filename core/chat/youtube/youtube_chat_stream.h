#pragma once
// YouTube's streamed live chat answer: one GET whose answer stays open for minutes and brings
// page after page as they are written. Read with a small HTTP/1.1 client of its own over one TCP
// connection (TLS for https): chunked coding undone, the body cut into whole JSON objects handed
// on as they complete, the stop flag seen within 200 ms (while connecting too), and bounded
// buffers (a 64 KiB head, 16 MiB for one object or chunk).

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "chat/workers/api_call.h"
#include "chat/workers/stoppable_wait.h"
#include "json/value.h"

namespace tandra::chat {

inline constexpr size_t chat_stream_head_limit = 65'536;
inline constexpr size_t chat_stream_object_limit = 16 * 1024 * 1024;
inline constexpr size_t chat_stream_error_body_limit = 1'048'576;
inline constexpr std::chrono::seconds chat_stream_answer_wait{20};

namespace stream_outcomes {
struct Finished {
    std::optional<json::Value> error;  // the last object of the body with an "error" member
};
struct Stopped {};
struct BadStatus {
    uint16_t status = 0;
    json::Value body;  // null when not JSON
};
struct Failed {
    std::string text;
};
}  // namespace stream_outcomes
using StreamOutcome = std::variant<stream_outcomes::Finished, stream_outcomes::Stopped,
                                   stream_outcomes::BadStatus, stream_outcomes::Failed>;

// The first header of that name (ASCII case ignored), trimmed and lowered.
std::optional<std::string> find_header(std::string_view head, std::string_view name);
std::optional<uint64_t> parse_content_length(std::string_view text);
bool is_chunked(std::string_view value);

inline constexpr std::string_view broken_chunk_text = "YouTube sent a broken chunk";
inline constexpr std::string_view too_large_text = "YouTube sent more than Studio reads at once";

class ChunkDecoder {
  public:
    // The bytes of every chunk these bytes completed, or the failure.
    std::expected<std::string, std::string> feed(std::string_view bytes);
    bool finished() const { return finished_; }

  private:
    std::string pending_;
    bool finished_ = false;
};

class JsonObjectSplitter {
  public:
    // The JSON values these bytes completed, in order; bytes that do not parse are dropped. None
    // when the unfinished object grew past the object limit.
    std::optional<std::vector<json::Value>> feed(std::string_view bytes);

  private:
    std::string pending_;
    size_t depth_ = 0;
    size_t start_ = 0;
    size_t scan_ = 0;
    bool in_string_ = false;
    bool escaped_ = false;
};

using ChatObjectHandler = std::function<void(const json::Value&)>;

// `road`: fixed name answers and trust, as tests give them (empty: the system's).
StreamOutcome read_chat_stream(std::string_view api_base, std::string_view path,
                               const std::string& access_token,
                               std::chrono::milliseconds quiet_limit, const StopFlag& stop,
                               const ChatObjectHandler& on_object, const ApiRoad& road = {});

}  // namespace tandra::chat
