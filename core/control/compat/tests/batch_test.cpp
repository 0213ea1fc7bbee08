// Request batches: the checks that close the connection and their order, serial runs with
// variables carried between requests and the halt on failure, frame batches without a running
// program clock, parallel runs in chunks of 32 that answer in request order, and the limit of
// parallel request threads over the whole process.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "control/compat/session.h"
#include "control/compat/tests/stand_in_actions.h"
#include "control/compat/tests/messages.h"
#include "control/testing/fake_host.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::control::compat {
namespace {

using namespace std::chrono_literals;

struct Batches {
    std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
    std::shared_ptr<StandInActions> actions = std::make_shared<StandInActions>();
    Session session;

    Batches() {
        auto studio = std::make_shared<Studio>();
        studio->host = host;
        studio->actions = actions;
        session = new_session(studio, "", "");
        session.identified = true;
        session.record->log = [](std::string_view) {};
    }
    std::string run(std::string_view d) { return text_of(run_batch(session, parsed(d))); }
    json::Array results(std::string_view d) {
        const json::Value reply = parsed(run(d));
        const json::Value* results = reply.find("d") ? reply.find("d")->find("results") : nullptr;
        EXPECT_TRUE(results != nullptr && results->is_array()) << d;
        return results != nullptr && results->is_array() ? *results->if_array() : json::Array{};
    }
};

std::string requests(size_t count, std::string_view request) {
    std::string out = "[";
    for (size_t i = 0; i < count; ++i) {
        out += (i == 0 ? "" : ",") + std::string(request);
    }
    return out + "]";
}

std::string status_of(const json::Value& response) {
    const json::Value* status = response.find("requestStatus");
    const json::Value* comment = status->find("comment");
    return json::to_compact_text(*status->find("code")) +
           (comment != nullptr ? " " + *comment->if_string() : "");
}

TEST(CompatBatch, ABrokenBatchClosesBeforeAnythingRuns) {
    const std::string version = R"({"requestType":"scene.next"})";
    const struct {
        std::string d;
        const char* answer;
    } cases[] = {
        {R"({"requests":[]})", "close 4003 missing requestId"},
        {R"({"requestId":1})", "close 4003 missing requests"},
        {R"({"requestId":1,"requests":{}})", "close 4004 requests must be an array"},
        {R"({"requestId":1,"requests":)" + requests(257, "{}") + "}", "close 4005 at most 256 requests per batch"},
        {R"({"requestId":1,"requests":[{},"x"]})", "close 4004 request must be an object"},
        {R"({"requestId":1,"requests":[{"inputVariables":{"sceneName":5}}]})",
         "close 4004 variable maps must contain strings"},
        {R"({"requestId":1,"requests":[],"inputVariables":[]})", "close 4004 variable maps must contain strings"},
        {R"({"requestId":1,"requests":[],"executionType":1.0})", "close 4004 executionType must be an integer"},
        {R"({"requestId":1,"requests":[],"executionType":"0"})", "close 4004 executionType must be an integer"},
        {R"({"requestId":1,"requests":[],"executionType":9223372036854775808})",
         "close 4004 executionType must be an integer"},
        {R"({"requestId":1,"requests":[],"executionType":-1})", "close 4005 invalid executionType"},
        {R"({"requestId":1,"requests":[],"executionType":3})", "close 4005 invalid executionType"},
        {R"({"requestId":1,"requests":[],"haltOnFailure":1})", "close 4004 haltOnFailure must be a boolean"},
        {R"({"requestId":1,"requests":[],"executionType":2,"variables":{}})",
         "close 4012 variables are unsupported in Parallel mode"},
        {R"({"requestId":1,"requests":[{"outputVariables":{}}],"executionType":2})",
         "close 4012 variables are unsupported in Parallel mode"},
        // In a parallel batch a variable map's presence alone refuses it, whatever it holds.
        {R"({"requestId":1,"requests":[{"requestType":"GetStats","inputVariables":null}],"executionType":2})",
         "close 4012 variables are unsupported in Parallel mode"},
        {R"({"requestId":1,"requests":[{"outputVariables":{"a":5}}],"executionType":2})",
         "close 4012 variables are unsupported in Parallel mode"},
        {R"({"requestId":1,"requests":["x",{"inputVariables":null}],"executionType":2})",
         "close 4004 request must be an object"},
        {R"({"requestId":1,"requests":[{"inputVariables":null}],"executionType":0})",
         "close 4004 variable maps must contain strings"},
        {R"({"requestId":1,"requests":[],"variables":[]})", "close 4004 variables must be an object"},
        {R"({"requestId":["b"],"requests":[]})", R"({"d":{"requestId":["b"],"results":[]},"op":9})"},
    };
    for (const auto& one : cases) {
        Batches batches;
        EXPECT_EQ(batches.run(one.d), one.answer) << one.d.substr(0, 120);
        EXPECT_TRUE(batches.actions->runs.empty()) << one.d.substr(0, 120);
    }
    Batches full;
    EXPECT_EQ(full.results(R"({"requestId":1,"requests":)" +
                           requests(256, R"({"requestType":"TriggerHotkeyByName","requestData":{"hotkeyName":"scene.next"}})") +
                           "}")
                  .size(),
              256u);
    EXPECT_EQ(full.actions->runs.size(), 256u);
}

TEST(CompatBatch, SerialRequestsCarryVariablesAndStopAtTheFirstFailureWhenAsked) {
    Batches batches;
    // A variable given to the batch replaces the request's own field; an output variable takes
    // a field of one response into a later request; a missing one changes nothing.
    const json::Array results = batches.results(R"({"requestId":"b","variables":{"chosen":"Beta"},"requests":[
        {"requestType":"CallVendorRequest","requestId":1,"requestData":{"vendorName":"tandra","requestType":"scene.next","requestData":{"sceneName":"Alpha"}},
         "inputVariables":{"requestData":"nowhere"},"outputVariables":{"vendor":"vendorName","nothing":"absent"}},
        {"requestType":"CallVendorRequest","requestId":2,"requestData":null,
         "inputVariables":{"vendorName":"vendor","requestType":"missing"}},
        {"requestType":"Sleep","requestId":3,"requestData":{"sleepMillis":1.9}},
        {"requestType":"CallVendorRequest","requestId":4,"requestData":{"vendorName":"tandra","requestType":"scene.next","requestData":{"sceneName":"A"}},
         "inputVariables":{"sceneName":"chosen"}}
    ]})");
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(status_of(results[0]), "100");
    EXPECT_EQ(status_of(results[1]), "300 Missing field: requestType") << "vendorName came from the variable";
    EXPECT_EQ(status_of(results[2]), "100");
    EXPECT_EQ(json::to_compact_text(*results[2].find("responseData")), "{}");
    ASSERT_EQ(batches.actions->runs.size(), 2u);
    EXPECT_EQ(batches.actions->runs[0], R"(obs-websocket scene.next {"sceneName":"Alpha"})");
    // inputVariables fill requestData's own members, not the inner vendor data.
    EXPECT_EQ(batches.actions->runs[1], R"(obs-websocket scene.next {"sceneName":"A"})");

    const std::string failing = R"([{"requestType":"GetStats"},{"requestType":"Nope"},{"requestType":"GetStats"}])";
    EXPECT_EQ(batches.results(R"({"requestId":1,"haltOnFailure":true,"requests":)" + failing + "}").size(), 2u);
    EXPECT_EQ(batches.results(R"({"requestId":1,"requests":)" + failing + "}").size(), 3u);
    const json::Array no_type = batches.results(R"({"requestId":1,"requests":[{"requestData":{}}]})");
    ASSERT_EQ(no_type.size(), 1u);
    EXPECT_EQ(json::to_compact_text(no_type[0]),
              R"({"requestStatus":{"code":203,"comment":"Missing requestType","result":false},"requestType":""})");
}

TEST(CompatBatch, SleepAndFrameBatchesNeedTheirModeAndARunningProgramClock) {
    Batches batches;
    const struct {
        std::string d;
        std::vector<std::string> statuses;
    } cases[] = {
        {R"({"requestId":1,"requests":[{"requestType":"Sleep","requestData":{"sleepMillis":100}}]})", {"100"}},
        {R"({"requestId":1,"executionType":2,"requests":[{"requestType":"Sleep","requestData":{"sleepMillis":100}}]})",
         {"206 Sleep requires a SerialRealtime or SerialFrame batch"}},
        {R"({"requestId":1,"requests":[{"requestType":"Sleep","requestData":{"sleepMillis":50000.5}}]})",
         {"402 sleepMillis must be from 0 to 50000"}},
        {R"({"requestId":1,"requests":[{"requestType":"Sleep","requestData":{"sleepMillis":"5"}}]})",
         {"401 sleepMillis must be a number"}},
        {R"({"requestId":1,"requests":[{"requestType":"Sleep"}]})",
         {"301 requestData must be an object for this request"}},
        {R"({"requestId":1,"executionType":1,"requests":[{"requestType":"Sleep","requestData":{"sleepFrames":0}},{"requestType":"GetStats"}]})",
         {"206 SerialFrame batches need the program frame clock, which isn't running",
          "206 SerialFrame batches need the program frame clock, which isn't running"}},
        {R"({"requestId":1,"executionType":1,"haltOnFailure":true,"requests":[{"requestType":"GetStats"},{"requestType":"GetStats"}]})",
         {"206 SerialFrame batches need the program frame clock, which isn't running"}},
    };
    for (const auto& one : cases) {
        std::vector<std::string> statuses;
        for (const json::Value& result : batches.results(one.d)) {
            statuses.push_back(status_of(result));
        }
        EXPECT_EQ(statuses, one.statuses) << one.d;
    }
}

TEST(CompatBatch, AParallelBatchRunsInChunksOf32AndAnswersInRequestOrder) {
    Batches batches;
    batches.actions->hold = 32;
    batches.actions->expected = 40;
    std::string list = "[";
    for (int i = 0; i < 40; ++i) {
        list += (i == 0 ? "" : ",") + std::string(R"({"requestType":"CallVendorRequest","requestId":)") +
                std::to_string(i) +
                R"(,"requestData":{"vendorName":"tandra","requestType":"wait","requestData":{"i":)" +
                std::to_string(i) + "}}}";
    }
    const json::Array results = batches.results(R"({"requestId":1,"executionType":2,"requests":)" + list + "]}");
    ASSERT_EQ(results.size(), 40u);
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(*results[i].find("requestId"), json::Value(i));
        EXPECT_EQ(status_of(results[i]), "100");
    }
    EXPECT_EQ(batches.actions->peak, 32u);
    // The second chunk begins once the whole first one has finished.
    for (int i = 32; i < 40; ++i) {
        EXPECT_GE(batches.actions->finished_before[std::to_string(i)], 32u) << i;
    }
}

TEST(CompatBatch, ParallelRequestThreadsOfManyBatchesStayWithinTheProcessLimit) {
    Batches batches;
    batches.actions->hold = max_parallel_threads;
    batches.actions->expected = 7 * 32;
    const std::string d = R"({"requestId":1,"executionType":2,"requests":)" +
                          requests(32, R"({"requestType":"TriggerHotkeyByName","requestData":{"hotkeyName":"wait"}})") + "}";
    std::vector<std::thread> senders;
    std::vector<size_t> answered(7);
    for (size_t i = 0; i < 7; ++i) {
        senders.emplace_back([&, i] { answered[i] = batches.results(d).size(); });
    }
    for (std::thread& sender : senders) {
        sender.join();
    }
    EXPECT_EQ(answered, std::vector<size_t>(7, 32));
    EXPECT_EQ(batches.actions->peak, max_parallel_threads);
    EXPECT_LE(parallel_threads_peak(), max_parallel_threads);
}

// Counts the request threads alive: from their request's start to the end of the thread itself.
// A thread lingers at its end until more threads are alive than the limit (the overshoot a place
// given back too early lets in) or a while has passed.
struct AliveThreads {
    std::mutex mutex;
    std::condition_variable changed;
    size_t alive = 0;
    size_t peak = 0;

    void started() {
        std::lock_guard lock(mutex);
        peak = std::max(peak, ++alive);
        changed.notify_all();
    }
    void ending() {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, 300ms, [&] { return alive > max_parallel_threads; });
        --alive;
    }
};

struct ThreadMark {
    AliveThreads* threads = nullptr;
    ~ThreadMark() {
        if (threads != nullptr) {
            threads->ending();
        }
    }
};

TEST(CompatBatch, AParallelRequestsPlaceIsHeldUntilItsThreadHasEnded) {
    Batches batches;
    AliveThreads alive;
    batches.actions->runners["mark"] = [&alive](const json::Value&) -> std::expected<json::Value, NativeError> {
        thread_local ThreadMark mark;
        if (mark.threads == nullptr) {
            mark.threads = &alive;
            alive.started();
        }
        return json::Value(json::Object{});
    };
    const std::string d = R"({"requestId":1,"executionType":2,"requests":)" +
                          requests(32, R"({"requestType":"TriggerHotkeyByName","requestData":{"hotkeyName":"mark"}})") + "}";
    std::vector<std::thread> senders;
    std::vector<size_t> answered(5);
    for (size_t i = 0; i < answered.size(); ++i) {
        senders.emplace_back([&, i] { answered[i] = batches.results(d).size(); });
    }
    for (std::thread& sender : senders) {
        sender.join();
    }
    EXPECT_EQ(answered, std::vector<size_t>(5, 32));
    EXPECT_LE(alive.peak, max_parallel_threads);
    EXPECT_EQ(alive.alive, 0u);
}

TEST(CompatBatch, TheGenericDoorsRefuseWhatNeedsTheWithheldScope) {
    Batches batches;
    const json::Array results = batches.results(R"({"requestId":1,"requests":[
        {"requestType":"TriggerHotkeyByName","requestData":{"hotkeyName":"raw.transaction"}},
        {"requestType":"CallVendorRequest","requestData":{"vendorName":"tandra","requestType":"raw.transaction","requestData":{}}},
        {"requestType":"TriggerHotkeyByName","requestData":{"hotkeyName":"fail.-32602"}},
        {"requestType":"TriggerHotkeyByName","requestData":{"hotkeyName":"fail.-32016"}},
        {"requestType":"TriggerHotkeyByName","requestData":{"hotkeyName":"fail.-32015"}},
        {"requestType":"TriggerHotkeyByName","requestData":{"hotkeyName":"fail.-32011"}},
        {"requestType":"TriggerHotkeyByName","requestData":{"hotkeyName":"fail.-32601"}},
        {"requestType":"TriggerHotkeyByName","requestData":{"hotkeyName":"unknown.thing"}},
        {"requestType":"GetHotkeyList"}
    ]})");
    std::vector<std::string> statuses;
    for (const json::Value& result : results) {
        statuses.push_back(status_of(result));
    }
    const std::string withheld = "703 raw.transaction needs the \"manage\" scope, which compatibility clients don't have";
    EXPECT_EQ(statuses, (std::vector<std::string>{withheld, withheld, "400 it failed", "400 it failed",
                                                  "703 it failed", "600 it failed", "702 it failed",
                                                  "600 no action \"unknown.thing\"", "100"}));
    EXPECT_EQ(json::to_compact_text(*results.back().find("responseData")),
              R"({"hotkeys":["scene.next","record.start"]})");
    for (const std::string& run : batches.actions->runs) {
        EXPECT_EQ(run.find("raw.transaction"), std::string::npos) << run;
    }
}

}  // namespace
}  // namespace tandra::control::compat
