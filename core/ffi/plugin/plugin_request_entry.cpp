// The plug-in windows' and lists' one entry: a JSON request handed to the plug-in manager's
// operation handler, its answer returned as compact JSON.

#include <mutex>
#include <string>
#include <utility>

#include "base/unicode.h"
#include "ffi/entry_guard.h"
#include "ffi/plugin/plugin_operation.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"

namespace tandra {
namespace {

std::mutex& plugin_handler_lock() {
    static std::mutex lock;
    return lock;
}

PluginOperationHandler& installed_plugin_handler() {
    static PluginOperationHandler handler;
    return handler;
}

PluginOperationHandler& manager_plugin_handler() {
    static PluginOperationHandler handler;
    return handler;
}

json::Value plugin_error_answer(std::string text) {
    json::Object answer;
    answer.emplace("error", std::move(text));
    return json::Value(std::move(answer));
}

}  // namespace

void set_plugin_operation_handler(PluginOperationHandler handler) {
    std::lock_guard lock(plugin_handler_lock());
    installed_plugin_handler() = std::move(handler);
}

void set_manager_operation_handler(PluginOperationHandler handler) {
    std::lock_guard lock(plugin_handler_lock());
    manager_plugin_handler() = std::move(handler);
}

json::Value plugin_operation_without_host(const json::Value& request) {
    const json::Value* op = request.is_object() ? request.find("op") : nullptr;
    if (op == nullptr || !op->is_string()) {
        return plugin_error_answer("the request has no \"op\"");
    }
    const std::string& name = *op->if_string();
    // The tables a host fills are empty while none runs: the lists say so plainly.
    if (name == "list") {
        json::Object answer;
        answer.emplace("broken", json::Array{});
        answer.emplace("plugins", json::Array{});
        return json::Value(std::move(answer));
    }
    if (name == "perf") {
        json::Object answer;
        answer.emplace("plugins", json::Array{});
        return json::Value(std::move(answer));
    }
    if (name == "windows" || name == "commits") {
        return json::Value(json::Array{});
    }
    return plugin_error_answer("no plugin host is running");
}

json::Value plugin_operation(const json::Value& request) {
    PluginOperationHandler handler;
    {
        std::lock_guard lock(plugin_handler_lock());
        handler =
            installed_plugin_handler() ? installed_plugin_handler() : manager_plugin_handler();
    }
    return handler ? handler(request) : plugin_operation_without_host(request);
}

}  // namespace tandra

using namespace tandra;

extern "C" {

char* core_plugin_request(const char* request_json) {
    return guarded_entry("core_plugin_request", [&]() -> char* {
        if (request_json == nullptr || !is_valid_utf8(request_json)) {
            return error_reply("bad arguments");
        }
        auto request = json::parse_json_value(request_json);
        if (!request) {
            return error_reply("the request isn't JSON");
        }
        return value_to_c_string(plugin_operation(*request));
    });
}

}  // extern "C"
