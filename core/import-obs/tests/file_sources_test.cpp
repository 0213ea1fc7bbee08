// Pictures, slide shows, media files and colours take their properties from their OBS settings;
// files not on this computer are kept as written and listed.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "import-obs/collection_import.h"
#include "json/record_io.h"

namespace tandra {
namespace {

// Only the paths in `present` are on this computer; they are found under "/here".
struct Converted {
    ImportedCollection done;
    const Source& source(std::string_view name) const {
        for (const auto& [id, source] : done.collection.sources) {
            if (source->name.text() == name) {
                return *source;
            }
        }
        ADD_FAILURE() << name;
        static const Source none;
        return none;
    }
    std::string property(std::string_view name, std::string_view key) const {
        const Source& found = source(name);
        const auto value = found.props.values.find(key);
        return value == found.props.values.end()
                   ? "none"
                   : json::to_compact(value->second).value_or("unwritable");
    }
};

Converted convert(std::string_view sources, std::set<std::string> present = {}) {
    ImportOptions options;
    options.locate_file = [present](std::string_view path) -> std::optional<std::string> {
        if (present.contains(std::string(path))) {
            return "/here" + std::string(path);
        }
        return std::nullopt;
    };
    std::expected<ImportedCollection, std::string> done = import_obs_collection(
        std::string(R"({"sources":[)") + std::string(sources) + "]}", options);
    EXPECT_TRUE(done.has_value());
    return Converted{done ? std::move(*done) : ImportedCollection{}};
}

TEST(FileSources, PicturesAndSlideShowsFindTheirFiles) {
    const Converted c = convert(R"(
        {"id":"image_source","name":"Logo","settings":{"file":"/logo.png"}},
        {"id":"image_source","name":"Blank"},
        {"id":"slideshow_v2","name":"Slides","settings":{
            "files":[{"value":"/a.png","hidden":true},{"value":""},{"value":"/b.png"},
                     {"value":"/c.png"},"loose"],
            "slide_time":2500.9,"transition":"cut","randomize":true,"slide_mode":"mode_manual",
            "use_custom_size":true,"custom_size":" 1280 x720"}},
        {"id":"slideshow","name":"Plain","settings":{"custom_size":"1280x720",
                                                     "transition":"swipe"}},
        {"id":"slideshow","name":"Capital","settings":{"use_custom_size":true,
                                                       "custom_size":"1280X720"}})",
                                {"/logo.png", "/b.png"});
    EXPECT_EQ(c.property("Logo", "file"), R"({"t":"path","v":"/here/logo.png"})");
    EXPECT_EQ(c.property("Blank", "file"), R"({"t":"path","v":""})");
    EXPECT_EQ(c.property("Slides", "files"), R"({"t":"opaque","v":["/here/b.png","/c.png"]})");
    EXPECT_EQ(c.property("Slides", "interval_ms"), R"({"t":"int","v":2500})");
    EXPECT_EQ(c.property("Slides", "transition"), R"({"t":"enum","v":"cut"})");
    EXPECT_EQ(c.property("Slides", "shuffle"), R"({"t":"bool","v":true})");
    EXPECT_EQ(c.property("Slides", "size"),
              R"({"t":"vec2","v":[1.1851851851851851,0.6666666666666666]})");
    EXPECT_EQ(c.property("Plain", "interval_ms"), R"({"t":"int","v":8000})");
    EXPECT_EQ(c.property("Plain", "transition_ms"), R"({"t":"int","v":700})");
    EXPECT_EQ(c.property("Plain", "transition"), R"({"t":"enum","v":"fade"})");
    EXPECT_EQ(c.property("Plain", "fit"), R"({"t":"enum","v":"fit"})");
    EXPECT_EQ(c.property("Plain", "size"), "none");
    EXPECT_EQ(c.property("Capital", "size"), "none");
    EXPECT_EQ(c.done.report.missing_files,
              (std::vector<std::pair<std::string, std::string>>{{"Blank", ""},
                                                               {"Slides", "/c.png"}}));
    EXPECT_EQ(c.done.report.problems,
              std::vector<std::string>{"\"Slides\" was advanced by hand (hotkeys) in OBS; in "
                                       "Studio it changes pictures on its timer"});
}

TEST(FileSources, MediaSpeedsAreHeldToWhatThePlayerRuns) {
    struct Case {
        std::string_view speed;
        std::string_view property;
    };
    for (const Case& s : {Case{"100", "none"}, Case{"50", R"({"t":"float","v":0.5})"},
                          Case{"10", R"({"t":"float","v":0.25})"},
                          Case{"1000", R"({"t":"float","v":4.0})"},
                          Case{"0", R"({"t":"float","v":1.0})"},
                          Case{"-20", R"({"t":"float","v":1.0})"},
                          Case{"\"50\"", "none"}}) {
        const Converted c = convert(std::string(R"({"id":"ffmpeg_source","name":"Clip",
            "settings":{"speed_percent":)") + std::string(s.speed) + "}}");
        EXPECT_EQ(c.property("Clip", "speed"), s.property) << s.speed;
    }
}

TEST(FileSources, MediaIsAFileOrAStreamAndPlaylistsKeepTheirShownFiles) {
    const Converted c = convert(R"(
        {"id":"ffmpeg_source","name":"Stream","settings":{"is_local_file":false,
            "input":"srt://203.0.113.1:9000","local_file":"/x.mp4","looping":true,
            "restart_on_activate":false,"clear_on_media_end":0}},
        {"id":"ffmpeg_source","name":"File","settings":{"input":"rtmp://x","local_file":"/x.mp4"}},
        {"id":"vlc_source","name":"List","settings":{"playlist":[{"value":"/x.mp4"},
            {"value":"/y.mp4","hidden":true}],"loop":false,"playback_behavior":"always_play"}},
        {"id":"vlc_source","name":"Default"})",
                                {"/x.mp4"});
    EXPECT_EQ(c.property("Stream", "url"), R"({"t":"url","v":"srt://203.0.113.1:9000"})");
    EXPECT_EQ(c.property("Stream", "file"), "none");
    EXPECT_EQ(c.property("Stream", "loop"), R"({"t":"bool","v":true})");
    EXPECT_EQ(c.property("Stream", "restart_when_shown"), R"({"t":"bool","v":false})");
    EXPECT_EQ(c.property("Stream", "clear_when_done"), R"({"t":"bool","v":true})");
    EXPECT_EQ(c.property("File", "url"), "none");
    EXPECT_EQ(c.property("File", "file"), R"({"t":"path","v":"/here/x.mp4"})");
    EXPECT_EQ(c.property("File", "unload_when_hidden"), R"({"t":"bool","v":false})");
    EXPECT_EQ(c.property("List", "files"), R"({"t":"opaque","v":["/here/x.mp4"]})");
    EXPECT_EQ(c.property("List", "loop"), R"({"t":"bool","v":false})");
    EXPECT_EQ(c.property("List", "restart_when_shown"), R"({"t":"bool","v":false})");
    EXPECT_EQ(c.property("Default", "loop"), R"({"t":"bool","v":true})");
    EXPECT_EQ(c.property("Default", "restart_when_shown"), R"({"t":"bool","v":true})");
    EXPECT_EQ(c.property("Default", "files"), R"({"t":"opaque","v":[]})");
    EXPECT_EQ(c.done.report.problems,
              std::vector<std::string>{"\"List\" kept playing while hidden in OBS; in Studio it "
                                       "pauses while no scene shows it"});
}

TEST(FileSources, ColoursReadTheirVersionsDefaults) {
    struct Case {
        std::string_view entry;
        std::string_view color;
        std::string_view size;
    };
    for (const Case& k : {
             Case{R"("settings":{"color":4278190335})", R"({"r":1.0,"g":0.0,"b":0.0,"a":1.0})",
                  "[0.37037037037037035,0.37037037037037035]"},
             Case{R"("versioned_id":"color_source_v3")",
                  R"({"r":0.81960785,"g":0.81960785,"b":0.81960785,"a":1.0})",
                  "[1.7777777777777777,1.0]"},
             Case{R"("versioned_id":"color_source_v2","settings":{"color":-1,"width":540})",
                  R"({"r":1.0,"g":1.0,"b":1.0,"a":1.0})", "[0.5,1.0]"},
             Case{R"("settings":{"color":1.5,"height":1080.0})", R"({"r":1.0,"g":1.0,"b":1.0,"a":1.0})",
                  "[0.37037037037037035,1.0]"},
         }) {
        const Converted c = convert(std::string(R"({"id":"color_source","name":"Card",)") +
                                    std::string(k.entry) + "}");
        EXPECT_EQ(c.property("Card", "color"), std::string(R"({"t":"color","v":)") +
                                                   std::string(k.color) + "}")
            << k.entry;
        EXPECT_EQ(c.property("Card", "size"),
                  std::string(R"({"t":"vec2","v":)") + std::string(k.size) + "}")
            << k.entry;
    }
}

TEST(FileSources, WebPagesKeepTheirWholeAddressAndTheirSize) {
    const Converted c = convert(R"(
        {"id":"browser_source","name":"Alerts","settings":{"url":" https://example.org/a?token=1 ",
            "restart_when_active":true,"width":1920,"height":1080}},
        {"id":"browser_source","name":"Local","settings":{"is_local_file":true,
            "url":"https://example.org/b?x=1","local_file":"/page.html"}},
        {"id":"browser_source","name":"Blank","settings":{"url":"   "}})");
    EXPECT_EQ(c.property("Alerts", "url"), R"({"t":"url","v":"https://example.org/a?token=1"})");
    EXPECT_EQ(c.property("Alerts", "obs_settings"),
              R"({"t":"opaque","v":{"height":1080,"restart_when_active":true,)"
              R"("url":" https://example.org/a","width":1920}})");
    EXPECT_EQ(c.property("Alerts", "refresh_when_shown"), R"({"t":"bool","v":true})");
    EXPECT_EQ(c.property("Alerts", "size_hint"), R"({"t":"vec2","v":[1.7777777777777777,1.0]})");
    EXPECT_EQ(c.property("Local", "url"), "none");
    EXPECT_EQ(c.property("Local", "size_hint"),
              R"({"t":"vec2","v":[0.7407407407407407,0.5555555555555556]})");
    EXPECT_EQ(c.property("Blank", "url"), "none");
    EXPECT_EQ(c.done.report.refresh_pages, std::vector<std::string>{"Alerts"});
    // The kept address takes its count back; the local page's cut address stays counted.
    EXPECT_EQ(c.done.report.secret_count, 1u);
}

}  // namespace
}  // namespace tandra
