// Which imported web pages count as alert pages, where their address comes from, and which pages
// that played to the speakers are listed for the decision.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/sources/alert_page.h"

namespace tandra {
namespace {

Value imported(std::string_view json_text) {
    auto parsed = json::parse_json_value(json_text);
    EXPECT_TRUE(parsed.has_value()) << json_text;
    return PropertyOpaque{parsed ? *parsed : json::Value{}};
}

Source page(uint8_t id, std::string_view name, Monitor monitor = Monitor::monitor_and_output) {
    Source source;
    source.id.bytes[15] = id;
    source.name = *parse_name(name);
    source.type_id = "tandra.browser";
    source.props.values.emplace("obs_id", PropertyText{"browser_source"});
    source.audio = AudioSettings{};
    source.audio->monitor = monitor;
    return source;
}

TEST(AlertPage, WordTestFindsAlertToolsAndWholeWords) {
    struct Case {
        std::string_view address;
        bool alert_like;
    };
    const Case cases[] = {
        {"https://streamlabs.example/widgets/alert-box/widget", true},
        {"https://x.example/SOUND/board", true},
        {"https://x.example/Media_Share", true},
        {"https://x.example/TextToSpeech", true},
        {"https://x.example/tts", true},
        {"https://x.example/a?tts=1", true},
        {"https://x.example/voice.tts.html", true},
        {"https://x.example/chatts", false},
        {"file:///C:/clips/a.mp3", true},
        {"file:///C:/clips/clip.mp4", false},
        {"https://x.example/JUKEBOX", true},
        {"https://x.example/jukeboxes", false},
        {"https://x.example/chat", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(looks_like_alert_page(c.address), c.alert_like) << c.address;
    }
}

TEST(AlertPage, AddressFallsBackToImportedUrlThenLocalFile) {
    Source source = page(1, "Alerts");
    EXPECT_EQ(web_page_address(source), std::nullopt);
    source.props.values.insert_or_assign(
        "obs_settings", imported(R"({"url":" ","local_file":" C:/alerts/sound.html "})"));
    EXPECT_EQ(web_page_address(source), "C:/alerts/sound.html");
    source.props.values.insert_or_assign(
        "obs_settings", imported(R"({"url":"https://a.example","local_file":"x"})"));
    EXPECT_EQ(web_page_address(source), "https://a.example");
    // A blank own address falls back; an own address of a kind that does not count too.
    source.props.values.insert_or_assign("url", PropertyUrl{"  "});
    EXPECT_EQ(web_page_address(source), "https://a.example");
    source.props.values.insert_or_assign("url", PropertyEnum{"https://b.example"});
    EXPECT_EQ(web_page_address(source), "https://a.example");
    source.props.values.insert_or_assign("url", PropertyPath{" /pages/b.html "});
    EXPECT_EQ(web_page_address(source), "/pages/b.html");
}

TEST(AlertPage, ListsImportedPagesPlayedToSpeakersByName) {
    Source alerts = page(1, "b alerts");
    alerts.props.values.emplace("url", PropertyUrl{"https://x.example/alert"});
    Source chat = page(2, "Chat");
    chat.props.values.emplace("url", PropertyUrl{"https://x.example/chat"});
    Source second_chat = page(3, "Chat");
    Source monitor_only = page(4, "A", Monitor::monitor_only);
    Source silent = page(5, "A");
    silent.audio.reset();
    Source own_page = page(6, "A");
    own_page.props.values.clear();
    Source other_type = page(7, "A");
    other_type.type_id = "tandra.browser.other";
    Source enum_obs_id = page(8, "A");
    enum_obs_id.props.values.insert_or_assign("obs_id", PropertyEnum{"browser_source"});

    const std::vector<Source> sources = {alerts, chat,     second_chat, monitor_only,
                                         silent, own_page, other_type,  enum_obs_id};
    const std::vector<MonitoredWebPage> expected = {
        {chat.name, chat.id, false},
        {second_chat.name, second_chat.id, false},
        {alerts.name, alerts.id, true},
    };
    EXPECT_EQ(monitored_web_pages(sources), expected);
    std::vector<const Source*> pointers;
    for (const Source& source : sources) {
        pointers.push_back(&source);
    }
    EXPECT_EQ(monitored_web_pages(pointers), expected);
    std::map<Uuid, Source> by_id;
    for (const Source& source : sources) {
        by_id.emplace(source.id, source);
    }
    EXPECT_EQ(monitored_web_pages(by_id), expected);
}

}  // namespace
}  // namespace tandra
