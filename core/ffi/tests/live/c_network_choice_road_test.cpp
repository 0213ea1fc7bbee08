// A destination's own network card choice through the C interface: its "network" member reaches
// the push, which says in the destination's status what became of the chosen card (here one this
// machine doesn't have, so the stream goes out on the system's route and stays live).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ffi/tests/live/live_road.h"
#include "output/stream/connection/tests/test_peers.h"

namespace tandra::live_road {
namespace {

namespace peers = output::stream::test;

TEST(NetworkChoiceRoad, ThePushHearsOfTheDestinationsOwnCard) {
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);

    const std::string request =
        R"([{"kind":"custom","dest":{"id":"rtmp-1"},"name":"Nginx","url":"rtmp://127.0.0.1:)" +
        std::to_string(nginx.port) +
        R"(/live","encoder":"x264","key":"carded","network":{"preferred":{"name":"tandra-no-such-card"}}}])";
    const json::Value answer =
        answer_of(core_live_start(air.core.get(), air.renderer, request.c_str()));
    EXPECT_EQ(answer.find("error"), nullptr) << json::to_compact_text(answer);

    std::string note;
    EXPECT_TRUE(wait_for([&] {
        const json::Value status = answer_of(core_live_status(air.core.get()));
        note = text_of(status, "network_note");
        return text_of(status, "state") == "live" && !note.empty();
    })) << note;
    EXPECT_NE(note.find("tandra-no-such-card isn't connected"), std::string::npos) << note;
    EXPECT_EQ(text_of(answer_of(core_live_stop_destination(air.core.get(), "rtmp-1")), "state"),
              "stopped");
}

}  // namespace
}  // namespace tandra::live_road
