// Reading go-live destinations: who each is, the address its stream goes to (with its stream key,
// typed or stored) and the ingest shown without it, the encode it asks for and the audio tracks its
// stream sends; the refusals each gives; and the replay buffer's seconds.

#include "live/live_destination.h"
#include "live/replay_control.h"
#include "live/youtube_own_key.h"

#include <gtest/gtest.h>

#include "json/text_reader.h"
#include "secrets/memory_secret_store.h"

namespace tandra::live {
namespace {

json::Value parse(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : json::Value(nullptr);
}

const LiveCanvasInfo canvas{1280, 720, 30, 1, 1};

std::expected<DestinationRecord, DestinationRefusal> read(std::string_view text,
                                                          const StoredKey& stored = {}) {
    return read_destination(parse(text), canvas, stored);
}

TEST(LiveDestination, AYouTubeDestinationsOwnKeyComesFromItsSlot) {
    MemorySecretStore store;
    CredentialSlots slots(store);
    ASSERT_EQ(slots.write("Main-2", "youtube-own-key", "own-main"), std::nullopt);
    ASSERT_EQ(slots.write("", "youtube-own-key", "own-unnamed"), std::nullopt);
    ASSERT_EQ(slots.write("MyChannel", "youtube-own-key", "own-other"), std::nullopt);
    struct Case {
        std::optional<std::string> key;
        const char* request;
        std::optional<std::string> found;
    };
    const Case cases[] = {
        {"typed", R"({"dest":"Main-2"})", "typed"},
        {std::nullopt, R"({"dest":"Main-2"})", "own-main"},
        {std::nullopt, R"({"dest":5})", "own-unnamed"},
        {std::nullopt, R"([])", "own-unnamed"},
        {std::nullopt, R"({"dest":"Elsewhere"})", std::nullopt},
        // Not reduced to "MyChannel": that would hand this destination another one's key.
        {std::nullopt, R"({"dest":"My Channel"})", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(youtube_own_key_for(c.key, parse(c.request), slots), c.found) << c.request;
    }
}

TEST(LiveDestination, AnRtmpDestinationGetsItsKeyAfterTheServer) {
    auto record = read(R"({"kind":"custom","dest":{"id":"d1"},"name":"Home",
                          "url":"rtmp://example.org/live/","key":" abc "})");
    ASSERT_TRUE(record) << record.error().error;
    EXPECT_EQ(record->id, "d1");
    EXPECT_EQ(record->name, "Home");
    EXPECT_EQ(record->protocol, "rtmp");
    EXPECT_EQ(record->address, "rtmp://example.org/live/abc");
    EXPECT_EQ(record->ingest, "rtmp://example.org") << "the key is never shown";
    EXPECT_FALSE(record->vertical);
    EXPECT_EQ(record->ask.width, 1280u);
    EXPECT_EQ(record->ask.height, 720u);
    EXPECT_EQ(record->ask.kbps, 4500u);
    EXPECT_EQ(record->ask.keyint_seconds, 2u);
}

TEST(LiveDestination, AStoredKeyIsUsedWhenTheRecordCarriesNone) {
    const StoredKey stored = [](const std::string& id) -> std::optional<std::string> {
        return id == "twitch-1" ? std::optional<std::string>("stored") : std::nullopt;
    };
    auto record = read(R"({"kind":"platform","dest":"twitch-1","platform":"twitch",
                          "server":"rtmps://ingest.example/app"})",
                       stored);
    ASSERT_TRUE(record) << record.error().error;
    EXPECT_EQ(record->address, "rtmps://ingest.example/app/stored");
    EXPECT_EQ(record->name, "twitch");

    auto missing = read(R"({"kind":"platform","dest":"other","name":"Other",
                           "server":"rtmp://ingest.example/app"})",
                        stored);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().error, "No stream key is stored for Other.");
    EXPECT_TRUE(missing.error().needs_key);
}

TEST(LiveDestination, OnlyStreamServersAreTakenAndAnAddressInCapitalsIsOne) {
    struct Case {
        const char* text;
        std::optional<std::string> refusal;  // none: read, going to `address`
        std::string address;
    };
    const std::string other = "use an RTMP, RTMPS or SRT stream address";
    const Case cases[] = {
        {R"({"kind":"custom","url":"RTMP://Host.example/live","key":"k"})", std::nullopt,
         "rtmp://Host.example/live/k"},
        {R"({"kind":"custom","url":"Rtmps://host/app/","key":"k"})", std::nullopt,
         "rtmps://host/app/k"},
        {R"({"kind":"custom","url":"SRT://host:9000?mode=caller"})", std::nullopt,
         "srt://host:9000?mode=caller"},
        // The key joins by each protocol's convention: an empty application segment when the
        // server names none, before the query, and never a second stream id.
        {R"({"kind":"custom","url":"rtmp://host.example","key":"k"})", std::nullopt,
         "rtmp://host.example//k"},
        {R"({"kind":"custom","url":"rtmps://host:443/app?x=1","key":"k"})", std::nullopt,
         "rtmps://host:443/app/k?x=1"},
        {R"({"kind":"custom","url":"srt://host:9000?StreamID=mine","key":"k"})", std::nullopt,
         "srt://host:9000?StreamID=mine"},
        {R"({"kind":"custom","name":"Cams","url":"rtmp://live.chaturbate.com/live","key":"k"})",
         "Enter Cams's server address.", ""},
        {R"({"kind":"custom","name":"Short","url":"rtmp://h"})", "Enter Short's server address.",
         ""},
        {R"({"kind":"custom","url":"file:///home/me/important.flv","key":"k"})", other, ""},
        {R"({"kind":"custom","url":"FILE:///home/me/important.flv"})", other, ""},
        {R"({"kind":"custom","url":"file:/home/me/important.flv"})", other, ""},
        {R"({"kind":"custom","url":"/home/me/important.flv"})", other, ""},
        {R"({"kind":"custom","url":"https://live.example/app","key":"k"})", other, ""},
        {R"({"kind":"custom","url":"tcp://127.0.0.1:1935/live","key":"k"})", other, ""},
        {R"({"kind":"platform","platform":"twitch","server":"udp://h:9","key":"k"})", other, ""},
        {R"({"kind":"whip","url":"HTTPS://h/whip","token":"t"})", std::nullopt, "https://h/whip"},
        {R"({"kind":"whip","url":"rtmp://h/app"})",
         "Enter the server's WHIP address (http:// or https://).", ""},
        {R"({"kind":"custom","url":""})", "unknown destination", ""},
    };
    for (const Case& c : cases) {
        auto record = read(c.text);
        if (c.refusal) {
            ASSERT_FALSE(record) << c.text;
            EXPECT_EQ(record.error().error, *c.refusal) << c.text;
            EXPECT_FALSE(record.error().needs_key) << c.text;
        } else {
            ASSERT_TRUE(record) << c.text << ": " << record.error().error;
            EXPECT_EQ(record->whip ? record->whip->endpoint : record->address, c.address) << c.text;
        }
    }
}

// The ingest the status shows is the server alone, as every label shows it: never a WHIP path
// (often the key), an SRT stream id or passphrase, user information or the application.
TEST(LiveDestination, TheIngestIsTheSchemeAndServerOnly) {
    struct Case {
        const char* text;
        const char* ingest;
    };
    const Case cases[] = {
        {R"({"kind":"custom","url":"rtmp://example.org/live/","key":"abc"})", "rtmp://example.org"},
        {R"({"kind":"custom","url":"rtmps://name:secret@live.example:443/app","key":"k"})",
         "rtmps://live.example:443"},
        {R"({"kind":"custom","url":"srt://host:9000?streamid=publish:KEY&passphrase=hunter22hunter"})",
         "srt://host:9000"},
        {R"({"kind":"custom","url":"srt://host:9000?mode=caller","key":"KEY"})", "srt://host:9000"},
        {R"({"kind":"whip","url":"https://whip.example/whip/KEY?token=t"})", "https://whip.example"},
        {R"({"kind":"whip","url":"http://127.0.0.1:8080/KEY#x","token":"t"})",
         "http://127.0.0.1:8080"},
    };
    for (const Case& c : cases) {
        auto record = read(c.text);
        ASSERT_TRUE(record) << c.text << ": " << record.error().error;
        EXPECT_EQ(record->ingest, c.ingest) << c.text;
    }
}

// A custom server's key is optional, as its form says: without one its push goes to the address
// as typed. A platform that needs a key still asks for it.
TEST(LiveDestination, AKeylessCustomServerIsPushedToItsAddress) {
    auto custom = read(R"({"kind":"platform","platform":"custom","dest":"local","name":"Local nginx",
                          "server":"rtmp://127.0.0.1:1935/live/studio"})");
    ASSERT_TRUE(custom) << custom.error().error;
    EXPECT_EQ(custom->address, "rtmp://127.0.0.1:1935/live/studio");
    EXPECT_TRUE(custom->key_fingerprint.empty());
    auto twitch = read(R"({"kind":"platform","platform":"twitch","dest":"t","name":"Twitch",
                          "server":"rtmp://live.twitch.tv/app"})");
    ASSERT_FALSE(twitch);
    EXPECT_EQ(twitch.error().error, "No stream key is stored for Twitch.");
    EXPECT_TRUE(twitch.error().needs_key);
}

// A destination saved with a key whose key is gone (kept only until the studio closed, with no
// keyring) needs it again, as the Go live window says: it never goes out keyless. Saved without
// a key, it does; a key typed or still stored goes with it.
TEST(LiveDestination, ADestinationWhoseSavedKeyIsGoneNeedsItsKey) {
    const StoredKey stored = [](const std::string& id) -> std::optional<std::string> {
        return id == "kept" ? std::optional<std::string>("stored") : std::nullopt;
    };
    struct Case {
        const char* text;
        std::optional<std::string> address;  // none: refused for its key
    };
    const Case cases[] = {
        {R"({"kind":"platform","platform":"custom","dest":"local","name":"Local nginx",
             "key_saved":true,"server":"rtmp://127.0.0.1:1935/live"})",
         std::nullopt},
        {R"({"kind":"platform","platform":"custom","dest":"srt","name":"Local nginx",
             "key_saved":true,"server":"srt://127.0.0.1:9000?mode=caller"})",
         std::nullopt},
        {R"({"kind":"platform","platform":"custom","dest":"local","name":"Local nginx",
             "key_saved":false,"server":"rtmp://127.0.0.1:1935/live/keyless"})",
         "rtmp://127.0.0.1:1935/live/keyless"},
        {R"({"kind":"platform","platform":"custom","dest":"kept","name":"Local nginx",
             "key_saved":true,"server":"rtmp://127.0.0.1:1935/live"})",
         "rtmp://127.0.0.1:1935/live/stored"},
        {R"({"kind":"platform","platform":"custom","dest":"local","name":"Local nginx",
             "key_saved":true,"key":"typed","server":"rtmp://127.0.0.1:1935/live"})",
         "rtmp://127.0.0.1:1935/live/typed"},
    };
    for (const Case& c : cases) {
        auto record = read(c.text, stored);
        if (!c.address) {
            ASSERT_FALSE(record) << c.text;
            EXPECT_EQ(record.error().error, "No stream key is stored for Local nginx.") << c.text;
            EXPECT_TRUE(record.error().needs_key) << c.text;
        } else {
            ASSERT_TRUE(record) << c.text << ": " << record.error().error;
            EXPECT_EQ(record->address, *c.address) << c.text;
        }
    }
}

TEST(LiveDestination, AnSrtKeyBecomesItsStreamId) {
    auto record = read(R"({"kind":"custom","url":"srt://host:9000?mode=caller","key":"k"})");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->id, "custom");
    EXPECT_EQ(record->address, "srt://host:9000?mode=caller&streamid=k");
    auto given = read(R"({"kind":"custom","url":"srt://host:9000?streamid=mine","key":"k"})");
    ASSERT_TRUE(given);
    EXPECT_EQ(given->address, "srt://host:9000?streamid=mine");
}

TEST(LiveDestination, TheRecordsEncodeMembersAreRead) {
    auto record = read(R"({"kind":"custom","url":"rtmp://h/app","canvas":"vertical",
                          "delay_secs":5,"kbps":3000,"x264":{"preset":"veryfast"}})");
    ASSERT_TRUE(record) << record.error().error;
    EXPECT_TRUE(record->vertical);
    EXPECT_EQ(record->delay_secs, 5u);
    EXPECT_EQ(record->ask.kbps, 3000u);
    EXPECT_EQ(record->ask.encoder, std::optional<std::string>("x264"));
    auto bad = read(R"({"kind":"custom","url":"rtmp://h/app","x264":{"preset":7}})");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().error.rfind("x264 settings: ", 0), 0u) << bad.error().error;
}

TEST(LiveDestination, ItsStreamSendsTheMixItAsksForAsItsOneAudioTrack) {
    struct Case {
        std::string_view text;
        uint64_t sound_track;
        TrackPair shown;
        uint32_t kbps;
    };
    const TrackPair program{"Track 1", ""};
    const TrackPair vod_safe{"VOD", "VOD-safe mix"};
    const Case cases[] = {
        {R"({"kind":"custom","url":"rtmp://h/app","key":"k"})", 0, program, push_sound_kbps},
        {R"({"kind":"custom","url":"rtmp://h/app","audio_mix":"full"})", 0, program,
         push_sound_kbps},
        {R"({"kind":"custom","url":"rtmp://h/app","audio_mix":null})", 0, program, push_sound_kbps},
        {R"({"kind":"custom","url":"rtmp://h/app","audio_mix":""})", 0, program, push_sound_kbps},
        {R"({"kind":"custom","url":"srt://h:9000","audio_mix":"vod_safe"})", 99, vod_safe,
         push_sound_kbps},
        {R"({"kind":"platform","platform":"youtube","server":"rtmp://h/app","key":"k",
             "audio_mix":"vod_safe"})",
         99, vod_safe, push_sound_kbps},
        {R"({"kind":"whip","url":"https://h/whip","token":"t"})", 0, program, whip_sound_kbps},
        {R"({"kind":"whip","url":"https://h/whip","audio_mix":"vod_safe"})", 99, vod_safe,
         whip_sound_kbps}};
    for (const Case& c : cases) {
        auto record = read(c.text);
        ASSERT_TRUE(record) << record.error().error;
        EXPECT_EQ(record->vod_safe, c.sound_track == 99) << c.text;
        EXPECT_EQ(record->ask.tracks, std::vector<uint64_t>{c.sound_track}) << c.text;
        EXPECT_EQ(audio_track_pairs(record->audio_tracks), std::vector<TrackPair>{c.shown})
            << c.text;
        ASSERT_EQ(record->audio_tracks.size(), 1u) << c.text;
        EXPECT_EQ(sound_track_of(record->audio_tracks.front().mix), c.sound_track) << c.text;
        EXPECT_EQ(record->audio_tracks.front().kbps, c.kbps) << c.text;
        EXPECT_FALSE(stream_ask(*record).vod_track) << c.text;
    }
}

TEST(LiveDestination, ATwitchPushCarriesTheVodSafeMixAsASecondTrackWhenItsChoiceSays) {
    const json::Value leaves_out =
        parse(R"({"empty":false,"excluded":["Music"],"identical":false,"sources":["a"]})");
    const json::Value keeps_all =
        parse(R"({"empty":false,"excluded":[],"identical":true,"sources":["a"]})");
    struct Case {
        std::string_view members;  // beside its name and key
        const json::Value* mix;
        bool second_track;
    };
    const Case cases[] = {
        {R"("kind":"platform","platform":"twitch","server":"rtmps://i/app")", &leaves_out, true},
        {R"("kind":"platform","platform":"twitch","server":"rtmps://i/app")", &keeps_all, false},
        {R"("kind":"platform","platform":"twitch","server":"rtmp://i/app",)"
         R"("vod_safe_audio":"auto")",
         &leaves_out, true},
        {R"("kind":"platform","platform":"twitch","server":"rtmp://i/app",)"
         R"("vod_safe_audio":"something")",
         &leaves_out, true},
        {R"("kind":"platform","platform":"twitch","server":"rtmp://i/app",)"
         R"("vod_safe_audio":"on")",
         &keeps_all, true},
        {R"("kind":"platform","platform":"twitch","server":"rtmp://i/app",)"
         R"("vod_safe_audio":true)",
         &keeps_all, true},
        {R"("kind":"platform","platform":"twitch","server":"rtmp://i/app",)"
         R"("vod_safe_audio":"off")",
         &leaves_out, false},
        {R"("kind":"platform","platform":"twitch","server":"rtmp://i/app",)"
         R"("vod_safe_audio":false)",
         &leaves_out, false},
        // The VOD-safe mix is its stream's own sound already.
        {R"("kind":"platform","platform":"twitch","server":"rtmp://i/app",)"
         R"("vod_safe_audio":"on","audio_mix":"vod_safe")",
         &leaves_out, false},
        // Only Twitch's RTMP and RTMPS pushes keep a second track.
        {R"("kind":"platform","platform":"twitch","server":"srt://i:9000",)"
         R"("vod_safe_audio":"on")",
         &leaves_out, false},
        {R"("kind":"platform","platform":"youtube","server":"rtmp://i/app",)"
         R"("vod_safe_audio":"on")",
         &leaves_out, false},
        {R"("kind":"custom","platform":"twitch","url":"rtmp://i/app","vod_safe_audio":"on")",
         &leaves_out, false},
    };
    for (const Case& c : cases) {
        const std::string text = R"({"dest":"twitch","key":"k",)" + std::string(c.members) + "}";
        auto record = read(text);
        ASSERT_TRUE(record) << record.error().error << " " << text;
        settle_vod_track(*record, *c.mix);
        EXPECT_EQ(record->vod_track, c.second_track) << text;
        const uint64_t first = record->vod_safe ? 99 : 0;
        if (c.second_track) {
            EXPECT_EQ(record->ask.tracks, (std::vector<uint64_t>{0, 99})) << text;
            EXPECT_EQ(audio_track_pairs(record->audio_tracks),
                      (std::vector<TrackPair>{{"Track 1", ""}, {"VOD", "VOD-safe mix"}}))
                << text;
            EXPECT_EQ(stream_ask(*record).vod_track, std::optional<uint64_t>(99)) << text;
            ASSERT_TRUE(record->vod_mix) << text;
            EXPECT_EQ(*record->vod_mix, *c.mix) << text;
        } else {
            EXPECT_EQ(record->ask.tracks, std::vector<uint64_t>{first}) << text;
            EXPECT_EQ(record->audio_tracks.size(), 1u) << text;
            EXPECT_FALSE(stream_ask(*record).vod_track) << text;
            EXPECT_FALSE(record->vod_mix) << text;
        }
    }
}

TEST(LiveDestination, WhatCannotGoLiveIsRefusedWithItsSentence) {
    EXPECT_EQ(read(R"({"kind":"orbisk"})").error().error, "Sign in to Orbisk first.");
    EXPECT_EQ(read(R"({"kind":"whip","url":"rtmp://h"})").error().error,
              "Enter the server's WHIP address (http:// or https://).");
    EXPECT_EQ(read(R"({"kind":"custom"})").error().error, "unknown destination");
    EXPECT_EQ(read(R"({"kind":"custom","url":"no scheme"})").error().error,
              "use an RTMP, RTMPS or SRT stream address");
    EXPECT_EQ(read("[]").error().error, "unknown destination");
    // An Audio sent that is neither word, written in another case or not a text at all.
    for (const char* mix : {R"("VOD_SAFE")", R"("Full")", "true", "1"}) {
        const auto refused =
            read(R"({"kind":"custom","url":"rtmp://h/app","audio_mix":)" + std::string(mix) + "}");
        ASSERT_FALSE(refused) << mix;
        EXPECT_EQ(refused.error().error,
                  "Audio sent must be \"full\" (the full stream mix) or \"vod_safe\" (without "
                  "Live-only sources).")
            << mix;
    }
    // Orbisk takes none: it is refused for its own reason.
    EXPECT_EQ(read(R"({"kind":"orbisk","audio_mix":true})").error().error,
              "Sign in to Orbisk first.");
}

TEST(LiveDestination, AnAdmittedOrbiskDestinationSendsOverWhipWhereItsAdmissionSays) {
    // A token or key in the record, or one stored for "orbisk", never goes to the service's
    // endpoint: the admission's address is all it takes.
    const StoredKey stored = [](const std::string&) { return std::optional<std::string>("kept"); };
    for (const char* text :
         {R"({"kind":"orbisk","protocol":"whip","token":"t","key":"k","url":"https://elsewhere"})",
          R"({"kind":"orbisk"})", R"({"kind":"orbisk","protocol":"rtmp","canvas":"vertical"})"}) {
        SCOPED_TRACE(text);
        const auto record = read_destination(parse(text), canvas, stored,
                                             std::string(" https://whip.orbisk.example/w/secret-path "));
        ASSERT_TRUE(record) << record.error().error;
        EXPECT_EQ(record->id, "orbisk");
        EXPECT_EQ(record->name, "Orbisk");
        EXPECT_EQ(record->kind, "orbisk");
        EXPECT_EQ(record->protocol, "whip");
        EXPECT_TRUE(record->end_notice) << "the stop tells the service";
        EXPECT_TRUE(record->ask.webrtc);
        ASSERT_TRUE(record->whip);
        EXPECT_EQ(record->whip->endpoint, "https://whip.orbisk.example/w/secret-path");
        EXPECT_EQ(record->whip->token, std::nullopt);
        EXPECT_TRUE(record->key_fingerprint.empty());
        EXPECT_EQ(record->ingest.find("secret-path"), std::string::npos) << record->ingest;
    }
    // An admission that names no web address is refused as any WHIP address would be.
    EXPECT_EQ(read_destination(parse(R"({"kind":"orbisk"})"), canvas, {}, std::string("rtmp://h"))
                  .error()
                  .error,
              "Enter the server's WHIP address (http:// or https://).");
}

TEST(LiveDestination, IdentifiersAndNames) {
    EXPECT_EQ(destination_identifier(parse(R"({"dest":{"id":"a"}})")), "a");
    EXPECT_EQ(destination_identifier(parse(R"({"dest":"b"})")), "b");
    EXPECT_EQ(destination_identifier(parse(R"({"kind":"orbisk"})")), "orbisk");
    EXPECT_EQ(destination_identifier(parse(R"({"kind":"custom"})")), "custom");
    EXPECT_EQ(destination_display_name(parse(R"({"name":"N","platform":"p"})")), "N");
    EXPECT_EQ(destination_display_name(parse(R"({"platform":"p"})")), "p");
}

TEST(ReplaySeconds, WholeSecondsFromOneToThreeHundred) {
    EXPECT_EQ(replay_seconds(parse("{}")), 30u);
    EXPECT_EQ(replay_seconds(parse(R"({"seconds":-4})")), 30u);
    EXPECT_EQ(replay_seconds(parse(R"({"seconds":2.5})")), 30u);
    EXPECT_EQ(replay_seconds(parse(R"({"seconds":"10"})")), 30u);
    EXPECT_EQ(replay_seconds(parse(R"({"seconds":0})")), 1u);
    EXPECT_EQ(replay_seconds(parse(R"({"seconds":12})")), 12u);
    EXPECT_EQ(replay_seconds(parse(R"({"seconds":12.0})")), 12u);
    EXPECT_EQ(replay_seconds(parse(R"({"seconds":301})")), 300u);
}

}  // namespace
}  // namespace tandra::live
