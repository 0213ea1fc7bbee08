// A display, window or game capture's rows as tables over lists standing in for the core's
// displays and windows: the chosen target, a gone target kept, the imported settings read for
// missing values, and the batch each chosen target sends.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "inspector/capture_form.h"
#include "inspector/source_form.h"
#include "inspector/typed_values.h"

namespace tandra {
namespace {

QJsonObject capture(const QString& type, const QJsonObject& values) {
    return {
        {"id", "s1"}, {"type_id", "tandra." + type}, {"props", QJsonObject{{"values", values}}}};
}

QJsonObject imported(const QJsonObject& settings) {
    return {{"t", "opaque"}, {"v", settings}};
}

// The choices as "text=data" with the shown one marked by "*".
QString choicesText(const FormField& row) {
    QStringList entries;
    for (const FormChoice& choice : row.choices) {
        entries << QStringLiteral("%1%2=%3").arg(choice.data == row.shown ? "*" : "", choice.label,
                                                 choice.data.toString());
    }
    return entries.join(" | ");
}

const QJsonArray displays{
    QJsonObject{{"id", "d1"}, {"name", "Left"}, {"width", 1920}, {"height", 1080}},
    QJsonObject{
        {"id", "d2"}, {"name", "Main"}, {"width", 2560}, {"height", 1440}, {"primary", true}},
};

const QJsonArray windows{
    QJsonObject{{"title", "Notes"}, {"exe", "notes"}, {"window", "Notes:notes:notes"}},
    QJsonObject{{"title", "Game"},
                {"exe", "game"},
                {"window", "Game:game:game"},
                {"label", "The Game"},
                {"matched", true}},
};

TEST(CaptureForm, TargetsChosenKeptOrAskedFor) {
    struct Case {
        const char* name;
        QJsonObject source;
        QJsonArray targets;
        QString choices;
    };
    const Case cases[] = {
        {"a display capture without a display picks the primary one",
         capture("display_capture", {}), displays,
         "Left  ·  1920 × 1080=d1 | *Main  ·  2560 × 1440=d2"},
        {"without a primary display the first one", capture("display_capture", {}),
         QJsonArray{displays[0]}, "*Left  ·  1920 × 1080=d1"},
        {"the stored display", capture("display_capture", {{"display", typedText("d1")}}), displays,
         "*Left  ·  1920 × 1080=d1 | Main  ·  2560 × 1440=d2"},
        {"an imported display id",
         capture("display_capture", {{"obs_settings", imported({{"monitor_id", "d1"}})}}), displays,
         "*Left  ·  1920 × 1080=d1 | Main  ·  2560 × 1440=d2"},
        {"a display that is gone stays chosen",
         capture("display_capture", {{"display", typedText("d9")}}), displays,
         "Left  ·  1920 × 1080=d1 | Main  ·  2560 × 1440=d2 | *d9 (not connected)=d9"},
        {"no displays at all", capture("display_capture", {}), {}, "*No displays found="},
        {"the matched window stands for the stored one",
         capture("window_capture", {{"window", typedText("Game:old:game")}}), windows,
         "Notes  ·  notes=Notes:notes:notes | *The Game=Game:old:game"},
        {"a window that is gone keeps its title, its escapes undone",
         capture("window_capture", {{"window", typedText("Draft#3A one #22 2:code:code")}}),
         QJsonArray{windows[0]},
         "Notes  ·  notes=Notes:notes:notes | *Draft: one # 2 (not open)=Draft#3A one #22 "
         "2:code:code"},
        {"no window stored", capture("window_capture", {}), QJsonArray{windows[0]},
         "Notes  ·  notes=Notes:notes:notes | *Choose a window…="},
        {"a game capture without a window follows the game in front",
         capture("game_capture", {{"capture_mode", typedEnum("any_fullscreen")}}),
         QJsonArray{windows[0]},
         "*Whichever game is in front=@front | Notes  ·  notes=Notes:notes:notes"},
        {"a game capture of a window that is gone",
         capture("game_capture",
                 {{"capture_mode", typedEnum("window")}, {"window", typedText("Quest:q:q")}}),
         QJsonArray{windows[0]},
         "Whichever game is in front=@front | Notes  ·  notes=Notes:notes:notes | *Quest (not "
         "open)=Quest:q:q"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choicesText(captureTargetRow(c.source, c.targets)), c.choices) << c.name;
    }
}

TEST(CaptureForm, RowsWithStoredImportedOrDefaultValues) {
    const auto rows = [](const QJsonObject& source) {
        QStringList lines;
        for (const FormField& field : captureForm(source, {})) {
            lines << QStringLiteral("%1|%2|%3")
                         .arg(field.key, field.label,
                              QString::fromUtf8(QJsonDocument(QJsonArray{field.shown})
                                                    .toJson(QJsonDocument::Compact)));
        }
        return lines.join('\n');
    };
    EXPECT_EQ(rows(capture("display_capture", {})),
              "display|Display|[\"\"]\ncursor|Show the pointer|[true]\n"
              "keep_running_hidden|Keep running when hidden|[false]");
    EXPECT_EQ(
        rows(capture("window_capture", {})),
        "window|Window|[\"\"]\npriority|Find it by|[0]\nclient_area|Hide the title bar|[true]\n"
        "cursor|Show the pointer|[true]\nkeep_running_hidden|Keep running when hidden|[false]\n"
        "capture_sound|Capture the window's sound|[false]");
    EXPECT_EQ(rows(capture("game_capture", {{"client_area", typedBool(false)},
                                            {"cursor", typedBool(false)},
                                            {"keep_running_hidden", typedBool(true)}})),
              "window|Window|[\"@front\"]\npriority|Find it by|[2]\n"
              "client_area|Hide the title bar|[false]\ncursor|Show the pointer|[false]\n"
              "keep_running_hidden|Keep running when hidden|[true]\n"
              "capture_sound|Capture the game's sound|[false]");
    // Imported sources: the pointer under the name their kind used, the match and title bar.
    EXPECT_EQ(
        rows(capture("display_capture",
                     {{"obs_id", typedText("monitor_capture")},
                      {"obs_settings", imported({{"capture_cursor", false}, {"cursor", true}})}})),
        "display|Display|[\"\"]\ncursor|Show the pointer|[false]\n"
        "keep_running_hidden|Keep running when hidden|[false]");
    EXPECT_EQ(
        rows(capture(
            "window_capture",
            {{"obs_id", typedText("xcomposite_input")},
             {"obs_settings",
              imported({{"show_cursor", false}, {"priority", 1}, {"client_area", false}})}})),
        "window|Window|[\"\"]\npriority|Find it by|[1]\nclient_area|Hide the title bar|[false]\n"
        "cursor|Show the pointer|[false]\nkeep_running_hidden|Keep running when hidden|[false]\n"
        "capture_sound|Capture the window's sound|[false]");
    EXPECT_EQ(capturePriority(capture("window_capture", {{"obs_id", typedText("game_capture")}})),
              2);
}

TEST(CaptureForm, TheOwnSoundSwitchFollowsTheSourcesAudio) {
    struct Case {
        const char* name;
        QJsonObject source;
        QString label;
        bool on;
        QString tooltip;
    };
    QJsonObject heardWindow = capture("window_capture", {});
    heardWindow.insert("audio", QJsonObject{{"volume", 1.0}});
    QJsonObject heardGame = capture("game_capture", {});
    heardGame.insert("audio", QJsonObject{});
    QJsonObject nullAudio = capture("window_capture", {});
    nullAudio.insert("audio", QJsonValue::Null);
    const QString windowTip =
        "The sound of the app this window belongs to, on a mixer channel of its own";
    const QString gameTip =
        "The game's own sound on a mixer channel of its own, following the game this capture "
        "shows";
    const Case cases[] = {
        {"a window without sound", capture("window_capture", {}), "Capture the window's sound",
         false, windowTip},
        {"a window with its sound on the mixer", heardWindow, "Capture the window's sound", true,
         windowTip},
        {"an empty audio object still counts", heardGame, "Capture the game's sound", true,
         gameTip},
        {"a null audio member is no sound", nullAudio, "Capture the window's sound", false,
         windowTip},
    };
    for (const Case& c : cases) {
        const FormField row = captureSoundRow(c.source);
        EXPECT_EQ(row.key, "capture_sound") << c.name;
        EXPECT_EQ(row.kind, FormField::Kind::Toggle) << c.name;
        EXPECT_EQ(row.label, c.label) << c.name;
        EXPECT_EQ(row.undoLabel, c.label) << c.name;
        EXPECT_EQ(row.shown, QJsonValue(c.on)) << c.name;
        EXPECT_EQ(row.tooltip, c.tooltip) << c.name;
    }
    for (const FormField& field : captureForm(capture("display_capture", {}), {})) {
        EXPECT_NE(field.key, "capture_sound") << "a display has no sound of its own";
    }
    EXPECT_EQ(captureSoundNote(),
              "Desktop audio may already include it: mute one of them in the mixer so it isn't "
              "heard twice.");
}

TEST(CaptureForm, EachChosenTargetSendsItsBatch) {
    const auto set = [](const QString& key, const QJsonValue& value) {
        return QJsonObject{{"cmd", "set_property"}, {"node", "s1"}, {"key", key}, {"value", value}};
    };
    struct Case {
        QString kind;
        QJsonObject values;
        QString data;
        QJsonArray commands;
        QString label;
    };
    const Case cases[] = {
        {"display", {}, "d2", {set("display", typedText("d2"))}, "Display"},
        {"display", {}, "", {set("display", typedText(""))}, "Display"},
        {"window", {}, "W:w:w", {set("window", typedText("W:w:w"))}, "Window"},
        {"game",
         {},
         "@front",
         {set("capture_mode", typedEnum("any_fullscreen")), set("window", typedText(""))},
         "Capture whichever game is in front"},
        {"game",
         {},
         "G:g:g",
         {set("capture_mode", typedEnum("window")), set("window", typedText("G:g:g"))},
         "Window"},
        {"window",
         {{"pick", QJsonObject{{"t", "int"}, {"v", 3}}}},
         "@choose",
         {set("pick", QJsonObject{{"t", "int"}, {"v", 4}})},
         "Choose again"},
    };
    for (const Case& c : cases) {
        const SourceEdit edit = captureTargetEdit("s1", c.kind, c.values, c.data);
        EXPECT_EQ(edit.commands, c.commands) << c.data.toStdString();
        EXPECT_EQ(edit.label, c.label) << c.data.toStdString();
        EXPECT_EQ(edit.coalesce, "") << c.data.toStdString();
    }
    // The form's own row sends the same batch.
    const QJsonObject game = capture("game_capture", {});
    const FormField row = captureTargetRow(game, {});
    EXPECT_EQ(sourceEdit("s1", recordValues(game), row, "@front").label,
              "Capture whichever game is in front");
}

}  // namespace
}  // namespace tandra
