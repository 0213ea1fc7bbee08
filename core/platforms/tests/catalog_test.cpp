// The built-in catalogue document and the reading rules of its records: the platforms it
// offers in display order, the forms each record takes and the first fault a bad one names,
// and each written record read back the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "json/record_io.h"
#include "platforms/catalog.h"
#include "platforms/platform_json.h"

namespace tandra::platforms {
namespace {

// A platform with only its required members; `extra` goes before the closing brace.
std::string minimal_platform(const std::string& extra = "") {
    return R"({"id":"p","name":"P","color":"#010203","tier":2,"servers":[],"key_help":"h",)"
           R"("codecs":["h264"],"max_height":1080,"max_fps":60,"keyframe":{},"max_kbps":6000,)"
           R"("kbps":[],"audio_kbps_max":160)" +
           extra + "}";
}

template <typename T>
std::string outcome(const std::string& text) {
    std::expected<T, json::ReadError> read = json::read_text<T>(text);
    if (!read) {
        return read.error().message;
    }
    Result<std::string> written = json::to_compact(*read);
    return written ? "ok " + *written : "unwritable";
}

std::vector<std::string> ids_of(const std::vector<Platform>& platforms) {
    std::vector<std::string> ids;
    for (const Platform& p : platforms) {
        ids.push_back(p.id);
    }
    return ids;
}

TEST(BuiltInCatalog, OffersThirteenPlatformsTierOneFirstAndFindsThemByExactId) {
    const std::vector<Platform> all = catalog_platforms();
    EXPECT_EQ(ids_of(all), (std::vector<std::string>{"twitch", "youtube", "kick", "chzzk",
                                                     "facebook", "instagram", "linkedin",
                                                     "owncast", "rumble", "soop", "tiktok", "x",
                                                     "custom"}));
    ASSERT_TRUE(catalog_lookup("twitch"));
    EXPECT_EQ(catalog_lookup("twitch")->name, "Twitch");
    EXPECT_FALSE(catalog_lookup("Twitch"));
    EXPECT_FALSE(catalog_lookup("twitch "));
    // Every load is a fresh list of its own.
    std::vector<Platform> mine = catalog_platforms();
    mine.front().name = "changed";
    EXPECT_EQ(catalog_platforms().front().name, "Twitch");
}

TEST(BuiltInCatalog, CarriesTheValuesOfEachPlatform) {
    struct Row {
        const char* id;
        const char* color;
        uint32_t max_height, max_fps, max_kbps, audio;
        std::vector<CanvasKind> canvases;
        const char* confidence;
        bool dual, per_stream, optional_key, dashboard;
        size_t servers, rates, ingests, canvas_sources, limit_sources;
    };
    using enum CanvasKind;
    const Row rows[] = {
        {"twitch", "#9146FF", 1080, 60, 6000, 160, {main}, "official", true, false, false, true, 1, 4, 0, 2, 0},
        {"youtube", "#FF3B30", 2160, 60, 51000, 128, {main, vertical}, "official", false, false, false, true, 2, 8, 0, 1, 0},
        {"kick", "#53FC18", 1080, 60, 8000, 160, {main}, "unconfirmed", false, false, false, true, 1, 4, 0, 1, 0},
        {"facebook", "#0866FF", 1080, 60, 9000, 256, {main}, "official", false, false, false, true, 1, 4, 0, 1, 0},
        {"x", "#E7E9EA", 1080, 60, 12000, 128, {main}, "unconfirmed", false, false, false, true, 0, 4, 0, 1, 0},
        {"rumble", "#85C742", 1080, 60, 8000, 128, {main}, "unconfirmed", false, false, false, true, 0, 4, 2, 1, 3},
        {"linkedin", "#0A66C2", 1080, 30, 6000, 128, {main}, "official", false, false, false, true, 0, 2, 0, 1, 0},
        {"chzzk", "#00FFA3", 1080, 60, 8000, 192, {main}, "unconfirmed", false, false, false, true, 1, 4, 0, 0, 0},
        {"soop", "#0545B1", 1080, 60, 8000, 192, {main}, "unconfirmed", false, false, false, false, 1, 4, 0, 0, 0},
        {"owncast", "#7871FF", 2160, 60, 13000, 160, {main}, "unconfirmed", false, false, false, false, 0, 4, 0, 1, 0},
        {"tiktok", "#FE2C55", 1080, 30, 6000, 160, {vertical, main}, "official", false, true, false, true, 0, 2, 0, 4, 0},
        {"instagram", "#E1306C", 720, 30, 6000, 160, {vertical}, "official", false, true, false, true, 0, 1, 0, 1, 0},
        {"custom", "#8E8E93", 2160, 60, 51000, 160, {main, vertical}, "any", false, false, true, false, 0, 4, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const std::optional<Platform> p = catalog_lookup(row.id);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->color, row.color);
        EXPECT_EQ(p->codecs, std::vector<std::string>{"h264"});
        EXPECT_EQ(p->max_height, row.max_height);
        EXPECT_EQ(p->max_fps, row.max_fps);
        EXPECT_EQ(p->max_kbps, row.max_kbps);
        EXPECT_EQ(p->audio_kbps_max, row.audio);
        EXPECT_EQ(p->canvases, row.canvases);
        for (const CanvasKind kind : {CanvasKind::main, CanvasKind::vertical}) {
            EXPECT_EQ(platform_takes_canvas(*p, kind),
                      std::ranges::find(row.canvases, kind) != row.canvases.end());
        }
        EXPECT_EQ(p->canvas_confidence, row.confidence);
        EXPECT_EQ(p->dual_format, row.dual);
        EXPECT_EQ(p->key_per_stream, row.per_stream);
        EXPECT_EQ(p->key_optional, row.optional_key);
        EXPECT_EQ(p->dashboard.has_value(), row.dashboard);
        EXPECT_EQ(p->server_list.has_value(), std::string(row.id) == "twitch");
        EXPECT_EQ(p->servers.size(), row.servers);
        EXPECT_EQ(p->kbps.size(), row.rates);
        EXPECT_EQ(p->ingests.size(), row.ingests);
        EXPECT_EQ(p->canvas_sources.size(), row.canvas_sources);
        EXPECT_EQ(p->limit_sources.size(), row.limit_sources);
        EXPECT_FALSE(p->key_help.empty());
        // The table lists its rows by falling height, 60 frames per second before 30.
        for (size_t i = 1; i < p->kbps.size(); ++i) {
            const Rate& a = p->kbps[i - 1];
            const Rate& b = p->kbps[i];
            EXPECT_TRUE(a.height > b.height || (a.height == b.height && a.fps > b.fps));
        }
    }
    const std::optional<Platform> rumble = catalog_lookup("rumble");
    ASSERT_TRUE(rumble && rumble->ingests.size() == 2);
    EXPECT_EQ(rumble->ingests[0], (Ingest{"classic", "Classic RTMP (up to 1080p)"}));
    const Ingest& direct = rumble->ingests[1];
    EXPECT_EQ(direct.id, "studio_direct");
    EXPECT_EQ(direct.max_height, 2160u);
    EXPECT_EQ(direct.max_kbps, 30000u);
    EXPECT_FALSE(direct.keyframe);
    EXPECT_FALSE(direct.audio_kbps_max);
    EXPECT_EQ(direct.sources.size(), 4u);
    EXPECT_EQ(direct.kbps->front(), (Rate{2160, 60, 30000}));
}

TEST(BuiltInCatalog, EveryPlatformWrittenReadsBackTheSame) {
    for (const Platform& p : catalog_platforms()) {
        const json::Value written = platform_to_json(p);
        ASSERT_TRUE(written.is_object()) << p.id;
        EXPECT_EQ(written.if_object()->size(), 25u) << p.id;
        EXPECT_EQ(written.find("both_in_one"), nullptr);
        EXPECT_EQ(json::read_value<Platform>(written), p) << p.id;
        // And through the text the front end is handed.
        Result<std::string> text = json::to_compact(p);
        ASSERT_TRUE(text);
        EXPECT_EQ(json::read_text<Platform>(*text), p) << *text;
    }
}

TEST(CatalogDocument, ReadsOnlyItsPlatformsWhateverTheNotesHold) {
    const std::string platforms = "[" + minimal_platform() + "]";
    const std::string plain = R"({"platforms":)" + platforms + "}";
    const std::expected<Catalog, json::ReadError> base = read_catalog(plain);
    ASSERT_TRUE(base) << base.error().text();
    const std::string same[] = {
        R"({"version":"2030-01-01","source":"x","platforms":)" + platforms + "}",
        R"({"version":7,"source":null,"denylist_note":["a",{"b":1}],"platforms":)" + platforms +
            R"(,"canvas_note":false})",
        R"({"canvas_note":{"nested":[1,2,3]},"platforms":)" + platforms + R"(,"version":"v"})",
        "[" + platforms + "]",
        "\n  " + plain + " \n",
    };
    for (const std::string& text : same) {
        EXPECT_EQ(read_catalog(text), base) << text;
    }
    struct Refused {
        std::string text;
        const char* message;
    };
    const Refused refused[] = {
        {"{}", "missing field `platforms`"},
        {"[]", "invalid length 0, expected struct Catalog with 1 element"},
        {R"({"platforms":[],"platforms":[]})", "duplicate field `platforms`"},
        {R"({"platforms":{}})", "invalid type: map, expected a sequence"},
        {plain + " x", "trailing characters"},
    };
    for (const Refused& r : refused) {
        const std::expected<Catalog, json::ReadError> read = read_catalog(r.text);
        ASSERT_FALSE(read) << r.text;
        EXPECT_EQ(read.error().message, r.message) << r.text;
    }
    const std::expected<Catalog, json::ReadError> empty = read_catalog(R"({"platforms":[]})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->platforms.empty());
}

TEST(PlatformRecord, PresenceAliasesAndRefusals) {
    struct Case {
        std::string text;
        std::string expected;  // a message, or "ok" and checks below
    };
    const Case cases[] = {
        {minimal_platform(R"(,"both_in_one":true)"), "dual true"},
        {minimal_platform(R"(,"dual_format":true)"), "dual true"},
        {minimal_platform(R"(,"dual_format":true,"both_in_one":true)"),
         "duplicate field `dual_format`"},
        {minimal_platform(R"(,"both_in_one":false,"dual_format":false)"),
         "duplicate field `dual_format`"},
        {minimal_platform(R"(,"dual_format":null)"), "invalid type: null, expected a boolean"},
        {minimal_platform(R"(,"canvases":null)"), "invalid type: null, expected a sequence"},
        {minimal_platform(R"(,"canvases":[])"), "no canvases"},
        {minimal_platform(), "main alone"},
        {minimal_platform(R"(,"canvases":[{"vertical":null}])"), "vertical"},
        {minimal_platform(R"(,"canvases":["Vertical"])"),
         "unknown variant `Vertical`, expected `main` or `vertical`"},
        {minimal_platform(R"(,"canvas_confidence":null)"), "invalid type: null, expected a string"},
        {minimal_platform(R"(,"tier":2)"), "duplicate field `tier`"},
        {minimal_platform(R"(,"unknown":{"deep":[1,{"x":null}]})"), "main alone"},
        {minimal_platform(R"(,"notes":null,"dashboard":null,"server_list":null,"canvas_note":null)"),
         "main alone"},
        {R"({"name":"P","color":"#010203","tier":2,"servers":[],"key_help":"h","codecs":[],)"
         R"("max_height":1,"max_fps":1,"keyframe":{},"max_kbps":1,"audio_kbps_max":1})",
         "missing field `id`"},
        {R"({"id":"p","name":"P","color":"#010203","tier":2,"servers":[],"key_help":"h",)"
         R"("codecs":[],"max_height":1,"max_fps":1,"keyframe":{},"max_kbps":1,"audio_kbps_max":1})",
         "missing field `kbps`"},
        {R"({"id":"p","name":"P","color":"#010203","tier":255,"servers":[],"key_help":"h",)"
         R"("codecs":[],"max_height":1,"max_fps":1,"keyframe":{},"max_kbps":1,"kbps":[],)"
         R"("audio_kbps_max":1})",
         "tier 255"},
        {R"({"id":"p","name":"P","color":"#010203","tier":256,"servers":[],"key_help":"h",)"
         R"("codecs":[],"max_height":1,"max_fps":1,"keyframe":{},"max_kbps":1,"kbps":[],)"
         R"("audio_kbps_max":1})",
         "invalid value: integer `256`, expected u8"},
        {R"({"id":null})", "invalid type: null, expected a string"},
        // The array form: fourteen positions, then optional ones that may be left off.
        {R"(["p","P","#010203",2,[],null,"h",["h264"],1080,60,{},6000,[],160])", "main alone"},
        {R"(["p","P","#010203",2,[],"twitch","h",["h264"],1080,60,{},6000,[],160,"n",null,)"
         R"(["vertical"],true,"any",[],null,true,true,[],[]])",
         "array full"},
        {R"(["p","P","#010203",2,[]])",
         "invalid length 6, expected struct Platform with 25 elements"},
        {R"(["p","P","#010203",2,[],null,"h",["h264"],1080,60,{},6000,[]])",
         "invalid length 13, expected struct Platform with 25 elements"},
        {R"(["p","P","#010203",2,[],null,"h",["h264"],1080,60,{},6000,[],160,null,null,)"
         R"(["main"],false,"",[],null,false,false,[],[],1])",
         "trailing characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::expected<Platform, json::ReadError> read = json::read_text<Platform>(c.text);
        const std::string& want = c.expected;
        if (want == "dual true") {
            ASSERT_TRUE(read) << read.error().text();
            EXPECT_TRUE(read->dual_format);
            const json::Value written = platform_to_json(*read);
            EXPECT_EQ(json::to_compact_text(*written.find("dual_format")), "true");
            EXPECT_EQ(written.find("both_in_one"), nullptr);
        } else if (want == "no canvases") {
            ASSERT_TRUE(read) << read.error().text();
            EXPECT_TRUE(read->canvases.empty());
        } else if (want == "main alone") {
            ASSERT_TRUE(read) << read.error().text();
            EXPECT_EQ(read->canvases, std::vector<CanvasKind>{CanvasKind::main});
            EXPECT_FALSE(read->notes || read->dashboard || read->server_list || read->canvas_note);
            EXPECT_FALSE(read->dual_format || read->key_per_stream || read->key_optional);
            EXPECT_EQ(read->canvas_confidence, "");
            const json::Value written = platform_to_json(*read);
            for (const char* key : {"notes", "dashboard", "server_list", "canvas_note"}) {
                ASSERT_NE(written.find(key), nullptr) << key;
                EXPECT_TRUE(written.find(key)->is_null()) << key;
            }
            EXPECT_EQ(json::to_compact_text(*written.find("keyframe")),
                      R"({"exact":null,"max":null,"prefer":null})");
        } else if (want == "vertical") {
            ASSERT_TRUE(read) << read.error().text();
            EXPECT_EQ(read->canvases, std::vector<CanvasKind>{CanvasKind::vertical});
        } else if (want == "tier 255") {
            ASSERT_TRUE(read) << read.error().text();
            EXPECT_EQ(read->tier, 255);
        } else if (want == "array full") {
            ASSERT_TRUE(read) << read.error().text();
            EXPECT_EQ(read->server_list, "twitch");
            EXPECT_EQ(read->notes, "n");
            EXPECT_EQ(read->canvases, std::vector<CanvasKind>{CanvasKind::vertical});
            EXPECT_TRUE(read->dual_format && read->key_per_stream && read->key_optional);
            EXPECT_EQ(read->canvas_confidence, "any");
        } else {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error().message, want);
        }
    }
}

TEST(PlatformRecord, OrderingGoesByTierThenNameOutsideTheFirstTier) {
    auto platform = [](const char* id, const char* name, uint8_t tier) {
        Platform p;
        p.id = id;
        p.name = name;
        p.tier = tier;
        return p;
    };
    std::vector<Platform> list = {
        platform("t1b", "Zed", 1),     platform("t2b", "beta", 2),  platform("t0b", "Bee", 0),
        platform("t1a", "Alpha", 1),   platform("t2a", "Alpha", 2), platform("t2c", "ALPHA", 2),
        platform("t2d", "Alphabet", 2), platform("t0a", "ant", 0),  platform("t3", "Any", 3),
    };
    order_platforms(list);
    EXPECT_EQ(ids_of(list), (std::vector<std::string>{"t0a", "t0b", "t1b", "t1a", "t2a", "t2c",
                                                      "t2d", "t2b", "t3"}));
}

TEST(PlatformSubRecords, ReadByTheSharedRules) {
    struct Case {
        std::string text;
        std::string outcome;
    };
    const Case keyframes[] = {
        {"{}", R"(ok {"exact":null,"max":null,"prefer":null})"},
        {R"({"exact":null})", R"(ok {"exact":null,"max":null,"prefer":null})"},
        {R"({"exact":2})", R"(ok {"exact":2,"max":null,"prefer":null})"},
        {R"({"exact":2.0})", "invalid type: floating point `2.0`, expected u32"},
        {R"({"exact":2e0})", "invalid type: floating point `2.0`, expected u32"},
        {R"({"exact":-0})", "invalid type: floating point `-0.0`, expected u32"},
        {R"({"exact":4294967295})", R"(ok {"exact":4294967295,"max":null,"prefer":null})"},
        {R"({"exact":4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {R"({"exact":-1})", "invalid value: integer `-1`, expected u32"},
        {"[]", R"(ok {"exact":null,"max":null,"prefer":null})"},
        {"[1,2,3]", R"(ok {"exact":1,"max":2,"prefer":3})"},
        {"[1,2,3,4]", "trailing characters"},
        {R"({"exact":1,"exact":1})", "duplicate field `exact`"},
        {"3", "invalid type: integer `3`, expected struct Keyframe"},
    };
    for (const Case& c : keyframes) {
        EXPECT_EQ(outcome<Keyframe>(c.text), c.outcome) << c.text;
    }
    const Case rates[] = {
        {"[1080,60,6000]", R"(ok {"height":1080,"fps":60,"kbps":6000})"},
        {"[1080,60]", "invalid length 2, expected struct Rate with 3 elements"},
        {"[1080,60,6000,1]", "trailing characters"},
        {R"({"height":1080,"fps":60})", "missing field `kbps`"},
        {R"({"kbps":1,"fps":2,"height":3})", R"(ok {"height":3,"fps":2,"kbps":1})"},
        {R"("fast")", "invalid type: string \"fast\", expected struct Rate"},
    };
    for (const Case& c : rates) {
        EXPECT_EQ(outcome<Rate>(c.text), c.outcome) << c.text;
    }
    const Case servers[] = {
        {R"({"name":"A","url":"rtmp://a/app","region":"eu"})",
         R"(ok {"name":"A","url":"rtmp://a/app"})"},
        {R"(["A","rtmp://a/app"])", R"(ok {"name":"A","url":"rtmp://a/app"})"},
        {R"(["A"])", "invalid length 1, expected struct Server with 2 elements"},
        {R"({"name":"A","name":"A","url":"u"})", "duplicate field `name`"},
        {R"({"name":"A","url":7})", "invalid type: integer `7`, expected a string"},
    };
    for (const Case& c : servers) {
        EXPECT_EQ(outcome<Server>(c.text), c.outcome) << c.text;
    }
    const Case sources[] = {
        {R"({"url":"u","read":"2026-10-04","says":"s"})",
         R"(ok {"url":"u","read":"2026-10-04","dated":null,"says":"s"})"},
        {R"({"url":"u","read":"r","dated":null,"says":"s"})",
         R"(ok {"url":"u","read":"r","dated":null,"says":"s"})"},
        {R"(["u","r",null,"s"])", R"(ok {"url":"u","read":"r","dated":null,"says":"s"})"},
        {R"(["u","r","d"])", "invalid length 3, expected struct CanvasSource with 4 elements"},
        {R"({"url":"u","read":"r"})", "missing field `says`"},
    };
    for (const Case& c : sources) {
        EXPECT_EQ(outcome<CanvasSource>(c.text), c.outcome) << c.text;
    }
    const std::string bare_ingest =
        R"(ok {"id":"a","name":"A","key_help":null,"notes":null,"max_height":null,)"
        R"("max_fps":null,"keyframe":null,"max_kbps":null,"kbps":null,"audio_kbps_max":null,)"
        R"("sources":[]})";
    const Case ingests[] = {
        {R"({"id":"a","name":"A"})", bare_ingest},
        {R"({"id":"a","name":"A","kbps":null})", bare_ingest},
        {R"(["a","A"])", bare_ingest},
        {R"({"id":"a","name":"A","sources":null})", "invalid type: null, expected a sequence"},
        {R"(["a"])", "invalid length 1, expected struct Ingest with 11 elements"},
        {R"(["a","A",null,null,null,null,null,null,null,null,[],1])", "trailing characters"},
        {R"({"name":"A"})", "missing field `id`"},
        {"[]", "invalid length 0, expected struct Ingest with 11 elements"},
        {"true", "invalid type: boolean `true`, expected struct Ingest"},
    };
    for (const Case& c : ingests) {
        EXPECT_EQ(outcome<Ingest>(c.text), c.outcome) << c.text;
    }
    const Case canvases[] = {
        {R"("vertical")", R"(ok "vertical")"},
        {R"({"vertical":null})", R"(ok "vertical")"},
        {R"("Vertical")", "unknown variant `Vertical`, expected `main` or `vertical`"},
    };
    for (const Case& c : canvases) {
        EXPECT_EQ(outcome<CanvasKind>(c.text), c.outcome) << c.text;
    }
}

}  // namespace
}  // namespace tandra::platforms
