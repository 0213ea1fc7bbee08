#pragma once
// One HTTPS exchange of a chat client with a platform's API: any method, headers and body, every
// status handed back as an answer (with its headers), a time limit on the whole request, and an
// abort as soon as the caller's stop flag is set. Only https is spoken and redirects are not
// followed, so a token sent in a header or an address never goes anywhere else. An agent keeps
// its connections between calls; a one-off call makes its own.

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/workers/stoppable_wait.h"

namespace tandra::chat {

// Where the API hosts are reached: fixed name answers ("host:port:address") and a certificate
// file to trust, as tests give them; empty: the system's.
struct ApiRoad {
    std::vector<std::string> resolve;
    std::string ca_file;
};

inline constexpr std::chrono::milliseconds api_time_limit{15000};
inline constexpr uint64_t api_answer_max_bytes = 8'388'608;

struct ApiRequest {
    std::string method = "GET";
    std::string address;
    std::vector<std::pair<std::string, std::string>> headers;  // in sending order
    std::optional<std::string> body;                           // none: no body is sent
    std::chrono::milliseconds time_limit = api_time_limit;
    uint64_t max_bytes = api_answer_max_bytes;
    StopFlag stop;  // set: the exchange is abandoned
};

struct ApiAnswer {
    long status = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // as sent, names as written
    std::string body;
    bool too_large = false;  // the body went past the limit and was dropped
};

// The value of the answer's first header of that name (compared without case), trimmed.
std::optional<std::string> answer_header(const ApiAnswer& answer, std::string_view name);

inline constexpr std::string_view api_call_stopped = "stopped";

class ApiAgent {
  public:
    explicit ApiAgent(ApiRoad road = {});
    ~ApiAgent();
    ApiAgent(const ApiAgent&) = delete;
    ApiAgent& operator=(const ApiAgent&) = delete;

    // No answer at all is the HTTP client's own text ("stopped" after a stop).
    std::expected<ApiAnswer, std::string> call(const ApiRequest& request);

  private:
    struct Handle;
    ApiRoad road_;
    std::unique_ptr<Handle> handle_;
};

std::expected<ApiAnswer, std::string> api_call(const ApiRequest& request, const ApiRoad& road);

// Every trailing "/" of `base` removed, then `path`.
std::string api_address(std::string_view base, std::string_view path);

}  // namespace tandra::chat
