// Request batches: the checks of the batch and of each request, serial runs with the batch's
// variables carried from one response into later requests, and parallel runs in chunks of 32,
// each request of a chunk on a thread of its own. Parallel request threads are limited to 64 over
// the whole process: a chunk waits for free places for all its requests, and a request whose
// thread cannot start is answered "not ready" instead of ending the program.

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <thread>

#include "control/compat/session.h"

namespace tandra::control::compat {

namespace {

Close batch_close(uint16_t code, const char* reason) {
    return Close{code, reason};
}

// The process's places for parallel request threads. A chunk takes the places of all its
// requests at once, so chunks of several batches never hold part of what they need while waiting
// for the rest; a place is given back once its thread has ended (joined), not when its request is
// answered, so the threads alive never outnumber the places.
struct ParallelPlaces {
    std::mutex mutex;
    std::condition_variable freed;
    size_t running = 0;
    size_t peak = 0;

    void take(size_t count) {
        std::unique_lock lock(mutex);
        freed.wait(lock, [&] { return running + count <= max_parallel_threads; });
        running += count;
        peak = std::max(peak, running);
    }
    void give_back() {
        {
            std::lock_guard lock(mutex);
            --running;
        }
        freed.notify_all();
    }
};

ParallelPlaces& parallel_places() {
    static ParallelPlaces places;
    return places;
}

// The value of a field of the response's "responseData"; nullptr when there is none.
const json::Value* response_data_field(const json::Value& response, const std::string& name) {
    const json::Value* data = response.find("responseData");
    return data != nullptr ? data->find(name) : nullptr;
}

bool succeeded(const json::Value& response) {
    const json::Value* status = response.find("requestStatus");
    const json::Value* result = status != nullptr ? status->find("result") : nullptr;
    return result != nullptr && result->if_bool() != nullptr && *result->if_bool();
}

// True when a request object names batch variables, with any value.
bool batch_uses_variables(const json::Array& requests) {
    return std::any_of(requests.begin(), requests.end(), [](const json::Value& request) {
        return request.find("inputVariables") != nullptr ||
               request.find("outputVariables") != nullptr;
    });
}

json::Array run_parallel(const Session& session, const json::Array& requests) {
    json::Array results;
    ParallelPlaces& places = parallel_places();
    for (size_t first = 0; first < requests.size(); first += parallel_chunk) {
        if (session.record->stop.load()) {
            break;
        }
        const size_t count = std::min(parallel_chunk, requests.size() - first);
        std::vector<json::Value> chunk(count);
        std::vector<std::thread> threads;
        threads.reserve(count);
        places.take(count);
        for (size_t i = 0; i < count; ++i) {
            const json::Value& request = requests[first + i];
            try {
                threads.emplace_back([&session, &request, &slot = chunk[i]] {
                    slot = execute_request(session, request, Mode::parallel);
                });
            } catch (const std::system_error&) {
                places.give_back();
                chunk[i] = request_response(
                    request, failed(207, "Studio can't start another request thread now"));
            }
        }
        for (std::thread& thread : threads) {
            thread.join();
            places.give_back();
        }
        for (json::Value& response : chunk) {
            results.push_back(std::move(response));
        }
    }
    return results;
}

json::Array run_serial(const Session& session, const json::Array& requests, Mode mode,
                       bool halt_on_failure, json::Object variables) {
    json::Array results;
    if (mode == Mode::serial_frame && !wait_frames(session, 1)) {
        for (const json::Value& request : requests) {
            results.push_back(request_response(
                request,
                failed(206,
                       "SerialFrame batches need the program frame clock, which isn't running")));
            if (halt_on_failure) {
                break;
            }
        }
        return results;
    }
    for (const json::Value& original : requests) {
        if (session.record->stop.load()) {
            break;
        }
        json::Value request = original;
        json::Object& members = *request.if_object();
        if (const json::Value* inputs = original.find("inputVariables"); inputs && inputs->is_object()) {
            json::Value& data = members["requestData"];
            if (data.is_null()) {
                data = json::Object{};
            }
            if (json::Object* fields = data.if_object()) {
                for (const auto& [name, variable] : *inputs->if_object()) {
                    const std::string* variable_name = variable.if_string();
                    if (variable_name == nullptr) {
                        continue;
                    }
                    if (auto found = variables.find(*variable_name); found != variables.end()) {
                        (*fields)[name] = found->second;
                    }
                }
            }
        }
        json::Value response = execute_request(session, request, mode);
        if (const json::Value* outputs = original.find("outputVariables"); outputs && outputs->is_object()) {
            for (const auto& [name, field_name] : *outputs->if_object()) {
                const std::string* wanted = field_name.if_string();
                if (wanted == nullptr) {
                    continue;
                }
                if (const json::Value* value = response_data_field(response, *wanted)) {
                    variables[name] = *value;
                }
            }
        }
        const bool ok = succeeded(response);
        results.push_back(std::move(response));
        if (halt_on_failure && !ok) {
            break;
        }
    }
    return results;
}

}  // namespace

size_t parallel_threads_peak() {
    ParallelPlaces& places = parallel_places();
    std::lock_guard lock(places.mutex);
    return places.peak;
}

Answer run_batch(const Session& session, const json::Value& d) {
    if (auto problem = check_request_envelope(d, false)) {
        return *problem;
    }
    const json::Value* requests_value = d.find("requests");
    if (requests_value == nullptr) {
        return batch_close(4003, "missing requests");
    }
    const json::Array* requests = requests_value->if_array();
    if (requests == nullptr) {
        return batch_close(4004, "requests must be an array");
    }
    if (requests->size() > max_batch_requests) {
        return batch_close(4005, "at most 256 requests per batch");
    }
    // In a parallel batch any variable map refuses the batch, whatever it holds: its contents
    // aren't looked at, so a map that is null is refused as unsupported, not as malformed.
    const json::Value* type_value = d.find("executionType");
    const uint64_t* type_number = type_value != nullptr ? std::get_if<uint64_t>(&type_value->data) : nullptr;
    const bool parallel = type_number != nullptr && *type_number == 2;
    for (const json::Value& request : *requests) {
        if (parallel && request.is_object()) {
            continue;
        }
        if (auto problem = check_variable_maps(request)) {
            return *problem;
        }
    }
    Mode mode = Mode::serial_realtime;
    if (const json::Value* type = d.find("executionType")) {
        const auto* whole = std::get_if<uint64_t>(&type->data);
        const bool negative = std::holds_alternative<int64_t>(type->data);
        if ((whole == nullptr && !negative) ||
            (whole != nullptr && *whole > uint64_t(std::numeric_limits<int64_t>::max()))) {
            return batch_close(4004, "executionType must be an integer");
        }
        if (negative || *whole > 2) {
            return batch_close(4005, "invalid executionType");
        }
        mode = *whole == 0 ? Mode::serial_realtime : *whole == 1 ? Mode::serial_frame : Mode::parallel;
    }
    bool halt_on_failure = false;
    if (const json::Value* halt = d.find("haltOnFailure")) {
        if (halt->if_bool() == nullptr) {
            return batch_close(4004, "haltOnFailure must be a boolean");
        }
        halt_on_failure = *halt->if_bool();
    }
    const json::Value* variables = d.find("variables");
    json::Array results;
    if (mode == Mode::parallel) {
        if (variables != nullptr || batch_uses_variables(*requests)) {
            return batch_close(4012, "variables are unsupported in Parallel mode");
        }
        results = run_parallel(session, *requests);
    } else {
        if (variables != nullptr && !variables->is_object()) {
            return batch_close(4004, "variables must be an object");
        }
        results = run_serial(session, *requests, mode, halt_on_failure,
                             variables != nullptr ? *variables->if_object() : json::Object{});
    }
    return json::Value(json::Object{
        {"d", json::Object{{"requestId", *d.find("requestId")}, {"results", std::move(results)}}},
        {"op", uint64_t{9}}});
}

}  // namespace tandra::control::compat
