#include "control/server/jsonrpc.h"

#include <system_error>

#include "base/thread.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::control {

namespace {

const RpcError& not_a_request() {
    static const RpcError error{
        "a request is {\"jsonrpc\":\"2.0\",\"id\":\u2026,\"method\":\u2026,\"params\":{\u2026}}",
        std::nullopt, rpc_code::invalid_request};
    return error;
}

}  // namespace

json::Value jsonrpc_result(const json::Value& id, json::Value value) {
    return json::Object{{"id", id}, {"jsonrpc", "2.0"}, {"result", std::move(value)}};
}

json::Value jsonrpc_error(const json::Value& id, const RpcError& error) {
    json::Object body{{"code", json::Value(static_cast<int64_t>(error.code))},
                      {"message", error.message}};
    if (error.data) {
        body.emplace("data", *error.data);
    }
    return json::Object{{"error", std::move(body)}, {"id", id}, {"jsonrpc", "2.0"}};
}

std::string jsonrpc_notification_text(std::string_view method, json::Value params) {
    return json::to_compact_text(
        json::Object{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

std::optional<json::Value> handle_request(const json::Value& request, const MethodRunner& run,
                                          std::vector<std::string>& extra_texts) {
    const json::Object* object = request.if_object();
    if (object == nullptr) {
        return jsonrpc_error(nullptr, not_a_request());
    }
    const auto id_member = object->find("id");
    const bool has_id = id_member != object->end();
    const json::Value id = has_id ? id_member->second : json::Value();
    const json::Value* version = request.find("jsonrpc");
    const json::Value* method = request.find("method");
    if (version == nullptr || version->if_string() == nullptr || *version->if_string() != "2.0" ||
        method == nullptr || method->if_string() == nullptr) {
        return jsonrpc_error(id, not_a_request());
    }
    const json::Value* params = request.find("params");
    MethodOutcome outcome =
        run(*method->if_string(), params ? *params : json::Value(), extra_texts);
    if (!has_id) {
        return std::nullopt;
    }
    return outcome ? jsonrpc_result(id, std::move(*outcome)) : jsonrpc_error(id, outcome.error());
}

std::vector<std::string> handle_request_text(std::string_view text, const MethodRunner& run) {
    std::vector<std::string> texts;
    auto parsed = json::parse_json_value(text);
    if (!parsed) {
        texts.push_back(json::to_compact_text(jsonrpc_error(
            nullptr,
            RpcError{"not JSON: " + parsed.error().text(), std::nullopt, rpc_code::parse_error})));
        return texts;
    }
    std::vector<std::string> extra;
    if (const json::Array* batch = parsed->if_array()) {
        if (batch->empty()) {
            texts.push_back(json::to_compact_text(jsonrpc_error(
                nullptr, RpcError{"an empty batch", std::nullopt, rpc_code::invalid_request})));
            return texts;
        }
        json::Array answers;
        for (const json::Value& element : *batch) {
            if (auto answer = handle_request(element, run, extra)) {
                answers.push_back(std::move(*answer));
            }
        }
        if (!answers.empty()) {
            texts.push_back(json::to_compact_text(json::Value(std::move(answers))));
        }
    } else if (auto answer = handle_request(*parsed, run, extra)) {
        texts.push_back(json::to_compact_text(*answer));
    }
    for (std::string& more : extra) {
        texts.push_back(std::move(more));
    }
    return texts;
}

void ReplyQueue::send(std::string text) {
    std::lock_guard lock(mutex_);
    texts_.push_back(std::move(text));
}

std::vector<std::string> ReplyQueue::take_all() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> all(std::make_move_iterator(texts_.begin()),
                                 std::make_move_iterator(texts_.end()));
    texts_.clear();
    return all;
}

void dispatch_request(const std::shared_ptr<SessionRequests>& session, std::string text) {
    if (session->in_flight.fetch_add(1) >= max_requests_in_flight) {
        session->in_flight.fetch_sub(1);
        session->replies->send(json::to_compact_text(jsonrpc_error(
            nullptr,
            RpcError{"too many requests at once", std::nullopt, rpc_code::invalid_request})));
        return;
    }
    try {
        NamedThread("tandra-control-req", [session, text = std::move(text)] {
            for (std::string& answer : handle_request_text(text, session->run)) {
                session->replies->send(std::move(answer));
            }
            session->in_flight.fetch_sub(1);
        }).detach();
    } catch (const std::system_error&) {
        session->in_flight.fetch_sub(1);  // the text goes unanswered
    }
}

}  // namespace tandra::control
