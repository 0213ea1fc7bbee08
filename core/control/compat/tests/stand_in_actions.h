#pragma once
// Native actions for the tests: each run is recorded ("caller id params"), "raw.transaction"
// needs the withheld scope, "fail.*" fail with the code after the dot, "wait" holds its caller
// until `hold` runs are under way together (or until `release`), and a given runner may act on
// the studio ("scene.switch").

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "control/compat/session.h"
#include "json/write.h"

namespace tandra::control::compat {

class StandInActions final : public NativeActions {
  public:
    using Runner = std::function<std::expected<json::Value, NativeError>(const json::Value&)>;

    std::optional<std::optional<std::string>> scope(std::string_view id) const override {
        if (id == "raw.transaction") {
            return std::optional<std::string>("manage");
        }
        if (id == "scene.switch" || id == "wait" || id == "scene.next" || id.starts_with("fail.") ||
            id.starts_with("record.") || id.starts_with("stream.") || id.starts_with("vcam.") ||
            id.starts_with("replay.") || id.starts_with("captions.") ||
            runners.contains(std::string(id))) {
            return std::optional<std::string>("control");
        }
        return std::nullopt;
    }

    std::expected<json::Value, NativeError> run(const std::string& caller, std::string_view id,
                                                const json::Value& params) override {
        {
            std::lock_guard lock(mutex);
            runs.push_back(caller + " " + std::string(id) + " " + json::to_compact_text(params));
        }
        if (id.starts_with("fail.")) {
            return std::unexpected(NativeError{std::stoi(std::string(id.substr(5))), "it failed"});
        }
        if (id == "wait") {
            std::unique_lock lock(mutex);
            if (const json::Value* index = params.find("i")) {
                finished_before[json::to_compact_text(*index)] = finished;
            }
            ++running;
            peak = std::max(peak, running);
            ++arrived;
            // Once `hold` ran together (or everyone came), the gate stays open.
            released = released || running >= hold || arrived == expected;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(30), [&] { return released; });
            --running;
            ++finished;
            return json::Value(json::Object{{"done", true}});
        }
        if (auto runner = runners.find(std::string(id)); runner != runners.end()) {
            return runner->second(params);
        }
        if (!scope(id)) {
            return std::unexpected(NativeError{-32010, "no action \"" + std::string(id) + "\""});
        }
        return json::Value(json::Object{{"ran", std::string(id)}});
    }

    std::optional<json::Value> catalog() const override {
        return json::Value(json::Object{
            {"actions",
             json::Array{json::Object{{"id", "scene.next"}},
                         json::Object{{"id", "scene.switch"},
                                      {"params", json::Array{json::Object{{"name", "scene"},
                                                                          {"required", true}}}}},
                         json::Object{{"id", "record.start"},
                                      {"params", json::Array{json::Object{{"name", "canvas"},
                                                                          {"required", false}}}}}}}});
    }

    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> runs;
    std::map<std::string, Runner> runners;
    size_t running = 0;
    size_t peak = 0;
    size_t arrived = 0;
    size_t finished = 0;
    // For a run whose params carry "i": how many runs had finished when it began.
    std::map<std::string, size_t> finished_before;
    size_t hold = 32;
    size_t expected = 0;  // all arrived: let everyone go
    bool released = false;
};

}  // namespace tandra::control::compat
