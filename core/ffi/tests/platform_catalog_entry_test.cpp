// The platform catalogue through the C interface: every platform once in catalogue order, in the
// form the destination editors read, prepared for the caller's canvas, with the ingest routes and
// their own limits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using ffi_testing::take;

json::Array catalog_for(uint32_t width, uint32_t height, uint32_t fps) {
    const std::string text = take(core_platform_catalog(width, height, fps));
    std::expected<json::Value, json::ReadError> parsed = json::parse_json_value(text);
    EXPECT_TRUE(parsed && parsed->is_array()) << text;
    return parsed && parsed->is_array() ? *parsed->if_array() : json::Array{};
}

const json::Value* platform_in(const json::Array& all, std::string_view id) {
    for (const json::Value& one : all) {
        const json::Value* key = one.find("id");
        if (key && key->if_string() && *key->if_string() == id) {
            return &one;
        }
    }
    return nullptr;
}

uint64_t number_at(const json::Value& object, std::string_view outer, std::string_view inner) {
    const json::Value* found = object.find(outer);
    found = found ? found->find(inner) : nullptr;
    const uint64_t* number = found ? std::get_if<uint64_t>(&found->data) : nullptr;
    return number ? *number : 0;
}

std::string text_of(const json::Value* value) {
    return value ? json::to_compact_text(*value) : "(missing)";
}

TEST(PlatformCatalogEntry, ListsEveryPlatformOnceInTheEditorsForm) {
    const json::Array all = catalog_for(1920, 1080, 60);
    std::vector<std::string> ids;
    for (const json::Value& one : all) {
        ASSERT_TRUE(one.is_object());
        ids.push_back(text_of(one.find("id")));
        const json::Value* color = one.find("color");
        ASSERT_TRUE(color && color->if_string()) << text_of(&one);
        EXPECT_EQ(color->if_string()->size(), 7u) << "#RRGGBB: " << *color->if_string();
        for (const char* name : {"name", "key_help", "canvas_confidence"}) {
            EXPECT_TRUE(one.find(name) && one.find(name)->is_string()) << name << " of " << ids.back();
        }
        // A text the platform leaves unset is null, never left out.
        for (const char* name : {"dashboard", "notes", "server_list", "canvas_note"}) {
            const json::Value* text = one.find(name);
            EXPECT_TRUE(text && (text->is_string() || text->is_null())) << name << " of " << ids.back();
        }
        for (const char* name : {"canvases", "servers", "ingests", "codecs", "canvas_sources", "limit_sources"}) {
            EXPECT_TRUE(one.find(name) && one.find(name)->is_array()) << name << " of " << ids.back();
        }
        EXPECT_TRUE(one.find("best") && one.find("best")->is_object()) << ids.back();
    }
    EXPECT_EQ(ids, (std::vector<std::string>{R"("twitch")", R"("youtube")", R"("kick")", R"("chzzk")",
                                             R"("facebook")", R"("instagram")", R"("linkedin")",
                                             R"("owncast")", R"("rumble")", R"("soop")", R"("tiktok")",
                                             R"("x")", R"("custom")"}));
    const json::Value* youtube = platform_in(all, "youtube");
    ASSERT_NE(youtube, nullptr);
    EXPECT_EQ(text_of(youtube->find("canvases")), R"(["main","vertical"])");
    EXPECT_EQ(text_of(youtube->find("servers")->if_array()->data()),
              R"({"name":"Primary","url":"rtmps://a.rtmps.youtube.com/live2"})");
    EXPECT_EQ(text_of(platform_in(all, "twitch")->find("dual_format")), "true");
    EXPECT_EQ(text_of(platform_in(all, "twitch")->find("server_list")), R"("twitch")");
    EXPECT_EQ(text_of(platform_in(all, "soop")->find("dashboard")), "null");
    EXPECT_EQ(text_of(platform_in(all, "custom")->find("canvas_note")), R"("Any server: send either canvas.")");
    EXPECT_EQ(text_of(platform_in(all, "x")->find("keyframe")), R"({"exact":3,"max":null,"prefer":null})");
    EXPECT_EQ(text_of(platform_in(all, "custom")->find("key_optional")), "true");
    EXPECT_EQ(text_of(platform_in(all, "tiktok")->find("key_per_stream")), "true");
    EXPECT_EQ(text_of(platform_in(all, "kick")->find("notes")), "null");
    // Members come in the byte order of their names.
    const std::string first = json::to_compact_text(all.front());
    EXPECT_EQ(first.rfind(R"({"audio_kbps_max":)", 0), 0u) << first;
}

TEST(PlatformCatalogEntry, RecommendsSettingsForTheCallersCanvas) {
    struct Case {
        const char* platform;
        uint32_t width, height, fps;
        uint64_t best_width, best_height, best_fps;
    };
    const Case cases[] = {
        {"twitch", 1920, 1080, 60, 1920, 1080, 60},
        {"twitch", 2560, 1440, 60, 1920, 1080, 60},    // above the platform's lines
        {"linkedin", 1920, 1080, 60, 1920, 1080, 30},  // above its frame rate
        {"youtube", 1080, 1920, 30, 1080, 1920, 30},   // a vertical canvas stays upright
        {"instagram", 1080, 1920, 30, 720, 1280, 30},
    };
    for (const Case& c : cases) {
        const json::Array all = catalog_for(c.width, c.height, c.fps);
        const json::Value* platform = platform_in(all, c.platform);
        ASSERT_NE(platform, nullptr) << c.platform;
        SCOPED_TRACE(std::string(c.platform) + " " + text_of(platform->find("best")));
        EXPECT_EQ(number_at(*platform, "best", "width"), c.best_width);
        EXPECT_EQ(number_at(*platform, "best", "height"), c.best_height);
        EXPECT_EQ(number_at(*platform, "best", "fps"), c.best_fps);
        EXPECT_GT(number_at(*platform, "best", "video_kbps"), 0u);
    }
}

TEST(PlatformCatalogEntry, EachIngestRouteCarriesItsOwnLimits) {
    const json::Array all = catalog_for(3840, 2160, 60);
    const json::Value* rumble = platform_in(all, "rumble");
    ASSERT_NE(rumble, nullptr);
    const json::Array& routes = *rumble->find("ingests")->if_array();
    ASSERT_EQ(routes.size(), 2u) << text_of(rumble->find("ingests"));
    EXPECT_EQ(text_of(routes[0].find("id")), R"("classic")");
    EXPECT_EQ(number_at(*rumble, "best", "height"), 1080u) << "the platform's own route";
    const json::Value& direct = routes[1];
    EXPECT_EQ(text_of(direct.find("id")), R"("studio_direct")");
    EXPECT_EQ(text_of(direct.find("max_height")), "2160");
    EXPECT_EQ(number_at(direct, "best", "height"), 2160u);
    ASSERT_TRUE(direct.find("notes") && direct.find("notes")->is_string());
    EXPECT_EQ(text_of(direct.find("notes")), text_of(direct.find("note")));
    const json::Value* kbps = direct.find("kbps");
    ASSERT_TRUE(kbps && kbps->is_array() && !kbps->if_array()->empty());
    EXPECT_EQ(text_of(kbps->if_array()->data()), R"({"fps":60,"height":2160,"kbps":30000})");
}

}  // namespace
}  // namespace tandra
