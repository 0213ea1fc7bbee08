#include "live/ingest_report.h"

#include <gtest/gtest.h>

#include "json/write.h"
#include "platforms/catalog.h"

namespace tandra::live {
namespace {

using platforms::Ingest;
using platforms::Platform;

Platform rumble() {
    std::optional<Platform> p = platforms::find_platform("rumble");
    EXPECT_TRUE(p.has_value());
    return p.value_or(Platform{});
}

const Ingest& route(const Platform& platform, std::string_view id) {
    for (const Ingest& ingest : platform.ingests) {
        if (ingest.id == id) {
            return ingest;
        }
    }
    ADD_FAILURE() << "no route " << id;
    static const Ingest none;
    return none;
}

uint64_t number(const json::Value& v, std::string_view key) {
    const json::Value* member = v.find(key);
    return member == nullptr || !std::holds_alternative<uint64_t>(member->data)
               ? 0
               : std::get<uint64_t>(member->data);
}

std::string text(const json::Value& v, std::string_view key) {
    const json::Value* member = v.find(key);
    const std::string* s = member == nullptr ? nullptr : member->if_string();
    return s == nullptr ? std::string("<none>") : *s;
}

// A platform of the test's own: no note, and a route that sets only its name.
Platform plain_platform() {
    Platform p;
    p.id = "plain";
    p.name = "Plain";
    p.codecs = {"h264"};
    p.key_help = "where the key is";
    p.max_height = 720;
    p.max_fps = 30;
    p.keyframe = platforms::Keyframe{2, {}, {}};
    p.max_kbps = 3000;
    p.kbps = {{720, 30, 2500}};
    p.audio_kbps_max = 128;
    Ingest bare;
    bare.id = "bare";
    bare.name = "Bare";
    bare.sources = {platforms::CanvasSource{"tester-report:2026-11-01", "2026-11-01", "2026-10-30",
                                            "holds at 720p30"}};
    p.ingests = {bare};
    return p;
}

TEST(IngestReport, IsWrittenInKeyOrderWithTheEntrysOwnSources) {
    const Platform platform = plain_platform();
    const std::optional<json::Value> report =
        ingest_report(platform, 1280, 720, 30, platform.ingests.front());
    ASSERT_TRUE(report);
    EXPECT_EQ(json::to_compact_text(*report),
              R"({"best":{"audio_kbps":128,"codec":"h264","fps":30,"fps_divisor":1,"height":720,)"
              R"("keyframe_secs":2,"manual_kbps":false,"max_kbps":3000,"recommended_kbps":2500,)"
              "\"summary\":\"720p30 \u00b7 H.264 \u00b7 2.5 Mb/s \u00b7 keyframes every 2 s\","
              R"("video_kbps":2500,"width":1280},"id":"bare",)"
              R"("kbps":[{"fps":30,"height":720,"kbps":2500}],"key_help":"where the key is",)"
              R"("max_fps":30,"max_height":720,"max_kbps":3000,"name":"Bare","note":null,)"
              R"("sources":[{"dated":"2026-10-30","read":"2026-11-01","says":"holds at 720p30",)"
              R"("url":"tester-report:2026-11-01"}]})");
}

TEST(IngestReport, ARouteShowsItsOwnLimitsAndTheBestSettingsUnderThem) {
    const Platform platform = rumble();
    const std::optional<json::Value> direct =
        ingest_report(platform, 3840, 2160, 60, route(platform, "studio_direct"));
    ASSERT_TRUE(direct);
    EXPECT_EQ(text(*direct, "id"), "studio_direct");
    EXPECT_EQ(text(*direct, "name"), "Rumble Studio Direct RTMP (up to 4K60)");
    EXPECT_EQ(number(*direct, "max_height"), 2160u);
    EXPECT_EQ(number(*direct, "max_fps"), 60u);
    EXPECT_EQ(number(*direct, "max_kbps"), 30000u);
    EXPECT_TRUE(text(*direct, "key_help").starts_with("Rumble Studio \u203a your room"));
    EXPECT_TRUE(text(*direct, "note").starts_with("Direct RTMP sends into Rumble Studio"));
    ASSERT_NE(direct->find("kbps"), nullptr);
    ASSERT_NE(direct->find("kbps")->if_array(), nullptr);
    EXPECT_EQ(direct->find("kbps")->if_array()->size(), 8u);
    const json::Value* best = direct->find("best");
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(number(*best, "height"), 2160u);
    EXPECT_EQ(number(*best, "video_kbps"), 30000u);

    // The classic route sets nothing: the platform's own limits, help and note.
    const std::optional<json::Value> classic =
        ingest_report(platform, 3840, 2160, 60, route(platform, "classic"));
    ASSERT_TRUE(classic);
    EXPECT_EQ(number(*classic, "max_height"), 1080u);
    EXPECT_EQ(number(*classic, "max_kbps"), 8000u);
    EXPECT_EQ(text(*classic, "key_help"), platform.key_help);
    EXPECT_EQ(text(*classic, "note"), *platform.notes);
    EXPECT_EQ(number(*classic->find("best"), "height"), 1080u);
    EXPECT_EQ(number(*classic->find("best"), "video_kbps"), 4500u);
}

TEST(IngestReport, TheFrameRateIsBroughtWithinTheRoutesLimit) {
    const Platform platform = rumble();
    const std::optional<json::Value> report =
        ingest_report(platform, 1920, 1080, 120, route(platform, "studio_direct"));
    ASSERT_TRUE(report);
    EXPECT_EQ(number(*report->find("best"), "fps"), 60u);
    EXPECT_EQ(number(*report->find("best"), "fps_divisor"), 2u);
}

TEST(IngestReport, AnEntryTheCatalogueDoesNotKnowHasNoReport) {
    Ingest unknown;
    unknown.id = "nowhere";
    unknown.name = "Nowhere";
    EXPECT_FALSE(ingest_report(rumble(), 1920, 1080, 60, unknown));
    // Its id is trimmed as the catalogue trims it.
    Ingest spaced = route(rumble(), "classic");
    spaced.id = " classic ";
    EXPECT_TRUE(ingest_report(rumble(), 1920, 1080, 60, spaced));
}

TEST(IngestReport, EntriesKeepCatalogueOrderAndTheUnknownOnesDropOut) {
    const Platform platform = rumble();
    const json::Value all = ingest_reports(platform, platform.ingests, 1920, 1080, 60);
    ASSERT_NE(all.if_array(), nullptr);
    ASSERT_EQ(all.if_array()->size(), 2u);
    EXPECT_EQ(text(all.if_array()->at(0), "id"), "classic");
    EXPECT_EQ(text(all.if_array()->at(1), "id"), "studio_direct");

    Ingest unknown;
    unknown.id = "gone";
    const std::vector<Ingest> mixed = {unknown, route(platform, "studio_direct"), unknown};
    const json::Value some = ingest_reports(platform, mixed, 1920, 1080, 60);
    ASSERT_EQ(some.if_array()->size(), 1u);
    EXPECT_EQ(text(some.if_array()->at(0), "id"), "studio_direct");

    // A platform whose every entry is unknown gets an empty list.
    const std::vector<Ingest> strangers = {unknown, unknown};
    EXPECT_EQ(json::to_compact_text(ingest_reports(platform, strangers, 1920, 1080, 60)), "[]");
    // So does one without routes.
    const std::optional<Platform> twitch = platforms::find_platform("twitch");
    ASSERT_TRUE(twitch);
    EXPECT_EQ(json::to_compact_text(ingest_reports(*twitch, twitch->ingests, 1920, 1080, 60)), "[]");
}

}  // namespace
}  // namespace tandra::live
