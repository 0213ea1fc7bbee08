// The real helper's reading of its command lines, its debugging port and its periodic garbage
// collection.

#include <gtest/gtest.h>

#include <thread>

#include "helper_fixture.h"

namespace tandra::web::testing {
namespace {

using Variables = std::vector<std::pair<std::string, std::string>>;

// Waits for the helper to end by itself, at the hang bound at most.
std::optional<int> wait_end(WebHelperLink& link) {
    const auto limit = std::chrono::steady_clock::now() + hang_bound;
    while (std::chrono::steady_clock::now() < limit) {
        if (const auto status = link.ended_status()) {
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

TEST(HelperCommandLines, TheLinesThatQuitEndTheHelperWhileItsInputIsOpen) {
    // The link adds the line feed; a carriage return before it is dropped.
    for (const std::string line : {"quit", "quit\r", "-1 reload", "-3 x"}) {
        HelperUnderTest helper;
        helper.open(1, "about:blank", 16, 16);
        helper.wait_event(1, [](const json::Value& o) { return o.find("loaded") != nullptr; });
        helper.send(line);
        EXPECT_EQ(wait_end(helper.link()), 0) << "the line \"" << line << "\"";
    }
}

TEST(HelperCommandLines, LinesThatMatchNothingAreIgnoredWithoutAWord) {
    HelperUnderTest helper;
    helper.open(1, "about:blank", 16, 16);
    helper.wait_event(1, [](const json::Value& o) { return o.find("loaded") != nullptr; });
    for (const std::string line : {"quit ", "QUIT", "open 6", "open ", "1 reload ", "1  close", "1 fps",
                                   "1 Close", "7 reload", ""}) {
        helper.send(line);
    }
    // Lines run in order: once the poke is answered, every line before it has been read.
    helper.send("1 poke 4");
    helper.wait_event(1, [](const json::Value& o) { return o.find("poked") != nullptr; });
    EXPECT_FALSE(helper.link().ended_status());
    for (const auto& event : helper.events()) {
        EXPECT_TRUE(event.page == 1u || !event.page) << "a line about another page";
        EXPECT_EQ(event.object.find("open_failed"), nullptr);
    }
    // "open" with a number and a list that isn't one of handles is refused in words.
    helper.send("open 3 handles wake=5");
    const size_t refused = helper.wait_event(3, [](const json::Value& o) { return o.find("open_failed") != nullptr; });
    EXPECT_EQ(text_member(helper.event(refused), "open_failed"), "no handles");
}

TEST(HelperCommandLines, TheDebuggingPortAskedForListensOnLoopbackOnly) {
    const uint16_t asked = closed_loopback_port();
    const uint16_t inherited = closed_loopback_port();
    // Qt's own variable, left in the environment, opens nothing on any address.
    HelperUnderTest helper(Variables{{"TANDRA_WEB_DEBUG_PORT", std::to_string(asked)},
                                     {"QTWEBENGINE_REMOTE_DEBUGGING", "0.0.0.0:" + std::to_string(inherited)}});
    helper.open(1, "about:blank", 16, 16);
    helper.wait_event(1, [](const json::Value& o) { return o.find("loaded") != nullptr; });
    // The server keeps the connection open after its answer.
    const std::string answer =
        loopback_request(asked, "GET /json/version HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "\"Browser\"");
    EXPECT_NE(answer.find("\"Browser\""), std::string::npos) << answer;
    EXPECT_EQ(listening_addresses(asked), std::vector<std::string>{"127.0.0.1"});
    EXPECT_TRUE(listening_addresses(inherited).empty());
}

TEST(HelperCommandLines, PagesGarbageIsCollectedEveryPeriod) {
    ScratchFolder site;
    // The page sees the collection's function (the engine gives it to every script world),
    // drops an object and hears of its collection.
    site.write("gc.html", R"(<html><body><script>
console.warn('collector ' + typeof tandraCollectGarbage);
const registry = new FinalizationRegistry(() => console.warn('collected'));
(() => { registry.register({payload: new Array(1000).fill(1)}, 'dropped'); })();
</script></body></html>)");
    ScratchWebServer server(site.path());
    HelperUnderTest every_second(Variables{{"TANDRA_WEB_GC_SECONDS", "1"}});
    every_second.open(1, server.address("gc.html"), 16, 16);
    every_second.wait_console(1, "collector function");
    every_second.wait_console(1, "collected");
    // With no period the function isn't there.
    HelperUnderTest never(Variables{{"TANDRA_WEB_GC_SECONDS", "0"}});
    never.open(1, server.address("gc.html"), 16, 16);
    never.wait_console(1, "collector undefined");
}

}  // namespace
}  // namespace tandra::web::testing
