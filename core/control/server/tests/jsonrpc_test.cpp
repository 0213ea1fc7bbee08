#include "control/server/jsonrpc.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <condition_variable>
#include <thread>

#include "base/thread.h"
#include "json/write.h"
#include "testing/poll_until.h"

namespace tandra::control {
namespace {

// "ping" answers {"pong":true}; "echo" answers its params; "subscribe" also queues a state text;
// anything else is unknown.
MethodOutcome test_method(std::string_view method, const json::Value& params,
                          std::vector<std::string>& extra) {
    if (method == "ping") {
        return json::Value(json::Object{{"pong", true}});
    }
    if (method == "echo") {
        return params;
    }
    if (method == "subscribe") {
        extra.push_back(jsonrpc_notification_text("state", json::Object{{"topic", "scenes"}}));
        return json::Value(json::Object{});
    }
    return std::unexpected(
        RpcError{"no such method", json::Value("x"), rpc_code::method_not_found});
}

std::vector<std::string> answer(std::string_view text) {
    return handle_request_text(text, test_method);
}

constexpr const char* invalid =
    R"({"error":{"code":-32600,"message":"a request is {\"jsonrpc\":\"2.0\",\"id\":…,\"method\":…,\"params\":{…}}"},)";

TEST(JsonRpcTest, EnvelopesBatchesAndIdsAreAnsweredAsTheProtocolSays) {
    using Texts = std::vector<std::string>;
    const struct {
        const char* text;
        Texts answers;
    } cases[] = {
        {"[]",
         {R"({"error":{"code":-32600,"message":"an empty batch"},"id":null,"jsonrpc":"2.0"})"}},
        {R"([{"jsonrpc":"2.0","method":"ping"},{"jsonrpc":"2.0","method":"ping"}])", {}},
        {R"([{"jsonrpc":"2.0","method":"ping"},{"jsonrpc":"2.0","id":2,"method":"ping"}])",
         {R"([{"id":2,"jsonrpc":"2.0","result":{"pong":true}}])"}},
        {R"([1, {"jsonrpc":"2.0","id":1,"method":"ping"}])",
         {std::string("[") + invalid +
          R"("id":null,"jsonrpc":"2.0"},{"id":1,"jsonrpc":"2.0","result":{"pong":true}}])"}},
        {R"({"jsonrpc":"2.0","method":"ping"})", {}},
        {R"({"jsonrpc":"2.0","id":null,"method":"ping"})",
         {R"({"id":null,"jsonrpc":"2.0","result":{"pong":true}})"}},
        {R"({"jsonrpc":"1.0","id":7,"method":"ping"})",
         {std::string(invalid) + R"("id":7,"jsonrpc":"2.0"})"}},
        {R"({"jsonrpc":2.0,"id":7,"method":"ping"})",
         {std::string(invalid) + R"("id":7,"jsonrpc":"2.0"})"}},
        {R"({"jsonrpc":"2.0","id":7,"method":5})",
         {std::string(invalid) + R"("id":7,"jsonrpc":"2.0"})"}},
        {R"({"method":"ping"})", {std::string(invalid) + R"("id":null,"jsonrpc":"2.0"})"}},
        {R"({"jsonrpc":"2.0","id":{"b":1,"a":[2]},"method":"ping"})",
         {R"({"id":{"a":[2],"b":1},"jsonrpc":"2.0","result":{"pong":true}})"}},
        {R"({"jsonrpc":"2.0","id":"e","method":"echo","params":[1,"x"]})",
         {R"({"id":"e","jsonrpc":"2.0","result":[1,"x"]})"}},
        {R"({"jsonrpc":"2.0","id":"e","method":"echo"})",
         {R"({"id":"e","jsonrpc":"2.0","result":null})"}},
        {R"({"params":0,"method":"nope","id":3,"jsonrpc":"2.0"})",
         {R"({"error":{"code":-32601,"data":"x","message":"no such method"},"id":3,"jsonrpc":"2.0"})"}},
        {R"([{"jsonrpc":"2.0","id":1,"method":"subscribe"},{"jsonrpc":"2.0","id":2,"method":"ping"}])",
         {R"([{"id":1,"jsonrpc":"2.0","result":{}},{"id":2,"jsonrpc":"2.0","result":{"pong":true}}])",
          R"({"jsonrpc":"2.0","method":"state","params":{"topic":"scenes"}})"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(answer(c.text), c.answers) << c.text;
    }
}

TEST(JsonRpcTest, TextThatIsNotJsonGetsAParseErrorWithIdNull) {
    for (const char* text : {"{", R"({"jsonrpc":"2.0"} x)", ""}) {
        const auto texts = answer(text);
        ASSERT_EQ(texts.size(), 1u) << text;
        EXPECT_TRUE(texts[0].starts_with(R"({"error":{"code":-32700,"message":"not JSON: )"))
            << texts[0];
        EXPECT_TRUE(texts[0].ends_with(R"("},"id":null,"jsonrpc":"2.0"})")) << texts[0];
    }
}

TEST(JsonRpcTest, TheThirtyThirdRequestInFlightIsRefusedAndTheNextAfterOneEndsIsNot) {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    auto session = std::make_shared<SessionRequests>();
    session->run = [&](std::string_view method, const json::Value& params,
                       std::vector<std::string>& extra) -> MethodOutcome {
        if (method == "wait") {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return released; });
        }
        return test_method("ping", params, extra);
    };
    for (int i = 0; i < 32; ++i) {
        dispatch_request(session,
                         R"({"jsonrpc":"2.0","id":)" + std::to_string(i) + R"(,"method":"wait"})");
    }
    dispatch_request(session, R"({"jsonrpc":"2.0","id":99,"method":"ping"})");
    EXPECT_EQ(
        session->replies->take_all(),
        std::vector<std::string>{
            R"({"error":{"code":-32600,"message":"too many requests at once"},"id":null,"jsonrpc":"2.0"})"});
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    std::vector<std::string> answered;
    EXPECT_TRUE(poll_until([&] {
        for (std::string& text : session->replies->take_all()) {
            answered.push_back(std::move(text));
        }
        return answered.size() == 32 && session->in_flight.load() == 0;
    }));
    dispatch_request(session, R"({"jsonrpc":"2.0","id":100,"method":"ping"})");
    std::vector<std::string> last;
    EXPECT_TRUE(poll_until([&] {
        last = session->replies->take_all();
        return !last.empty();
    }));
    EXPECT_EQ(last,
              std::vector<std::string>{R"({"id":100,"jsonrpc":"2.0","result":{"pong":true}})"});
}

// Each request runs on a thread of its own, named for requests; the system keeps the name's first
// 15 bytes.
TEST(JsonRpcTest, ARequestRunsOnItsOwnThreadNamedForRequests) {
    const std::thread::id caller = std::this_thread::get_id();
    auto session = std::make_shared<SessionRequests>();
    session->run = [caller](std::string_view, const json::Value&,
                            std::vector<std::string>&) -> MethodOutcome {
        char own[16] = {};
        pthread_getname_np(pthread_self(), own, sizeof own);
        return json::Value(json::Object{{"name", std::string(own)},
                                        {"own_thread", std::this_thread::get_id() != caller}});
    };
    dispatch_request(session, R"({"jsonrpc":"2.0","id":1,"method":"who"})");
    std::vector<std::string> replies;
    EXPECT_TRUE(poll_until([&] {
        replies = session->replies->take_all();
        return !replies.empty();
    }));
    EXPECT_EQ(replies, std::vector<std::string>{R"({"id":1,"jsonrpc":"2.0","result":{"name":")" +
                                                os_thread_name("tandra-control-req") +
                                                R"(","own_thread":true}})"});
    EXPECT_EQ(os_thread_name("tandra-control-req"), "tandra-control-");
    EXPECT_TRUE(poll_until([&] { return session->in_flight.load() == 0; }));
}

}  // namespace
}  // namespace tandra::control
