// A step row read back as the step the rule stores: times as whole milliseconds, values left out
// where they mean the usual, kept parts of a loaded step written back, named picks as labels.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonDocument>

#include "automation/model/step_readout.h"

namespace tandra {
namespace {

QJsonObject object(const char* json) { return QJsonDocument::fromJson(json).object(); }

std::string text(const QJsonObject& step) {
    return QJsonDocument(step).toJson(QJsonDocument::Compact).toStdString();
}

StepRowValues row(const char* kind, QVariantHash fields, QVariantHash kept = {}) {
    return StepRowValues{kind, std::move(fields), std::move(kept)};
}

TEST(StepReadout, RowsGiveTheirSteps) {
    struct Case {
        StepRowValues row;
        const char* step;
    };
    const Case cases[] = {
        {row("wait", {{"secs", 2.0}, {"waitMax", 0.0}}), R"({"kind":"wait","ms":2000})"},
        {row("wait", {{"secs", 2.0}, {"waitMax", 2.0}}), R"({"kind":"wait","ms":2000})"},
        {row("wait", {{"secs", 2.0}, {"waitMax", 5.0}}), R"({"kind":"wait","ms":2000,"max_ms":5000})"},
        {row("wait", {{"secs", 0.001}, {"waitMax", 0.0}}), R"({"kind":"wait","ms":1})"},
        {row("wait", {{"secs", 2.5}, {"waitMax", 0.0}}), R"({"kind":"wait","ms":2500})"},
        {row("set_volume", {{"audio", "mic"}, {"db", -100.0}}),
         R"({"kind":"set_volume","source":"mic","gain_db":null})"},
        {row("set_volume", {{"audio", "mic"}, {"db", -99.9}}),
         R"({"kind":"set_volume","source":"mic","gain_db":-99.9})"},
        {row("set_text", {{"textLayer", "t"}, {"words", " hi "}, {"secs", 0.0}}),
         R"({"kind":"set_text","source":"t","text":" hi "})"},
        {row("fade_filter", {{"filter", "f"}, {"setting", "opacity"}, {"target", 0.5}, {"secs", 1.0},
                             {"easing", R"({"curve":"cubic","mode":"in_out"})"}}),
         R"({"kind":"fade_filter","filter":"f","key":"opacity","to":0.5,"duration_ms":1000})"},
        {row("fade_filter", {{"filter", "f"}, {"setting", "gamma"}, {"target", 1.0}, {"secs", 0.0},
                             {"easing", R"({"curve":"cubic","mode":"in"})"}}),
         R"({"kind":"fade_filter","filter":"f","key":"gamma","to":1,"duration_ms":0,
             "easing":{"curve":"cubic","mode":"in"}})"},
        {row("show", {{"layer", "l"}}), R"({"kind":"set_item_visible","item":"l","visible":true})"},
        {row("hide_for", {{"layer", "l"}, {"secs", 3.0}}),
         R"({"kind":"for","ms":3000,"action":{"kind":"set_item_visible","item":"l","visible":false}})"},
        {row("show_in_mirror", {{"shown", ""}, {"mirror", "m"}}),
         R"({"kind":"show_in_mirror","mirror":"m","source":null})"},
        {row("switch_scene", {{"scene", "s"}, {"with", "not json"}}),
         R"({"kind":"switch_scene","scene":"s","transition":{}})"},
        {row("switch_scene", {{"scene", "s"}, {"with", ""}}), R"({"kind":"switch_scene","scene":"s"})"},
        {row("timer_add", {{"timer", "t"}, {"timerAmount", 5.0}, {"timerUnit", "60000"},
                           {"perAmount", true}}),
         R"({"kind":"timer","source":"t","op":"add","ms":300000,"per_amount":true})"},
        {row("timer_start", {{"timer", "t"}}), R"({"kind":"timer","source":"t","op":"start"})"},
        {row("wall_build_out", {{"wall", "w"}, {"wallTileFrom", "@view"}, {"wallTile", 4},
                                {"secs", 0.25}}),
         R"({"kind":"clip_wall","source":"w","op":"build_out","delay_ms":250})"},
        {row("wall_build_out", {{"wall", "w"}, {"wallTileFrom", ""}, {"wallTile", 4}, {"secs", 0.0}}),
         R"({"kind":"clip_wall","source":"w","op":"build_out","tile":4,"delay_ms":0})"},
        {row("wall_swap", {{"wall", "w"}, {"wallTileFrom", "steps.pick.tile"}, {"wallTile", 3},
                           {"wallShow", "cam"}}),
         R"({"kind":"clip_wall","source":"w","op":"swap","tile_from":"steps.pick.tile","tile":3,
             "show":"cam"})"},
        {row("wall_highlight", {{"wall", "w"}, {"wallTileFrom", "steps.pick.tile"}, {"wallTile", 3}}),
         R"({"kind":"clip_wall","source":"w","op":"highlight","tile_from":"steps.pick.tile"})"},
        {row("wall_unfocus", {{"wall", "w"}}), R"({"kind":"clip_wall","source":"w","op":"focus"})"},
        {row("wall_reshuffle", {{"wall", "w"}}),
         R"({"kind":"clip_wall","source":"w","op":"reshuffle"})"},
        {row("freeze_toggle", {{"freezeTarget", "tile"}, {"wall", "w"}, {"wallTileFrom", ""},
                               {"wallTile", 2}}),
         R"({"kind":"freeze","to":"toggle","wall":"w","tile":2})"},
        {row("freeze_on", {{"freezeTarget", "cam"}}), R"({"kind":"freeze","to":"on","node":"cam"})"},
        {row("neon_burst", {{"neonSign", "n"}, {"neonParts", 3}, {"neonColor", "red"},
                            {"neonSecs", 1.5}}),
         R"({"kind":"neon_burst","source":"n","parts":3,"duration_ms":1500})"},
        {row("neon_colors", {{"neonSign", "n"}, {"neonMode", "single"}, {"neonPalette", "p"}}),
         R"({"kind":"neon_colors","source":"n","mode":"single"})"},
        {row("screenshot", {{"shot", "captures"}, {"where", "pick"}, {"pattern", " "},
                            {"stepLabel", ""}}),
         R"({"kind":"screenshot","of":{"kind":"captures"}})"},
        {row("screenshot", {{"shot", "captures:s1"}, {"where", "/tmp"}, {"pattern", "a"},
                            {"stepLabel", "  "}},
             {{"tandra.shotKeep", QJsonObject{{"format", "png"}}}}),
         R"({"kind":"screenshot","of":{"kind":"captures","scene":"s1"},"folder":"/tmp",
             "name":{"kind":"pattern","pattern":"a"},"format":"png"})"},
        {row("freeze_still", {{"stillShot", "captures"}, {"stillInto", "new:"}, {"stillSave", ""},
                              {"stepLabel", ""}}),
         R"({"kind":"freeze_still","of":{"kind":"program"},"into":{"kind":"new_layer"}})"},
        {row("wall_pick", {{"wall", "w"}, {"wallPickScene", ""}, {"wallWhole", false},
                           {"wallCenter", false}, {"stepLabel", " pick "}},
             {{"tandra.pickKeep", QJsonObject{{"margin", 0.1}}}}),
         R"({"kind":"label","name":"pick","action":{"kind":"clip_wall_pick","source":"w",
             "margin":0.1,"partly":true}})"},
        {row("else_if", {{"condition", QJsonObject{{"kind", "live"}}}}),
         R"({"kind":"_else_if","when":{"kind":"live"}})"},
        {row("end_loop", {}), R"({"kind":"_end_loop"})"},
        {row("stop", {}), R"({"kind":"stop"})"},
        {row("raw", {}, {{"tandra.raw", QJsonObject{{"kind", "foo"}, {"x", 1}}}}),
         R"({"kind":"foo","x":1})"},
        {row("no_such_kind", {{"layer", "l"}}), "{}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(stepJson(c.row)), text(object(c.step))) << c.row.kind.toStdString();
    }
}

TEST(StepReadout, SecondsRoundToWholeMillisecondsAwayFromZero) {
    const std::pair<double, qint32> cases[] = {{0.001, 1}, {0.0005, 1}, {-0.0005, -1},
                                               {2.5, 2500}, {1.2345, 1235}, {0.0, 0}};
    for (const auto& [seconds, ms] : cases) {
        EXPECT_EQ(msFromSeconds(seconds), ms) << seconds;
    }
}

TEST(StepReadout, APluginSettingKeepsItsLoadedValueOnlyForItsOwnKey) {
    const QVariantHash kept{{"tandra.pluginKey", "volume"},
                            {"tandra.pluginValue",
                             object(R"({"kind":"set_plugin_setting","value":{"t":"int","v":4}})")}};
    EXPECT_EQ(text(stepJson(row("set_plugin_setting",
                                {{"pluginSource", "p"}, {"pluginSetting", "volume"},
                                 {"pluginValue", QJsonObject{}}},
                                kept))),
              text(object(R"({"kind":"set_plugin_setting","source":"p","key":"volume",
                              "value":{"t":"int","v":4}})")));
    EXPECT_EQ(text(stepJson(row("set_plugin_setting",
                                {{"pluginSource", "p"}, {"pluginSetting", "mode"},
                                 {"pluginValue", QJsonObject{}}},
                                kept))),
              text(object(R"({"kind":"set_plugin_setting","source":"p","key":"mode"})")));
    EXPECT_EQ(text(stepJson(row("set_plugin_setting",
                                {{"pluginSource", "p"}, {"pluginSetting", "volume"},
                                 {"pluginValue", QJsonObject{{"switch", "on"}}}},
                                kept))),
              text(object(R"({"kind":"set_plugin_setting","source":"p","key":"volume",
                              "switch":"on"})")));
}

TEST(StepReadout, RowKindsListTheFieldsTheyShow) {
    EXPECT_EQ(stepFields("wall_set_folder"), (QStringList{"wall", "wallFolder"}));
    EXPECT_EQ(stepFields("wall_dim_on"), (QStringList{"wall"}));
    EXPECT_EQ(stepFields("timer_pause"), (QStringList{"timer"}));
    EXPECT_EQ(stepFields("show_in_mirror"), (QStringList{"shown", "in", "mirror"}));
    EXPECT_TRUE(stepFields("end_if").isEmpty());
    EXPECT_TRUE(stepFields("raw").isEmpty());
}

}  // namespace
}  // namespace tandra
