// The streaming actions through a real controller and the stand-in host: whether the studio or a
// destination is live decides what is asked of the studio window, the window's answer is shaped
// into the result, and a destination or network card is found by what the client wrote.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/catalog/tests/remote_studio.h"

namespace tandra::control {
namespace {

using catalog_tests::host_calls;
using catalog_tests::outcome_text;
using catalog_tests::parse;
using catalog_tests::RemoteStudio;

// Twitch goes out; Backup's sender failed; Orbisk is the makers' service; the fourth is named
// like Twitch's id.
constexpr std::string_view destinations = R"([
  {"id":"d1","name":"Twitch","kind":"rtmp","audio_mix":"full","status_id":"s1","selected":true,"live":true},
  {"id":"d2","name":"Orbisk","kind":"orbisk","status_id":"s2","selected":false,"live":false},
  {"id":"d3","name":"Backup","kind":"rtmp","audio_mix":"vod_safe","status_id":"s3","selected":false,"live":true},
  {"id":"d4","name":"d1","kind":"srt","audio_mix":"full","selected":false,"live":false}])";

constexpr std::string_view live_status =
    R"({"live":{"state":"live","canvases":[{"destination_id":"s1","state":"live"},)"
    R"({"destination_id":"s3","state":"failed","error":"refused by the server"}]}})";

struct BroadcastCase {
    bool live;
    std::string_view method;
    std::string_view params;
    std::string outcome;  // the answer's compact text, or "<code> <message>"
    std::string_view operation = "";  // the window request to look at
    std::vector<std::string> sent = {};  // its arguments, each call
};

void run_broadcast_cases(const std::vector<BroadcastCase>& cases) {
    for (const BroadcastCase& c : cases) {
        RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
        studio.host->answer("list_destinations", parse(destinations));
        studio.host->answer("outputs_status", parse(c.live ? live_status : "{}"));
        studio.host->answer("go_live", parse(R"({"ok":true})"));
        studio.host->answer("add_destinations",
                            parse(R"({"started":["d3"],"already_live":["d1"],"failed":{"d2":"no key"}})"));
        studio.host->answer("stop_stream", parse(R"({"ok":true})"));
        studio.host->answer("stop_destination", parse(R"({"ok":true})"));
        studio.host->answer("reconnect_destination", parse(R"({"ok":true})"));
        studio.host->answer("set_destination_audio", parse(R"({"audio_mix":"vod_safe"})"));
        EXPECT_EQ(outcome_text(studio.call(c.method, c.params)), c.outcome)
            << c.method << " " << c.params;
        if (!c.operation.empty()) {
            EXPECT_EQ(host_calls(*studio.host, c.operation), c.sent) << c.method << " " << c.params;
        }
    }
}

TEST(BroadcastActions, GoingLiveAsksTheWindowToGoLiveOrToAddDestinations) {
    run_broadcast_cases({
        {false, "stream.golive", "{}", R"({"changed":true,"live":true,"result":{"ok":true}})",
         "go_live", {"[null]"}},
        {false, "stream.golive", R"({"destination":" twitch "})",
         R"({"changed":true,"live":true,"result":{"ok":true}})", "go_live", {R"(["d1"])"}},
        {true, "stream.golive", "{}",
         R"({"already_live":["d1"],"changed":true,"failed":{"d2":"no key"},"live":true,)"
         R"("result":{"already_live":["d1"],"failed":{"d2":"no key"},"started":["d3"]},)"
         R"("started":["d3"]})",
         "go_live", {}},
        {true, "destination.start", R"({"destination":"Backup"})",
         R"({"already_live":["d1"],"changed":true,"destination":"d3","failed":{"d2":"no key"},)"
         R"("live":true,"result":{"already_live":["d1"],"failed":{"d2":"no key"},)"
         R"("started":["d3"]},"started":["d3"]})",
         "add_destinations", {R"(["d3"])"}},
        {false, "destination.start", R"({"destination":"Backup"})",
         R"({"changed":true,"destination":"d3","live":true,"result":{"ok":true}})", "go_live",
         {R"(["d3"])"}},
        {false, "stream.golive", R"({"destination":"Nowhere"})",
         "-32011 no destination \"Nowhere\" (the destinations topic lists them)", "go_live", {}},
        // The id of one entry wins over the same text as another's name.
        {false, "destination.select", R"({"destination":"d1"})", R"({"selected":"d1"})",
         "select_destination", {R"(["d1"])"}},
    });
}

TEST(BroadcastActions, StoppingAndReconnectingAskOnlyForWhatIsLive) {
    run_broadcast_cases({
        {false, "stream.stop", R"({"confirm":true})", R"({"changed":false,"live":false})",
         "stop_stream", {}},
        {true, "stream.stop", R"({"confirm":true})",
         R"({"changed":true,"live":false,"result":{"ok":true}})", "stop_stream", {"[]"}},
        {true, "stream.stop", R"({"confirm":false})",
         "-32012 ending the stream needs \"confirm\": true", "stop_stream", {}},
        // The confirmation is read before the destination.
        {true, "destination.stop", R"({"destination":"Nowhere","confirm":false})",
         "-32012 ending a destination's stream needs \"confirm\": true", "stop_destination", {}},
        {true, "destination.stop", R"({"destination":"TWITCH","confirm":true})",
         R"({"changed":true,"destination":"d1","live":false,"result":{"ok":true}})",
         "stop_destination", {R"(["d1"])"}},
        // A failed sender isn't live, whatever the list's own flag says.
        {true, "destination.stop", R"({"destination":"Backup","confirm":true})",
         R"({"changed":false,"destination":"d3","live":false})", "stop_destination", {}},
        {false, "destination.reconnect", R"({"destination":"Twitch"})",
         R"({"changed":false,"destination":"d1","reconnecting":false})", "reconnect_destination",
         {}},
        {true, "destination.reconnect", R"({"destination":"Twitch"})",
         R"({"changed":true,"destination":"d1","reconnecting":true,"result":{"ok":true}})",
         "reconnect_destination", {R"(["d1"])"}},
    });
}

TEST(BroadcastActions, ADestinationsAudioMixIsSetExceptOnOrbisk) {
    run_broadcast_cases({
        {false, "destination.audio", R"({"destination":"Twitch","audio":"vod_safe"})",
         R"({"audio_mix":"vod_safe","changed":true,"destination":"d1"})", "set_destination_audio",
         {R"(["d1","vod_safe"])"}},
        // The window's answer names the mix; Backup was at it already.
        {false, "destination.audio", R"({"destination":"Backup","audio":"full"})",
         R"({"audio_mix":"vod_safe","changed":false,"destination":"d3"})",
         "set_destination_audio", {R"(["d3","full"])"}},
        {false, "destination.audio", R"({"destination":"Orbisk","audio":"full"})",
         "-32602 Orbisk takes no Audio sent: it leaves Live-only sources out of its VOD itself",
         "set_destination_audio", {}},
    });
}

TEST(BroadcastActions, AWindowRefusalIsPassedOnUnchanged) {
    RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
    studio.host->answer("list_destinations", parse(destinations));
    studio.host->answer("go_live", std::unexpected(std::string("Studio's window isn't ready")));
    EXPECT_EQ(outcome_text(studio.call("stream.golive", "{}")),
              "-32014 Studio's window isn't ready");
    // A window with every waiting place taken is asked again later: not a refusal.
    studio.host->answer("go_live",
                        std::unexpected(std::string("Studio's window is busy with other requests")));
    EXPECT_EQ(outcome_text(studio.call("stream.golive", "{}")),
              "-32015 Studio's window is busy with other requests");
    studio.host->answer("select_destination", parse(R"({"error":"bad request"})"));
    EXPECT_EQ(outcome_text(studio.call("destination.select", R"({"destination":"d2"})")),
              "-32014 bad request");
}

TEST(BroadcastActions, HealthAndViewersComeFromTheTopics) {
    RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
    studio.host->answer("list_destinations", parse(destinations));
    EXPECT_EQ(outcome_text(studio.call("destination.health", R"({"destination":"Twitch"})")),
              R"({"state":"offline"})");
    EXPECT_EQ(outcome_text(studio.call("destination.health", R"({"destination":"x"})")),
              "-32011 no destination \"x\" (the destinations topic lists them)");
    EXPECT_EQ(outcome_text(studio.call("stream.viewers", "{}")), "{}");
    studio.host->answer("outputs_status", parse(live_status));
    studio.host->answer("viewer_counts", parse(R"({"twitch":12})"));
    EXPECT_EQ(outcome_text(studio.call("stream.viewers", "{}")), R"({"twitch":12})");
}

constexpr std::string_view network_cards =
    R"({"cards":[{"key":"eth0","name":"Wired"},{"key":"wlan0","name":"Wi-Fi"}],)"
    R"("choice":{"preferred":{"key":"eth0","name":"Wired"}}})";

TEST(BroadcastActions, TheStreamsNetworkCardIsChosenByKeyNameOrWord) {
    struct CardCase {
        std::string_view params;
        std::string outcome;
        std::vector<std::string> sent;
    };
    for (const CardCase& c : std::vector<CardCase>{
             {R"({"card":"  AUTO "})", R"({"applies":"next_connection","backup":"none","preferred":"eth0"})",
              {R"([{"backup":"none","preferred":"auto"}])"}},
             {R"({"backup":"off"})", R"({"applies":"next_connection","backup":"none","preferred":"eth0"})",
              {R"([{"backup":"none","preferred":{"key":"eth0","name":"Wired"}}])"}},
             {R"({"card":"wi-fi","backup":"ETH0"})",
              R"({"applies":"next_connection","backup":"none","preferred":"eth0"})",
              {R"([{"backup":"eth0","preferred":"wlan0"}])"}},
             {R"({"card":"Fibre"})",
              "-32011 no network card \"Fibre\" here (the cards: Wired (eth0), Wi-Fi (wlan0))", {}},
             {"{}", "-32602 give card, backup, or both", {}},
         }) {
        RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
        studio.host->answer("network_card_inventory", parse(network_cards));
        EXPECT_EQ(outcome_text(studio.call("network.stream_on", c.params)), c.outcome) << c.params;
        EXPECT_EQ(host_calls(*studio.host, "choose_network_cards"), c.sent) << c.params;
    }
    RemoteStudio studio(new_collection(1920, 1080, 60, "Intro"));
    studio.host->answer("network_card_inventory", std::unexpected(std::string("no")));
    EXPECT_EQ(outcome_text(studio.call("network.stream_on", R"({"card":"auto"})")),
              "-32015 this Studio can't choose network cards");
}

}  // namespace
}  // namespace tandra::control
