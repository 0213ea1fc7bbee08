// The studio host's own operations, by area: the forms they turn answers into (Orbisk's chat
// modes, the stream-information change, a replay clip, the avatars' items, a status that asks
// for a reconnect), their refusals without the core, the preview or a service they need, and
// what they read from a real core and its renderer.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "control/host/host_calls.h"
#include "control/host/host_forms.h"
#include "control/host/studio_control_host.h"
#include "control/window_requests.h"
#include "ffi/tests/c_interface_support.h"
#include "model/collection/data_folder.h"
#include "ffi/tests/three_pictures.h"
#include "services/orbisk/https_service_client.h"
#include "services/orbisk/testing/orbisk_test_service.h"
#include "services/requests/service_holder.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "testing/pipewire/pipewire_suite.h"
#include "testing/poll_until.h"

namespace tandra::host_operations {
namespace {

using control::HostAnswer;

std::string host_text(const HostAnswer& answer) {
    return answer ? json::to_compact_text(*answer) : "error: " + answer.error();
}

json::Value parsed(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value ? std::move(*value) : json::Value();
}

HostAnswer refuse_placeholder() {
    return std::unexpected(std::string("not asked yet"));
}

std::string compact(const json::Value& value) {
    return json::to_compact_text(value);
}

// What a test run in a process of its own found wrong, said on standard error.
struct Checks {
    int wrong = 0;
    void expect(const std::string& got, const std::string& wanted) {
        if (got != wanted) {
            std::fprintf(stderr, "got  %s\nwant %s\n", got.c_str(), wanted.c_str());
            ++wrong;
        }
    }
};

// Runs the checks in a process of its own, whose process-wide services (the stream-information
// store, the streaming service's client, the avatar settings) no other test has touched, and
// exits 0 when every check held.
[[noreturn]] void alone(const std::function<void(Checks&)>& body) {
    Checks checks;
    body(checks);
    std::exit(checks.wrong == 0 ? 0 : 1);
}

// ---- The forms ----

TEST(HostForms, ChatModesFromTheServiceTakeSlowModeOnlyWhenItIsOn) {
    struct Case {
        const char* answer;
        const char* modes;
    };
    const std::vector<Case> cases = {
        {R"({"slowMode":false,"slowModeSeconds":30,"followersOnly":true})",
         R"({"emote_only":false,"followers_only":true,"slow_seconds":null,"subscribers_only":false})"},
        {R"({"slowModeSeconds":10})",
         R"({"emote_only":false,"followers_only":false,"slow_seconds":10,"subscribers_only":false})"},
        {R"({"slowMode":"yes","slowModeSeconds":5,"emoteOnly":true,"subscribersOnly":1})",
         R"({"emote_only":true,"followers_only":false,"slow_seconds":5,"subscribers_only":false})"},
        {R"({"slowMode":true,"slowModeSeconds":0})",
         R"({"emote_only":false,"followers_only":false,"slow_seconds":null,"subscribers_only":false})"},
        {R"({"slowMode":true,"slowModeSeconds":-3})",
         R"({"emote_only":false,"followers_only":false,"slow_seconds":null,"subscribers_only":false})"},
        {R"({"slowMode":true,"slowModeSeconds":2.5})",
         R"({"emote_only":false,"followers_only":false,"slow_seconds":null,"subscribers_only":false})"},
        {R"([1,2])",
         R"({"emote_only":false,"followers_only":false,"slow_seconds":null,"subscribers_only":false})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compact(chat_modes_from_service(parsed(c.answer))), c.modes) << c.answer;
    }
}

TEST(HostForms, ChatModesToTheServiceSendOnlyWhatReads) {
    struct Case {
        const char* modes;
        const char* body;
    };
    const std::vector<Case> cases = {
        {R"({"slow_seconds":0})", R"({"slowMode":false,"slowModeSeconds":0})"},
        {R"({"slow_seconds":45,"followers_only":false})",
         R"({"followersOnly":false,"slowMode":true,"slowModeSeconds":45})"},
        {R"({"slow_seconds":-5,"emote_only":"yes"})", "{}"},
        {R"({"slow_seconds":null,"subscribers_only":true,"other":true})", R"({"subscribersOnly":true})"},
        {R"({"emote_only":true})", R"({"emoteOnly":true})"},
        {R"("slow")", "{}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compact(chat_modes_to_service(parsed(c.modes))), c.body) << c.modes;
    }
    // What one side writes the other reads back as the same modes.
    const json::Value sent = parsed(
        R"({"emote_only":true,"followers_only":false,"slow_seconds":20,"subscribers_only":true})");
    EXPECT_EQ(compact(chat_modes_from_service(chat_modes_to_service(sent))), compact(sent));
}

TEST(HostForms, AStreamInformationChangeCarriesOrbisksExtrasOnlyForOrbisk) {
    const json::Value record =
        parsed(R"({"title":"Live","tags":["Just Chatting","  Über--Fun!!  ",7,"---",)"
               R"("abcdefghijklmnopqrstuvwxyzabcdefghijklmn"]})");
    EXPECT_EQ(compact(stream_info_change_request(record, {"twitch"}, json::Value())),
              compact(parsed(R"({"platforms":["twitch"],"record":)" + compact(record) + "}")));

    const json::Value with_orbisk =
        stream_info_change_request(record, {"kick", "orbisk"}, json::Value());
    EXPECT_EQ(compact(*with_orbisk.find("platforms")), R"(["kick","orbisk"])");
    EXPECT_EQ(compact(*with_orbisk.find("orbisk")),
              R"({"description":"","extras_changed":false,"languages":[],"sessionTags":)"
              R"(["just-chatting","ber-fun","abcdefghijklmnopqrstuvwxyzabcdef"]})");

    const json::Value channel = parsed(R"({"description":"Our show","languages":["en","de"]})");
    EXPECT_EQ(compact(*stream_info_change_request(parsed(R"({"title":"x"})"), {"orbisk"}, channel)
                           .find("orbisk")),
              R"({"description":"Our show","extras_changed":false,"languages":["en","de"],)"
              R"("sessionTags":[]})");
}

TEST(HostForms, AReplayClipIsAnsweredWithItsLengthToTheThousandth) {
    struct Case {
        const char* saved;
        const char* answer;
    };
    const std::vector<Case> cases = {
        {R"({"ok":true,"path":"/clips/a.mp4","vertical_path":"/clips/a-vertical.mp4",)"
         R"("seconds":12.3456,"bytes":1000,"frames":740})",
         R"({"bytes":1000,"frames":740,"path":"/clips/a.mp4","seconds":12.346,)"
         R"("vertical_path":"/clips/a-vertical.mp4"})"},
        {R"({"path":"/clips/b.mp4","seconds":0.0005,"bytes":1,"frames":1})",
         R"({"bytes":1,"frames":1,"path":"/clips/b.mp4","seconds":0.001,"vertical_path":null})"},
        {R"({"path":"/clips/c.mp4","seconds":"long","vertical_path":null})",
         R"({"bytes":0,"frames":0,"path":"/clips/c.mp4","seconds":null,"vertical_path":null})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compact(replay_clip_answer(parsed(c.saved))), c.answer) << c.saved;
    }
}

TEST(HostForms, TheNamingRemoteControlHandsOverIsWhatTheSaversRead) {
    const struct {
        std::string naming;
        std::string replay_name;
    } cases[] = {
        {"date", R"("date")"},
        {"random", R"("random")"},
        {"pattern:clip {date}", R"({"pattern":"clip {date}"})"},
        // The pattern as the client gave it, a leading blank and a colon included.
        {"pattern: a:b", R"({"pattern":" a:b"})"},
        {"Random", R"("date")"},
        {"pattern", R"("date")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compact(replay_name_option(shot_name_from_word(c.naming))), c.replay_name) << c.naming;
    }
    const struct {
        std::string format, fit;
        ShotFormat wanted_format;
        ShotSize wanted_size;
    } saves[] = {
        {"png", "", ShotFormatPng{}, ShotSizeOriginal{}},
        {"jpeg:90", "640x360", ShotFormatJpeg{90}, ShotSizeFit{640, 360}},
        {"jpeg:0", "1x99999", ShotFormatJpeg{1}, ShotSizeFit{16, 16384}},
        {"jpeg:250", "x360", ShotFormatJpeg{100}, ShotSizeOriginal{}},
        {"jpeg:", "640x", ShotFormatPng{}, ShotSizeOriginal{}},
        {"gif", "-5x7", ShotFormatPng{}, ShotSizeOriginal{}},
    };
    for (const auto& c : saves) {
        const ShotSave save = shot_save_from_words("random", c.format, c.fit);
        EXPECT_EQ(save.name, ShotName(ShotNameRandom{}));
        EXPECT_EQ(save.format, c.wanted_format) << c.format;
        EXPECT_EQ(save.size, c.wanted_size) << c.fit;
    }
}

TEST(HostForms, AvatarItemsShowEachPairingWithWhatTheLipSyncReports) {
    const json::Value status = parsed(
        R"({"feature":true,"pairings":[)"
        R"({"id":"p1","name":"Ada","source_name":"Mic","host":"127.0.0.1","port":39539,"enabled":true},)"
        R"({"id":"p2","name":"Bob","source_name":"Desk","host":"10.0.0.5","port":39540,"enabled":false}]})");
    const json::Value running = parsed(R"([{"id":"p1","state":"sending","source":"mic-id"}])");
    EXPECT_EQ(compact(json::Value(avatar_items(status, running))),
              R"({"p1":{"enabled":true,"name":"Ada","protocol":"vmc","source":"mic-id",)"
              R"("source_name":"Mic","state":"sending","target":"127.0.0.1:39539"},)"
              R"("p2":{"enabled":false,"name":"Bob","protocol":"vmc","source":null,)"
              R"("source_name":"Desk","state":"off","target":"10.0.0.5:39540"}})");
    const json::Value off = parsed(R"({"feature":false,"pairings":[{"id":"p1","name":"Ada"}]})");
    EXPECT_EQ(compact(json::Value(avatar_items(off, running))), "{}");
}

TEST(HostForms, APageStatusSaysWhyItFailedAndWhetherItCanReload) {
    web::LivePageLook loaded{web::nav_at_open("https://example.com/overlay"), false, false, {}};
    web::nav_record_success(loaded.nav);
    EXPECT_EQ(compact(page_status(loaded)),
              R"({"attempts":0,"can_reload":true,"code":null,"http_status":null,"message":null,)"
              R"("retry_at_ms":null,"state":"ok","url":"https://example.com/overlay"})");
    EXPECT_EQ(
        compact(page_status(web::FailedPageSlot{std::nullopt, "The web engine couldn't start"})),
        R"({"attempts":0,"can_reload":false,"code":"engine","http_status":null,)"
        R"("message":"The web engine couldn't start","retry_at_ms":null,"state":"failed",)"
        R"("url":null})");
}

output::stream::IpAddress v4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    output::stream::IpAddress address;
    address.bytes[0] = a;
    address.bytes[1] = b;
    address.bytes[2] = c;
    address.bytes[3] = d;
    return address;
}

output::stream::IpAddress v6(std::initializer_list<uint8_t> leading, uint8_t last) {
    output::stream::IpAddress address;
    address.v6 = true;
    std::copy(leading.begin(), leading.end(), address.bytes.begin());
    address.bytes[15] = last;
    return address;
}

TEST(HostForms, NetworkCardsListOnlyCardsAStreamCouldUseWithTheChoice) {
    using output::stream::NetworkCard;
    const std::vector<NetworkCard> cards = {
        {"lo", 1, true, true, true, {v4(127, 0, 0, 1)}},
        {"eth0", 2, true, true, false,
         {v6({0x20, 0x01, 0x0d, 0xb8}, 5), v4(192, 168, 1, 20), v4(192, 168, 1, 20)}},
        {"wlan0", 3, false, false, false, {v4(10, 0, 0, 7), v6({0xfe, 0x80}, 1)}},
        {"usb0", 4, true, true, false, {v4(169, 254, 3, 4), v6({0xfe, 0x80}, 9)}},
        {"tun0", 5, true, true, false, {}},
    };
    output::stream::NetworkChoice choice;
    EXPECT_EQ(compact(network_cards_report(cards, choice)),
              R"({"cards":[{"addresses":["192.168.1.20","2001:db8::5"],"index":2,"key":"eth0",)"
              R"("name":"eth0","streams":true,"up":true},{"addresses":["10.0.0.7","fe80::1"],)"
              R"("index":3,"key":"wlan0","name":"wlan0","streams":false,"up":false}],)"
              R"("choice":{"backup":"none","preferred":"auto"}})");
    choice.preferred = output::stream::CardReference{"eth0", "Ethernet"};
    choice.backup = output::stream::CardReference{std::nullopt, "Wi-Fi"};
    EXPECT_EQ(compact(*network_cards_report({}, choice).find("choice")),
              R"({"backup":{"key":"","name":"Wi-Fi"},"preferred":{"key":"eth0","name":"Ethernet"}})");
}

TEST(HostForms, OnlyAStatusEndingInTheInvitationAsksForAReconnect) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"A matching camera is connected. Reconnect to use it", true},
        {"Reconnect to use it", true},
        {"Reconnect to use it.", false},
        {"Reconnect", false},
        {"", false},
        {"Reconnect to use it later", false},
    };
    for (const auto& [text, asks] : cases) {
        EXPECT_EQ(status_asks_reconnect(text), asks) << text;
    }
}

// ---- The operations on a host of their own ----

class HostOperationsTest : public ::testing::Test {
  protected:
    ffi_testing::ScratchFolder data;
    StudioControlHost host{data.path() / "collections"};
    void TearDown() override { attach_remote_core({}); }
};

TEST_F(HostOperationsTest, EachOperationThatNeedsWhatIsMissingSaysWhatItNeeds) {
    struct Case {
        std::function<HostAnswer()> operation;
        std::string answer;
    };
    const Uuid source{};
    const std::vector<Case> cases = {
        {[&] { return host.media_control(source, "play", std::nullopt, std::nullopt); },
         "error: media controls need the GPU preview running"},
        {[&] { return host.reload_web_page(source); },
         "error: the GPU preview needs to be running to reload a web page"},
        {[&] { return host.pause_recording("on"); }, "error: recording needs the GPU preview running"},
        {[&] { return host.save_replay(std::nullopt, std::nullopt); },
         "error: the replay buffer needs the GPU preview running"},
        {[&] { return host.freeze_still(json::Object{{"kind", "program"}}, std::nullopt); },
         "error: freezing a still needs the GPU preview running"},
        {[&] { return host.reconnect_device(source); }, "error: no collection is open"},
        {[&] { return host.chat_modes("twitch"); }, "error: Studio can't change twitch's chat modes"},
        {[&] { return host.set_chat_modes("kick", json::Object{{"emote_only", true}}); },
         "error: Studio can't change kick's chat modes"},
        {[&] { return host.clear_chat("kick"); }, "error: Studio can't clear kick's chat"},
        {[&] { return host.check_for_update(); }, "error: updates aren't set up yet"},
        {[&] { return host.install_update(true); }, "error: updates aren't set up yet"},
        {[&] { return host.fire_plugin_trigger(source, "wave"); },
         "error: that source's plugin isn't running"},
        {[&] { return host.replay_status(); }, "null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host_text(c.operation()), c.answer);
    }
    EXPECT_FALSE(host.program_frame_count());
    EXPECT_FALSE(host.screenshot_folder());
    EXPECT_FALSE(host.source_natural_size(source));
    EXPECT_FALSE(host.device_needs_reconnect(source));
    EXPECT_TRUE(host.meter_levels().empty());
    EXPECT_TRUE(host.media_statuses().empty());
    EXPECT_TRUE(host.web_page_statuses().empty());
    EXPECT_FALSE(host.update_status());
    EXPECT_EQ(compact(json::Value(host.list_capture_targets(source))),
              R"({"error":"no collection is open"})");
}

TEST_F(HostOperationsTest, TheAutomationsHearTheTitleAndCategoryTheHostAnnounces) {
    host.set_dynamic_title("Late show");
    host.set_dynamic_category("Music");
    EXPECT_EQ(host.dynamic_title(), "Late show");
    EXPECT_EQ(host.dynamic_category(), "Music");
    host.set_dynamic_category("");
    EXPECT_EQ(host.dynamic_category(), std::nullopt) << "an empty category counts as none";
    host.set_dynamic_title(std::nullopt);
    EXPECT_EQ(host.dynamic_title(), std::nullopt);
}

TEST_F(HostOperationsTest, WithACoreButNoPreviewTheCoreAnswers) {
    auto core = ffi_testing::open_in_memory();
    attach_remote_core({core.get(), nullptr});
    EXPECT_EQ(host_text(host.pause_recording("on")), "error: not recording");
    EXPECT_EQ(host_text(host.reconnect_device(Uuid{})),
              "error: That source isn't in the collection any more");
    EXPECT_EQ(compact(json::Value(host.list_capture_targets(Uuid{}))),
              R"({"error":"that source isn't in the collection"})");
    EXPECT_EQ(host_text(host.media_control(Uuid{}, "play", std::nullopt, std::nullopt)),
              "error: media controls need the GPU preview running");
}

// A whole PNG picture of 3 by 2 red pixels.
void write_small_png(const std::filesystem::path& file) {
    static const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d,
        0x74, 0x66, 0x1a, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
        0xcf, 0xc0, 0xf0, 0x1f, 0x86, 0x19, 0x90, 0x39, 0x00, 0x9b, 0x7e, 0x0b, 0xf5, 0x72, 0xb0,
        0xb9, 0x3c, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    ffi_testing::write_file(file, std::string(reinterpret_cast<const char*>(png), sizeof png));
}

TEST_F(HostOperationsTest, APictureSourcesSizeIsItsFilesWhileTheRendererHasNotSeenIt) {
    auto core = ffi_testing::open_in_memory();
    const std::string picture = "0192f3a0-7a5e-7000-8000-00000000c001";
    const std::string missing = "0192f3a0-7a5e-7000-8000-00000000c002";
    const std::string text = "0192f3a0-7a5e-7000-8000-00000000c003";
    const auto file = data.path() / "logo.png";
    write_small_png(file);
    const auto with_file = [](const std::string& id, const std::string& path) {
        return R"(,{"cmd":"set_property","node":")" + id +
               R"(","key":"file","value":{"t":"path","v":")" + path + R"("}})";
    };
    ffi_testing::commit(core, ffi_testing::create_source(picture, "tandra.image", "Logo") +
                                  with_file(picture, file.string()) + "," +
                                  ffi_testing::create_source(missing, "tandra.image", "Gone") +
                                  with_file(missing, (data.path() / "gone.png").string()) + "," +
                                  ffi_testing::create_source(text, "tandra.text", "Words"));
    EXPECT_FALSE(host.source_natural_size(parse_uuid(picture).value())) << "no core attached";
    attach_remote_core({core.get(), nullptr});
    const auto size = host.source_natural_size(parse_uuid(picture).value());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 3U);
    EXPECT_EQ(size->height, 2U);
    EXPECT_FALSE(host.source_natural_size(parse_uuid(missing).value()));
    EXPECT_FALSE(host.source_natural_size(parse_uuid(text).value()));
    EXPECT_FALSE(host.source_natural_size(Uuid{}));
}

TEST_F(HostOperationsTest, WithTheRendererTheClockAndItsOutputsAnswer) {
    ffi_testing::ThreePictures s;
    attach_remote_core({s.core.get(), s.renderer});
    ASSERT_TRUE(poll_until([&] { return host.program_frame_count().value_or(0) > 0; }));
    const uint64_t first = *host.program_frame_count();
    ASSERT_TRUE(poll_until([&] { return host.program_frame_count().value_or(0) > first; }))
        << "the count grows with the clock";

    EXPECT_FALSE(host.screenshot_folder());
    core_renderer_set_shot_dir(s.renderer, (data.path() / "shots").c_str());
    EXPECT_EQ(host.screenshot_folder(), data.path() / "shots");

    EXPECT_EQ(host_text(host.replay_status()), "null") << "no replay buffer runs";
    EXPECT_EQ(host_text(host.save_replay(std::nullopt, std::nullopt)),
              "error: the replay buffer isn't running");
    const Uuid red_fill = parse_uuid("0192f3a0-7a5e-7000-8000-00000000b004").value();
    EXPECT_EQ(host_text(host.reload_web_page(red_fill)), R"({"reloaded":false})")
        << "a colour source runs no page";
    EXPECT_FALSE(host.device_needs_reconnect(red_fill));
    EXPECT_TRUE(host.media_statuses().empty()) << "the collection plays no media";
    EXPECT_EQ(host_text(host.media_control(red_fill, "play", std::nullopt, std::nullopt)),
              "error: that source isn't a media source");
}

TEST_F(HostOperationsTest, AStillIsFrozenOnTheRendererAndSavedWhereAsked) {
    ffi_testing::ThreePictures s;
    attach_remote_core({s.core.get(), s.renderer});
    HostAnswer kept = refuse_placeholder();
    // The renderer is made on the clock thread once the GPU is ready.
    ASSERT_TRUE(poll_until([&] {
        kept = host.freeze_still(json::Object{{"kind", "program"}}, std::nullopt);
        return kept || kept.error() != "the GPU is still starting";
    }));
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_TRUE(host_calls::member_text(*kept, "path").starts_with("tandra-still:"))
        << compact(*kept);
    EXPECT_NE(compact(*kept->find("width")), "0");
    EXPECT_NE(compact(*kept->find("height")), "0");

    const auto folder = data.path() / "stills";
    const HostAnswer saved =
        host.freeze_still(json::Object{{"kind", "scene"}, {"scene", s.blue_scene}}, folder);
    ASSERT_TRUE(saved) << saved.error();
    const std::filesystem::path file = host_calls::member_text(*saved, "path");
    EXPECT_EQ(file.parent_path(), folder);
    EXPECT_TRUE(file.filename().string().starts_with("Still ")) << file;
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;

    EXPECT_EQ(host_text(host.freeze_still(json::Object{{"kind", "captures"}}, std::nullopt)),
              "error: a still is taken of one source, a scene or what's on air");
    const HostAnswer missing = host.freeze_still(
        json::Object{{"kind", "scene"}, {"scene", "0192f3a0-7a5e-7000-8000-0000000000ff"}},
        std::nullopt);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().ends_with("that scene isn't in the collection")) << missing.error();
}

// The first bytes of the file and, for a PNG, its size from the header.
struct SavedPicture {
    std::string magic;
    uint32_t width = 0;
    uint32_t height = 0;
};
SavedPicture saved_picture(const std::filesystem::path& file) {
    const std::string bytes = ffi_testing::read_file(file);
    SavedPicture picture;
    picture.magic = bytes.substr(0, bytes.starts_with("\x89PNG") ? 4 : 2);
    const auto big_endian = [&](size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i) {
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    };
    if (picture.magic == "\x89PNG") {
        picture.width = big_endian(16);
        picture.height = big_endian(20);
    }
    return picture;
}

TEST_F(HostOperationsTest, AScreenshotIsNamedFiledAndSavedAsTheClientAsked) {
    ffi_testing::ThreePictures s;
    attach_remote_core({s.core.get(), s.renderer});
    const auto shots = data.path() / "shots";
    core_renderer_set_shot_dir(s.renderer, shots.c_str());
    const auto asked = data.path() / "asked";
    const json::Value program = json::Object{{"kind", "program"}};
    HostAnswer first = refuse_placeholder();
    // The renderer is made on the clock thread once the GPU is ready.
    ASSERT_TRUE(poll_until([&] {
        first = host.save_screenshot(program, std::nullopt, "date", "png", "");
        return first || first.error() != "the GPU is still starting";
    }));
    ASSERT_TRUE(first) << first.error();
    ASSERT_EQ(first->if_array()->size(), 1u) << compact(*first);
    const std::filesystem::path dated = *first->if_array()->front().if_string();
    EXPECT_EQ(dated.parent_path(), shots);
    EXPECT_TRUE(dated.filename().string().starts_with("Screenshot ")) << dated;
    const SavedPicture full = saved_picture(dated);
    EXPECT_EQ(full.magic, "\x89PNG");
    ASSERT_GT(full.width, 40u);

    struct Case {
        json::Value target;
        std::string naming, format, fit;
        std::string file;  // the saved file's name in the asked folder
        std::string magic;
        bool fitted;
    };
    const std::vector<Case> cases = {
        {program, "pattern:desk {what}", "png", "", "desk Program.png", "\x89PNG", false},
        {program, "pattern:small", "png", "40x40", "small.png", "\x89PNG", true},
        {json::Object{{"kind", "scene"}, {"scene", s.blue_scene}}, "pattern:{what} too", "jpeg:80",
         "", "Blue too.jpg", "\xff\xd8", false},
        // A box below the smallest is held to 16 pixels.
        {program, "pattern:tiny", "png", "1x1", "tiny.png", "\x89PNG", true},
    };
    for (const Case& c : cases) {
        const HostAnswer saved = host.save_screenshot(c.target, asked, c.naming, c.format, c.fit);
        ASSERT_TRUE(saved) << c.naming << ": " << saved.error();
        EXPECT_EQ(compact(*saved), compact(json::Array{(asked / c.file).string()})) << c.naming;
        const SavedPicture picture = saved_picture(asked / c.file);
        EXPECT_EQ(picture.magic, c.magic) << c.file;
        if (c.fitted) {
            const uint32_t box = c.fit == "1x1" ? 16 : 40;
            EXPECT_EQ(std::max(picture.width, picture.height), box) << c.file;
        } else if (c.magic == "\x89PNG") {
            EXPECT_EQ(picture.width, full.width) << c.file;
        }
    }
    // A random name, into the screenshot folder when the folder given is blank.
    const HostAnswer random = host.save_screenshot(program, std::filesystem::path("  "), "random", "png", "");
    ASSERT_TRUE(random) << random.error();
    const std::filesystem::path named = *random->if_array()->front().if_string();
    EXPECT_EQ(named.parent_path(), shots);
    EXPECT_NE(named.filename(), dated.filename());
    EXPECT_EQ(host_text(host.save_screenshot(json::Object{{"kind", "nothing"}}, std::nullopt, "date",
                                             "png", "")),
              "error: not a picture to take");
}

TEST_F(HostOperationsTest, ChatRequestsReachTheChatCoreAndSayWhyTheyCannot) {
    auto core = ffi_testing::open_in_memory();
    struct Case {
        std::function<HostAnswer()> operation;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {[&] { return host.post_chat_message("twitch", "hello"); },
         "error: Twitch chat isn't connected"},
        {[&] { return host.moderate_chat_user("kick", "ban", "troll", std::nullopt); },
         "error: Kick isn't connected"},
        {[&] { return host.moderate_chat_user("kick", "timeout", "troll", 60u); },
         "error: Kick isn't connected"},
        {[&] { return host.delete_chat_message("orbisk", "m1"); },
         "error: Orbisk chat isn't connected"},
        {[&] { return host.delete_chat_message("youtube", "m1"); },
         "error: YouTube isn't connected"},
        // An op that is no text is the empty op.
        {[&] { return host.raid_request(json::Object{{"op", 5}}); },
         R"({"error":"unknown raid request "})"},
        // A remote client cannot register a scripted raid platform.
        {[&] { return host.raid_request(json::Object{{"op", "test_platform"}}); },
         R"({"error":"unknown raid request test_platform"})"},
        {[&] { return host.emote_picker_request(json::Object{{"op", "nothing"}}); },
         R"({"error":"unknown op nothing"})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host_text(c.operation()), c.answer);
    }
}

TEST(HostAlone, StreamInformationIsSavedThroughTheStoreAndChatsClearOnlyWhenConnected) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(alone([](Checks& checks) {
                    auto core = ffi_testing::open_in_memory();
                    StudioControlHost host{std::filesystem::temp_directory_path()};
                    checks.expect(std::to_string(host.lit_stream_platforms().size()), "0");
                    // A platform that is not signed in refuses inside the answer; the record is
                    // kept anyway, and the automations hear what was kept.
                    checks.expect(
                        host_text(host.apply_stream_info(
                            parsed(R"({"title":"Quiz night","category":{"name":"Trivia"},"tags":[]})"),
                            {"twitch"})),
                        R"x({"twitch":{"error":"Sign in with Twitch first","notes":["category not )x"
                        R"x(changed on Twitch (Sign in with Twitch first)"]}})x");
                    checks.expect(compact(host.stream_info_record()),
                                  R"({"category":{"name":"Trivia"},"tags":[],"title":"Quiz night"})");
                    checks.expect(host.dynamic_title().value_or("(none)"), "Quiz night");
                    checks.expect(host.dynamic_category().value_or("(none)"), "Trivia");
                    // A chat is cleared only for a signed-in streamer whose chat is connected.
                    checks.expect(host_text(host.clear_chat("orbisk")),
                                  "error: Sign in to Orbisk in Studio first.");
                    checks.expect(host_text(host.clear_chat("twitch")),
                                  "error: Twitch isn't connected");
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST(HostAlone, AChangeForOrbiskCarriesTheChannelsDescriptionAndLanguagesAndTheRecordsTags) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        alone([](Checks& checks) {
            orbisk::testing::OrbiskTestService service;
            const Session session = orbisk::testing::test_session();
            service_holder().set(std::make_shared<orbisk::HttpsServiceClient>(
                service.options([session] { return std::optional<Session>(session); })));
            service.set_routes(
                {{"GET /api/users/me/stream-info",
                  {{200, R"({"title":"Before","description":"Our show","languages":["en","de"],)"
                         R"("categorySlug":"art","categoryName":"Art","sessionTags":[]})"}}},
                 {"PUT /api/users/me/stream-info",
                  {{200, R"({"title":"Quiz night","categorySlug":"art","categoryName":"Art"})"}}}});
            auto core = ffi_testing::open_in_memory();
            StudioControlHost host{std::filesystem::temp_directory_path()};
            (void)host.apply_stream_info(
                parsed(R"({"title":"Quiz night","category":{"name":"Art","slug":"art"},)"
                       R"("tags":["Just Chatting"," Über--Fun!! "]})"),
                {"orbisk"});
            std::string sent = "(nothing sent)";
            for (const json::Value& request : service.requests()) {
                if (host_calls::member_text(request, "method") == "PUT") {
                    sent = host_calls::member_text(request, "body");
                }
            }
            // The description and languages go back as the service holds them, so a change of
            // title and category leaves them as they were.
            checks.expect(compact(parsed(sent)),
                          R"({"categorySlug":"art","description":"Our show","languages":["en","de"],)"
                          R"("sessionTags":["just-chatting","ber-fun"],"title":"Quiz night"})");
        }),
        ::testing::ExitedWithCode(0), "");
}

// In a process of its own, with its data folder under `home`: two lip-sync pairings, one
// running and one that cannot run, switched through the host; exits 0 when every answer is the
// one expected, else says which on standard error.
[[noreturn]] void switch_pairings(const std::filesystem::path& home) {
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    unsetenv("APPDATA");
    alone([&](Checks& checks) {
        const auto expect = [&](const std::string& got, const std::string& wanted) {
            checks.expect(got, wanted);
        };
        ffi_testing::CoreHandle core(core_open(nullptr, nullptr));
        StudioControlHost host{home};
        expect(host_text(host.set_lipsync("Host", control::SwitchState::On)),
               "error: Avatars is turned off (Settings › Advanced › Avatars)");
        expect(compact(json::Value(host.avatars_state())), R"({"feature":false,"items":{}})");
        ffi_testing::take(core_avatars_configure(
            R"({"feature":true,"pairings":[)"
            R"({"id":"0192f3a0-7a5e-4000-8000-0000000000c1","name":"Host","source_name":"Nobody",)"
            R"("host":"127.0.0.1","port":39539,"enabled":true},)"
            R"({"id":"0192f3a0-7a5e-4000-8000-0000000000c2","name":"Guest","source_name":"",)"
            R"("host":"127.0.0.1","port":39540,"enabled":false}]})"));
        const std::string items = compact(json::Value(host.avatars_state()));
        expect(items.substr(0, 16), R"({"feature":true,)");
        expect(std::to_string(items.find(R"("target":"127.0.0.1:39540")") != std::string::npos),
               "1");
        // Already on: nothing changes. By its name in another case, around blanks.
        expect(host_text(host.set_lipsync("  hOST ", control::SwitchState::On)),
               R"({"changed":false,"enabled":true,"name":"Host",)"
               R"("pairing":"0192f3a0-7a5e-4000-8000-0000000000c1"})");
        expect(host_text(host.set_lipsync("0192f3a0-7a5e-4000-8000-0000000000c1",
                                          control::SwitchState::Toggle)),
               R"({"changed":true,"enabled":false,"name":"Host",)"
               R"("pairing":"0192f3a0-7a5e-4000-8000-0000000000c1"})");
        expect(std::to_string(ffi_testing::read_file(data_dir() / "avatars.json")
                                  .find("\"enabled\": false") != std::string::npos),
               "1");
        expect(host_text(host.set_lipsync("Guest", control::SwitchState::On)),
               "error: \"Guest\" can't run: Choose whose voice moves the mouth.");
        expect(host_text(host.set_lipsync("Guest", control::SwitchState::Off)),
               R"({"changed":false,"enabled":false,"name":"Guest",)"
               R"("pairing":"0192f3a0-7a5e-4000-8000-0000000000c2"})");
        expect(host_text(host.set_lipsync(" Nobody ", control::SwitchState::Off)),
               "error: there's no lip-sync pairing \" Nobody \"");
    });
}

TEST(HostAvatars, PairingsAreSwitchedByIdOrNameAndOnlyOnesThatCanRunGoOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ffi_testing::ScratchFolder home;
    EXPECT_EXIT(switch_pairings(home.path()), ::testing::ExitedWithCode(0), "");
}

class HostApplicationVolumeTest : public testing::PipewireSuite {};

TEST_F(HostApplicationVolumeTest, AnApplicationThatIsNotThereOrAVolumeOutOfRangeIsRefused) {
    if (HasFatalFailure()) {
        return;
    }
    StudioControlHost host{std::filesystem::temp_directory_path()};
    struct Case {
        std::optional<double> volume;
        control::MuteChange mute;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {std::nullopt, control::MuteChange::Leave, "error: nowhere-player isn't running"},
        {0.5, control::MuteChange::Leave, "error: nowhere-player isn't running"},
        {std::nullopt, control::MuteChange::Mute, "error: nowhere-player isn't running"},
        {1.5, control::MuteChange::Leave, "error: an application's volume is 0 to 1, not 1.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host_text(host.apply_app_volume("nowhere-player", c.volume, c.mute)), c.answer);
    }
    EXPECT_EQ(host_text(host.apply_app_volume("  ", std::nullopt, control::MuteChange::Leave)),
              "error: name an application (its .exe, such as Discord.exe)");
}

}  // namespace
}  // namespace tandra::host_operations
