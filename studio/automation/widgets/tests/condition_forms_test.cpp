// The leaf forms of the condition editor: their defaults, the lists they offer, the JSON they write
// and when they are not valid.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTimeEdit>

#include "automation/widgets/tests/json_text.h"
#include "automation/widgets/condition_editor.h"

namespace tandra {
namespace {

using testing_support::jsonObject;
using testing_support::jsonText;

const char* collectionText = R"({
  "scenes":[{"id":"s1","name":"Intro","layouts":{
      "main":{"items":[{"id":"i1","label":"","content":{"kind":"source","source":"cam"}},
                       {"id":"i2","label":"","content":{"kind":"scene","scene":"s2"}},
                       {"id":"i3","label":"","content":{"kind":"source","source":"nobody"}},
                       {"id":"d1","content":{"kind":"divider"}}]},
      "vertical":{"items":[{"id":"i1","label":"","content":{"kind":"source","source":"cam"}}]}}},
    {"id":"s2","name":"Outro","layouts":{}}],
  "sources":[{"id":"cam","name":"Camera","type_id":"tandra.camera","filters":[{"id":"f1","name":"Blur"}]},
    {"id":"mic","name":"Mic","type_id":"tandra.audio_input","audio":{}},
    {"id":"clip","name":"Clip","type_id":"tandra.media"},
    {"id":"words","name":"Words","type_id":"tandra.text"}]})";

// The editor over the collection, its kind chosen afresh (so the form starts from its defaults).
std::unique_ptr<AutomationConditionEditor> fresh(const char* key) {
    auto editor = std::make_unique<AutomationConditionEditor>(jsonObject(collectionText),
                                                              QJsonObject{});
    QComboBox* kinds = editor->findChild<QComboBox*>();
    kinds->setCurrentIndex(kinds->findData(key));
    return editor;
}

TEST(ConditionForms, NewConditionsWriteTheirDefaults) {
    const std::pair<const char*, const char*> cases[] = {
        {"time_window", R"({"kind":"time_window","days":[0,1,2,3,4,5,6],"start_minute":0,"end_minute":0})"},
        {"media_progress/seconds_left",
         R"({"kind":"media_progress","source":"clip","point":"seconds_left","seconds":1.5})"},
        {"media_progress/percent",
         R"({"kind":"media_progress","source":"clip","point":"percent","percent":80})"},
        {"media_progress/finished", R"({"kind":"media_progress","source":"clip","point":"finished"})"},
        {"output_active", R"({"kind":"output_active","output":"stream"})"},
        {"scene_on_air", R"({"kind":"scene_on_air","scene":"s1"})"},
        {"audio_level", R"({"kind":"audio_level","source":"mic","operator":"equals","db":-50})"},
        {"source_text", R"({"kind":"source_text","matches":"is","value":"","source":"words"})"},
        {"text", R"({"kind":"text","matches":"is","value":"","text":""})"},
        {"compare", R"({"kind":"compare","left":{"kind":"literal","value":{"type":"number","value":0}},
                        "operator":"equals","right":{"kind":"literal","value":{"type":"number","value":0}}})"},
    };
    for (const auto& [key, written] : cases) {
        auto editor = fresh(key);
        EXPECT_EQ(jsonText(editor->condition()), jsonText(jsonObject(written))) << key;
        EXPECT_TRUE(editor->isValid()) << key;
    }
    EXPECT_EQ(fresh("media_progress/finished")->findChildren<QDoubleSpinBox*>().size(), 0);
}

TEST(ConditionForms, AStoredTimeWindowShowsItsDaysAndTimes) {
    AutomationConditionEditor editor(
        {}, jsonObject(R"({"kind":"time_window","days":[5,6],"start_minute":1290,"end_minute":1500})"));
    QStringList ticked;
    for (QCheckBox* box : editor.findChildren<QCheckBox*>()) {
        if (box->isChecked() && box->text() != "Not") ticked.append(box->text());
    }
    EXPECT_EQ(ticked, (QStringList{"Sat", "Sun"}));
    const QList<QTimeEdit*> times = editor.findChildren<QTimeEdit*>();
    ASSERT_EQ(times.size(), 2);
    EXPECT_EQ(times.at(0)->text(), "21:30");
    EXPECT_EQ(times.at(1)->text(), "01:00");  // past midnight wraps
}

TEST(ConditionForms, WordsWrittenWhileTheirFieldIsOff) {
    AutomationConditionEditor editor(
        {}, jsonObject(R"({"kind":"text","matches":"empty","value":"kept","text":"hi"})"));
    QLineEdit* with = nullptr;
    QLineEdit* words = nullptr;
    for (QLineEdit* edit : editor.findChildren<QLineEdit*>()) {
        if (edit->text() == "kept") with = edit;
        if (edit->text() == "hi") words = edit;
    }
    ASSERT_NE(with, nullptr);
    ASSERT_NE(words, nullptr);
    EXPECT_FALSE(with->isEnabled());
    words->setText("hello");
    EXPECT_EQ(jsonText(editor.condition()),
              jsonText(jsonObject(R"({"kind":"text","matches":"empty","value":"kept","text":"hello"})")));

    AutomationConditionEditor typing(
        jsonObject(collectionText),
        jsonObject(R"({"kind":"source_text","matches":"is","value":"a","source":"words","typing":true})"));
    QComboBox* state = typing.findChildren<QComboBox*>().last();
    EXPECT_EQ(state->currentText(), "Still typing");
    state->setCurrentIndex(0);
    EXPECT_FALSE(typing.condition().contains("typing"));
}

TEST(ConditionForms, ListsReadTheCollection) {
    EXPECT_EQ(conditionLayerChoices(jsonObject(collectionText)),
              (QList<std::pair<QString, QString>>{{"Intro \u203a Camera", "i1"},
                                                  {"Intro \u203a Outro", "i2"},
                                                  {"Intro \u203a i3", "i3"}}));
    auto filter = fresh("filter_enabled");
    EXPECT_EQ(filter->findChildren<QComboBox*>().last()->currentText(), "Camera \u203a Blur");
}

TEST(ConditionForms, GoneTargetsStayAndEmptyListsAreNotValid) {
    AutomationConditionEditor gone(jsonObject(collectionText),
                                   jsonObject(R"({"kind":"scene_on_air","scene":"s9"})"));
    EXPECT_EQ(gone.findChildren<QComboBox*>().last()->currentText(), "Unavailable (s9)");
    EXPECT_TRUE(gone.isValid());
    gone.findChild<QCheckBox*>()->setChecked(true);
    EXPECT_EQ(jsonText(gone.condition()),
              jsonText(jsonObject(R"({"kind":"scene_on_air","scene":"s9","not":true})")));

    for (const char* key : {"scene_on_air", "layer_visible", "muted", "media_progress/percent",
                            "source_text"}) {
        AutomationConditionEditor empty({}, {});
        QComboBox* kinds = empty.findChild<QComboBox*>();
        kinds->setCurrentIndex(kinds->findData(key));
        EXPECT_FALSE(empty.isValid()) << key;
    }
}

}  // namespace
}  // namespace tandra
