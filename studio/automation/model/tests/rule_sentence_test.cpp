// The sentence of a rule as its card shows it, and the caption of its latest run.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLocale>

#include "automation/model/rule_sentence.h"
#include "automation/model/run_caption.h"

namespace tandra {
namespace {

QJsonObject object(const char* json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.object();
}

// A collection of one scene "Intro", a source "Mic", a clip wall "Wall", a layer "Logo" and a
// detector "D" that watches three sources; everything else is gone.
SentenceNames names() {
    SentenceNames n;
    n.sceneName = [](const QString& id) { return id == "s1" ? QStringLiteral("Intro") : QString(); };
    n.displayName = [](const QString& id) {
        return id == "m1"   ? QStringLiteral("Mic")
               : id == "s1" ? QStringLiteral("Intro")
               : id == "w1" ? QStringLiteral("Wall")
                            : QString();
    };
    n.layerLabel = [](const QString& id) { return id == "i1" ? QStringLiteral("Logo") : QString(); };
    n.filterLabel = [](const QString&) { return QString(); };
    n.framingName = [](const QString& item, const QString& framing) -> std::optional<QString> {
        if (item == "i1" && framing == "f1") return QStringLiteral("Close-up");
        if (item == "i1" && framing == "f2") return QString();
        return std::nullopt;
    };
    n.destinationName = [](const QString& id) {
        return id == "p1" ? QStringLiteral("My <channel>") : QString();
    };
    n.detectors = QJsonDocument::fromJson(
                      R"([{"id":"d1","name":"D","watch":[{"source":"a"},{"source":"b"},{"source":"c"}]},
                          {"id":"d2","name":"One","watch":[{"source":"a"}]}])")
                      .array();
    return n;
}

// The timers, neon colours, fades and plug-in steps, with the palette, feel and plug-in
// settings their sentences name.
TEST(RuleSentence, TimerNeonFadeAndPluginStepsNameWhatTheyChange) {
    SentenceNames n = names();
    n.displayName = [](const QString& id) {
        return id == "t1"   ? QStringLiteral("Countdown")
               : id == "m1" ? QStringLiteral("Mic")
                            : QString();
    };
    n.filterLabel = [](const QString& id) {
        return id == "f1" ? QStringLiteral("Cam \u203a Blur") : QString();
    };
    n.paletteName = [](const QString& id) {
        return id == "0192f3a0-7a5e-7000-8000-00000000aa01" ? QStringLiteral("Sunset") : QString();
    };
    n.easingLabel = [](const QJsonObject& easing) {
        return easing.value("curve").toString() == "sine" ? QStringLiteral("Gentle")
                                                          : QStringLiteral("Custom \u00b7 Back in");
    };
    n.pluginSettings = [](const QString& source) {
        if (source != "m1")
            return QJsonObject();
        return object(R"({"settings":[{"key":"mode","name":"Mode","kind":"choice",
                          "options":[{"value":"2","label":"Fast"}]},
                         {"key":"tint","name":"Tint"},{"key":"glow"}]})");
    };
    struct Case {
        const char* step;
        const char* sentence;
    };
    const Case cases[] = {
        {R"({"kind":"timer","source":"t1","op":"add","ms":60000,"per_amount":true})",
         "add <b>1 minute</b> to <b>Countdown</b> for each one of the event's amount"},
        {R"({"kind":"timer","source":"t1","op":"remove","ms":1500.7})",
         "take <b>1.5 seconds</b> off <b>Countdown</b>"},
        {R"({"kind":"timer","source":"t1","op":"set","ms":7200000})",
         "set <b>Countdown</b> to <b>2 hours</b>"},
        {R"({"kind":"timer","source":"gone","op":"reset"})", "reset <b>(deleted timer)</b>"},
        {R"({"kind":"timer","source":"t1","op":"flip"})", "start or pause <b>Countdown</b>"},
        {R"({"kind":"neon_colors","source":"m1","mode":"cycle","palette":"accent"})",
         "set <b>Mic</b>'s neon colors to <b>a color cycle (the accent color)</b>"},
        {R"({"kind":"neon_colors","source":"m1","mode":"holiday","by_date":true,
             "palette":"0192f3a0-7a5e-7000-8000-00000000aa01"})",
         "set <b>Mic</b>'s neon colors to <b>holiday colors (Sunset) by date</b>"},
        {R"({"kind":"neon_colors","source":"m1","mode":"single",
             "palette":"0192f3a0-7a5e-7000-8000-00000000aa09"})",
         "set <b>Mic</b>'s neon colors to <b>a single color (deleted palette)</b>"},
        {R"({"kind":"neon_colors","source":"m1","palette":"warm<"})",
         "set <b>Mic</b>'s neon colors to <b>its own colors (warm&lt;)</b>"},
        {R"({"kind":"fade_filter","filter":"f1","key":"opacity","to":0.3333,"duration_ms":1500,
             "easing":{"curve":"sine"}})",
         "fade <b>Cam \u203a Blur</b> opacity to 0.333 over 1.5 s, gentle"},
        {R"({"kind":"fade_filter","filter":"gone","key":"opacity","to":1,"duration_ms":250})",
         "fade <b>(deleted filter)</b> opacity to 1 over 0.25 s"},
        {R"({"kind":"trigger_plugin_action","source":"m1","key":"glow"})",
         "<b>glow</b> on <b>Mic</b>"},
        {R"({"kind":"set_plugin_setting","source":"m1","key":"tint","switch":"toggle"})",
         "turn <b>Tint</b> of <b>Mic</b> on or off"},
        {R"({"kind":"set_plugin_setting","source":"m1","key":"mode","value":{"t":"int","v":2}})",
         "set <b>Mode</b> of <b>Mic</b> to <b>Fast</b>"},
        {R"({"kind":"set_plugin_setting","source":"m1","key":"tint",
             "value":{"t":"color","v":{"r":1,"g":0.5,"b":0}}})",
         "set <b>Tint</b> of <b>Mic</b> to <b>#ff8000</b>"},
        {R"({"kind":"set_plugin_setting","source":"m1","key":"tint","value":{"t":"float","v":0.123456}})",
         "set <b>Tint</b> of <b>Mic</b> to <b>0.1235</b>"},
        {R"({"kind":"set_plugin_setting","source":"m1","key":"tint","value":{"t":"text","v":"a<b"}})",
         "set <b>Tint</b> of <b>Mic</b> to <b>\u201ca&lt;b\u201d</b>"},
        {R"({"kind":"set_plugin_setting","source":"m1","key":"tint","value":{"t":"bool","v":false}})",
         "set <b>Tint</b> of <b>Mic</b> to <b>off</b>"},
    };
    for (const Case& c : cases) {
        const QStringList sentences = stepSentences(n, QJsonArray{object(c.step)});
        ASSERT_EQ(sentences.size(), 1) << c.step;
        EXPECT_EQ(sentences.front(), QString::fromUtf8(c.sentence)) << c.step;
    }
    const struct {
        qint64 ms;
        const char* text;
    } spans[] = {{0, "0 seconds"},      {1000, "1 second"},     {45000, "45 seconds"},
                 {2500, "2.5 seconds"}, {60000, "1 minute"},    {180000, "3 minutes"},
                 {3600000, "1 hour"},   {5400000, "90 minutes"}};
    for (const auto& span : spans) {
        EXPECT_EQ(spanText(span.ms), span.text) << span.ms;
    }
}

TEST(RuleSentence, StepsReadAsTheirSentences) {
    struct Case {
        const char* step;
        const char* sentence;
    };
    const Case cases[] = {
        {R"({"kind":"wait","ms":999})", "wait 999 ms"},
        {R"({"kind":"wait","ms":1000})", "wait 1 s"},
        {R"({"kind":"wait","ms":500,"max_ms":2500})", "wait a random 500 ms to 2.5 s"},
        {R"({"kind":"wait","ms":3000,"max_ms":2000})", "wait 3 s"},
        {R"({"kind":"wait","ms":1200000})", "wait 1.2e+03 s"},
        {R"({"kind":"wait","ms":12345})", "wait 12.3 s"},
        {R"({"kind":"set_volume","source":"m1","gain_db":null})", "set <b>Mic</b> to silent"},
        {R"({"kind":"set_volume","source":"m1","gain_db":-6})", "set <b>Mic</b> to -6.0 dB"},
        {R"({"kind":"set_volume","source":"m1"})", "set <b>Mic</b> to 0.0 dB"},
        {R"({"kind":"set_item_visible","item":"i1","visible":true})", "show <b>Logo</b>"},
        {R"({"kind":"set_item_visible","item":"gone"})", "hide <b>(deleted layer)</b>"},
        {R"({"kind":"switch_scene","scene":"s9"})", "switch to <b>(deleted scene)</b>"},
        {R"({"kind":"set_muted","source":"m1","to":"toggle"})", "mute or unmute <b>Mic</b>"},
        {R"({"kind":"output","output":"record","to":"on"})", "start recording"},
        {R"({"kind":"set_variable","name":"n","value":"a<b"})",
         "set <b>n</b> to <b>\u201ca&lt;b\u201d</b>"},
        {R"({"kind":"wait_until","when":{"kind":"muted","source":"m1"}})",
         "wait until <b>Mic</b> is muted (up to 30 s)"},
        {R"({"kind":"for","ms":2500,"action":{"kind":"toggle_item","item":"i1"}})",
         "show or hide <b>Logo</b> for 2.5 s, then put it back"},
        {R"({"kind":"if","when":{"kind":"any"},"then":[],
             "otherwise":[{"kind":"if","when":{"kind":"all","not":true},"then":[{"kind":"stop"}]}]})",
         "if any condition matches: nothing; otherwise if not all conditions match: stop this rule"},
        {R"({"kind":"neon_sign","source":"m1","op":"power_down"})",
         "power down <b>Mic</b>'s neon sign"},
        {R"({"kind":"clip_wall","source":"w1","op":"highlight","tile_from":"steps.pick.tile"})",
         "highlight the tile <b>pick</b> picked of <b>Wall</b>"},
        {R"({"kind":"clip_wall","source":"w1","op":"swap","tile":2,"show":"s1"})",
         "show <b>Intro</b> in tile 2 of <b>Wall</b>"},
        {R"({"kind":"clip_wall","source":"gone","op":"focus"})",
         "show all of <b>(deleted clip wall)</b>"},
        {R"({"kind":"clip_wall_pick","source":"w1","scene":"s1","partly":true})",
         "pick a random tile of <b>Wall</b> as <b>Intro</b> shows it (partly on screen is enough)"},
        {R"({"kind":"freeze","wall":"w1"})", "freeze what tile 1 of <b>Wall</b> shows to a still"},
        {R"({"kind":"screenshot","of":{"kind":"captures"},"folder":"/home/me/Shots/"})",
         "take a screenshot of the capture(s) showing into <b>Shots</b>"},
        {R"({"kind":"freeze_still","of":{"kind":"captures"},
             "into":{"kind":"layer","scene":"s1","hidden":true}})",
         "freeze what's on air into a still as a new layer in <b>Intro</b>, hidden"},
        {R"({"kind":"move_to_framing","item":"i1","framing":"f1"})",
         "move <b>Logo</b> to <b>Close-up</b>"},
        {R"({"kind":"move_to_framing","item":"i1","framing":"f2"})", "move <b>Logo</b> to <b></b>"},
        {R"({"kind":"move_to_framing","item":"i1","framing":"f9"})",
         "move <b>Logo</b> to <b>(deleted framing)</b>"},
        {R"({"kind":"neon_burst","source":"m1","parts":3,"duration_ms":1500})",
         "light up 3 part(s) of <b>Mic</b>'s neon sign for 1.5 s"},
        {R"({"kind":"neon_burst","source":"m1","parts":1,"color":"#ff0","duration_ms":250})",
         "light up 1 part(s) of <b>Mic</b>'s neon sign in <b>#ff0</b> for 0.25 s"},
        {R"({"kind":"teleport"})", "an unsupported step"},
    };
    for (const Case& c : cases) {
        const QStringList sentences = stepSentences(names(), QJsonArray{object(c.step)});
        ASSERT_EQ(sentences.size(), 1) << c.step;
        EXPECT_EQ(sentences.front(), QString::fromUtf8(c.sentence)) << c.step;
    }
}

TEST(RuleSentence, TriggersConditionsAndTailsMakeTheWholeSentence) {
    struct Case {
        const char* rule;
        const char* sentence;
    };
    const Case cases[] = {
        {R"({"trigger":{"kind":"detect","detector":"d1","start":"all","stop":"not_all"},
             "steps":[{"kind":"stop"}]})",
         "While <b>D</b> is seen on all 3 sources (until one stops): stop this rule; put it all "
         "back after"},
        {R"({"trigger":{"kind":"detect","detector":"d1"},"put_back":true,"steps":[]})",
         "While <b>D</b> is seen on any of 3 sources (until none do): ; put it all back after"},
        {R"({"trigger":{"kind":"detect","detector":"d2"},"put_back":false,"steps":[{"kind":"stop"}]})",
         "While <b>One</b> is seen: stop this rule"},
        {R"({"trigger":{"kind":"detect","detector":"d7"},"put_back":false,"steps":[]})",
         "While <b>(deleted detector)</b> is seen: "},
        {R"({"trigger":{"kind":"source_stopped","source":"m1"},"steps":[{"kind":"stop"}]})",
         "When <b>Mic</b> stops sending pictures for 3 s: stop this rule; put it all back when its "
         "pictures return"},
        {R"({"trigger":{"kind":"scene_on_air","scene":"s1","while_on_air":true},
             "only_if":{"kind":"output_active","output":"stream","not":true},
             "steps":[{"kind":"wait","ms":1000},{"kind":"stop"}]})",
         "When <b>Intro</b> goes on air (stopping if it goes off air), only if not live: wait 1 s, "
         "then stop this rule"},
        {R"({"trigger":{"kind":"manual"},"hotkey":"Ctrl+<","steps":[]})",
         "When I press <b>Ctrl+&lt;</b>: "},
        {R"({"trigger":{"kind":"chat","event":"redemption","reward":"Hug","minimum":0},"steps":[]})",
         "When a channel point redemption arrives for <b>Hug</b>: "},
        {R"({"trigger":{"kind":"chat","event":"support","minimum":100},"steps":[]})",
         "When cheer or support arrives of at least 100: "},
        {R"({"trigger":{"kind":"chat","event":"hype"},"steps":[]})", "When hype arrives: "},
        {R"({"trigger":{"kind":"output_state","destination":"p1","event":"odd"},"steps":[]})",
         "When <b>My &lt;channel&gt;</b> : "},
        {R"({"trigger":{"kind":"output_health","destination":"orbisk","metric":"bitrate_below",
             "threshold":2500,"duration_ms":1500},"steps":[]})",
         "When <b>Orbisk</b> sends below 2500 bits per second for 1.5 s: "},
        {R"({"trigger":{"kind":"app_in_front","program":" ","title":"Boss"},"put_back":false,"steps":[]})",
         "While a game is in front (its title having <b>Boss</b>): "},
        {R"({"trigger":{"kind":"warp"},"only_if":7,"steps":[]})",
         "Unsupported trigger, only if an unsupported condition: "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ruleSentence(names(), object(c.rule)), QString::fromUtf8(c.sentence)) << c.rule;
    }
}

TEST(RuleSentence, ConditionsReadTheirNegations) {
    struct Case {
        const char* condition;
        const char* sentence;
    };
    const Case cases[] = {
        {R"({"kind":"compare","not":true,"operator":"odd","left":{"kind":"reference","name":"a"},
             "right":{"kind":"reference","name":"b"}})",
         "not (<b>a</b>  <b>b</b>)"},
        {R"({"kind":"source_text","source":"m1","matches":"starts_with","value":"Go","typing":true})",
         "the text of <b>Mic</b> starts with <b>\u201cGo\u201d</b>, still being typed"},
        {R"({"kind":"source_text","source":"m1","value":"Go","typing":"yes"})",
         "the text of <b>Mic</b> is <b>\u201cGo\u201d</b>"},
        {R"({"kind":"text","text":"A<B&C","matches":"not_empty","not":true})",
         "<b>A&lt;B&amp;C</b> is empty"},
        {R"({"kind":"not","condition":{"kind":"scene_on_air","scene":"s1"}})",
         "not (<b>Intro</b> is on air)"},
        {R"({"kind":"media_progress","source":"m1","point":"seconds_left","seconds":5,"not":true})",
         "<b>Mic</b> has more than 5 s left"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(conditionSentence(names(), object(c.condition)), QString::fromUtf8(c.sentence))
            << c.condition;
    }
}

TEST(RunCaption, TheLatestRunOfEachRuleGivesItsCaption) {
    const qint64 now = 1'800'000'000'000;
    struct Case {
        const char* record;
        const char* caption;
    };
    const std::string started = std::to_string(now - 2000);
    const std::string ended = std::to_string(now - 30'000);
    const std::string hour = std::to_string(now - 61 * 60'000);
    const std::string records[] = {
        "{}",
        R"({"outcome":"running","because":"Run button","started_ms":)" + started +
            R"(,"finished_ms":null})",
        R"({"outcome":"done","because":"Run button","started_ms":0,"finished_ms":)" + ended + "}",
        R"({"outcome":"done","because":"X went on air","started_ms":)" + started +
            R"(,"finished_ms":null})",
        R"({"outcome":"failed","message":"no such layer","finished_ms":)" +
            std::to_string(now - 150'000) + "}",
        R"({"outcome":"canceled","finished_ms":)" + std::to_string(now + 9000) + "}",
        R"({"outcome":"skipped","message":"busy","finished_ms":)" + ended + "}",
        R"({"outcome":"odd","finished_ms":)" + ended + "}",
    };
    const char* captions[] = {
        "Hasn't run yet",
        "Running\u2026 (Run button)",
        "Ran 30 s ago \u00b7 Run button",
        "Ran just now \u00b7 X went on air",
        "Didn't finish 2 min ago: no such layer",
        "Restarted by a newer trigger just now",
        "Skipped 30 s ago: busy",
        "",
    };
    for (size_t i = 0; i < std::size(records); ++i) {
        EXPECT_EQ(runCaption(object(records[i].c_str()), now), QString::fromUtf8(captions[i]))
            << records[i];
    }
    const qint64 atHour = now - 61 * 60'000;
    EXPECT_EQ(runCaption(object((R"({"outcome":"done","because":"B","finished_ms":)" + hour + "}")
                                    .c_str()),
                         now),
              "Ran " + QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(atHour).time(),
                                             QStringLiteral("h:mm AP")) +
                  " \u00b7 B")
        << "an hour on: the clock time of its end";
}

TEST(RunCaption, TheNewestRecordOfARuleIsItsLatest) {
    const QJsonArray runs = QJsonDocument::fromJson(
                                R"([{"rule":"a","run":"3"},{"rule":"b","run":"2"},{"rule":"a","run":"1"}])")
                                .array();
    const QHash<QString, QJsonObject> latest = latestRuns(runs);
    EXPECT_EQ(latest.value("a").value("run").toString(), "3");
    EXPECT_EQ(latest.value("b").value("run").toString(), "2");
    EXPECT_FALSE(latest.contains("c"));
}

}  // namespace
}  // namespace tandra
