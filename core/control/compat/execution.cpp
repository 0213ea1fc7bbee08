// Running one request: the stopping check, the request log, the request data cleaned of nulls,
// Sleep served here and everything else handed to the mapping, failures written under the
// connection's limiter (five lines per ten seconds), and the response object.

#include <cmath>
#include <thread>

#include "control/compat/fields.h"
#include "control/compat/mapping.h"
#include "control/compat/session.h"

namespace tandra::control::compat {

namespace {

using namespace std::chrono_literals;

constexpr auto failure_window = 10s;
constexpr uint32_t failures_per_window = 5;

// The first `most` Unicode scalar values of a UTF-8 text, never splitting one.
std::string_view first_characters(std::string_view text, size_t most) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) {
            if (count == most) {
                return text.substr(0, i);
            }
            ++count;
        }
    }
    return text;
}

bool is_output_control(std::string_view type) {
    for (std::string_view start : {"Start", "Stop", "Toggle", "Save", "Pause", "Resume"}) {
        if (type.starts_with(start)) {
            return type.find("Studio") == std::string_view::npos;
        }
    }
    return false;
}

void log_request(ConnectionRecord& record, const std::string& type) {
    bool first = false;
    {
        std::lock_guard lock(record.logged_mutex);
        first = record.logged.insert(type).second;
    }
    const bool output = is_output_control(type);
    if (!first && !output) {
        return;
    }
    record.write_line("obs-websocket: \"" + record.label + "\" sent " + type +
                      (first && !output ? " (first on this connection)" : "") + "\n");
}

void log_failure(ConnectionRecord& record, std::string_view type, const Failure& failure) {
    uint64_t suppressed = 0;
    {
        std::lock_guard lock(record.limiter_mutex);
        FailureWindow& window = record.limiter;
        const auto now = record.clock->monotonic_ns();
        if (!window.start || now - *window.start >= failure_window) {
            window.start = now;
            window.written = 0;
        }
        if (window.written >= failures_per_window) {
            ++window.suppressed;
            return;
        }
        ++window.written;
        suppressed = window.suppressed;
        window.suppressed = 0;
    }
    const std::string_view shown_type = first_characters(type, 64);
    const bool hides_values = shown_type == "SetInputSettings" ||
                              shown_type == "CallVendorRequest" ||
                              shown_type == "BroadcastCustomEvent";
    std::string line = "obs-websocket: \"" + record.label + "\" " + std::string(shown_type) +
                       " failed: " + std::to_string(failure.code) + " ";
    line += hides_values && failure.code != 204 ? "(not shown: it may hold the request's values)"
                                                : std::string(first_characters(failure.comment, 200));
    if (suppressed != 0) {
        line += " (" + std::to_string(suppressed) + " more failed requests not shown)";
    }
    record.write_line(line + "\n");
}

Outcome sleep(const Session& session, const json::Value& data, Mode mode) {
    if (mode == Mode::single || mode == Mode::parallel) {
        return failed(206, "Sleep requires a SerialRealtime or SerialFrame batch");
    }
    if (mode == Mode::serial_frame) {
        auto frames = number_field(data, "sleepFrames", 0, 10000);
        if (!frames) {
            return std::unexpected(frames.error());
        }
        if (auto waited = wait_frames(session, static_cast<uint64_t>(*frames)); !waited) {
            return std::unexpected(waited.error());
        }
        return json::Value(json::Object{});
    }
    auto millis = number_field(data, "sleepMillis", 0, 50000);
    if (!millis) {
        return std::unexpected(millis.error());
    }
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int64_t>(*millis));
    while (true) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) {
            break;
        }
        if (session.record->stop.load()) {
            return failed(207, "Listener is stopping");
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(until - now, 20ms));
    }
    return json::Value(json::Object{});
}

}  // namespace

std::expected<void, Failure> wait_frames(const Session& session, uint64_t frames) {
    if (frames == 0) {
        return {};
    }
    ControlHost* host = session.studio ? session.studio->host.get() : nullptr;
    const auto frame_now = [&]() -> std::optional<uint64_t> {
        return host != nullptr ? host->program_frame_count() : std::nullopt;
    };
    const std::optional<uint64_t> start = frame_now();
    if (!start) {
        return std::unexpected(
            Failure{206, "SerialFrame batches need the program frame clock, which isn't running"});
    }
    const Clock& clock = *session.record->clock;
    const uint64_t target = *start + frames;
    uint64_t last = *start;
    auto last_change = clock.monotonic_ns();
    while (true) {
        if (session.record->stop.load()) {
            return std::unexpected(Failure{207, "Listener is stopping"});
        }
        const std::optional<uint64_t> now = frame_now();
        if (!now) {
            return std::unexpected(Failure{206, "The program frame clock stopped"});
        }
        if (*now >= target) {
            return {};
        }
        if (*now != last) {
            last = *now;
            last_change = clock.monotonic_ns();
        } else if (clock.monotonic_ns() - last_change > 2s) {
            return std::unexpected(Failure{702, "The program frame clock stopped ticking"});
        }
        std::this_thread::sleep_for(1ms);
    }
}

json::Value request_response(const json::Value& request, const Outcome& outcome) {
    const json::Value* type = request.find("requestType");
    json::Object response{
        {"requestType", type != nullptr && type->is_string() ? *type : json::Value("")}};
    if (const json::Value* id = request.find("requestId")) {
        response.emplace("requestId", *id);
    }
    if (outcome) {
        response.emplace("requestStatus",
                         json::Object{{"code", uint64_t{100}}, {"result", true}});
        response.emplace("responseData", *outcome);
    } else {
        response.emplace("requestStatus",
                         json::Object{{"code", static_cast<int64_t>(outcome.error().code)},
                                      {"comment", outcome.error().comment},
                                      {"result", false}});
    }
    return response;
}

json::Value execute_request(const Session& session, const json::Value& request, Mode mode) {
    const json::Value* type_value = request.find("requestType");
    const std::string* type = type_value != nullptr ? type_value->if_string() : nullptr;
    const auto answer = [&](Outcome outcome) {
        if (!outcome) {
            log_failure(*session.record, type != nullptr ? *type : std::string(), outcome.error());
        }
        return request_response(request, outcome);
    };
    if (session.record->stop.load()) {
        return answer(failed(207, "Connection is stopping"));
    }
    if (type == nullptr) {
        return answer(failed(203, "Missing requestType"));
    }
    log_request(*session.record, *type);
    json::Value data;
    if (const json::Value* given = request.find("requestData"); given != nullptr && !given->is_null()) {
        const json::Object* members = given->if_object();
        if (members == nullptr) {
            return answer(failed(301, "requestData must be an object"));
        }
        json::Object cleaned;
        for (const auto& [key, value] : *members) {
            if (!value.is_null()) {
                cleaned.emplace(key, value);
            }
        }
        data = std::move(cleaned);
    }
    if (*type == "Sleep") {
        return answer(sleep(session, data, mode));
    }
    return answer(dispatch_request(session, *type, data));
}

}  // namespace tandra::control::compat
