// The trigger options form: stored triggers read into rows and written back, the rows of each
// kind, the apps and watched sources it offers, and when the options are complete.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "automation/widgets/tests/json_text.h"
#include "automation/widgets/trigger_options.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

using testing_support::jsonObject;
using testing_support::jsonText;

QComboBox* comboOf(AutomationTriggerOptions& options, const QString& label, int nth = 0) {
    auto* form = qobject_cast<QFormLayout*>(options.layout());
    for (int row = 0; row < form->rowCount(); ++row) {
        auto* name = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)
                                               ? form->itemAt(row, QFormLayout::LabelRole)->widget()
                                               : nullptr);
        if (name && name->text() == label && nth-- == 0) {
            return qobject_cast<QComboBox*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
        }
    }
    return nullptr;
}

template <typename Field>
Field* fieldOf(AutomationTriggerOptions& options, const QString& label) {
    auto* form = qobject_cast<QFormLayout*>(options.layout());
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem* name = form->itemAt(row, QFormLayout::LabelRole);
        if (name && qobject_cast<QLabel*>(name->widget())->text() == label) {
            return qobject_cast<Field*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
        }
    }
    return nullptr;
}

TEST(TriggerOptions, StoredTriggersComeBackAsTheyWere) {
    struct Case {
        const char* stored;
        const char* written;
    };
    const Case cases[] = {
        {R"({"kind":"chat","event":"hype_train","platform":"kick","role":"vip","matches":"contains",
             "text":"","minimum":0,"cooldown_ms":2500,"user_cooldown_ms":0,"allow_own":true})",
         R"({"kind":"chat","event":"hype_train","platform":"kick","role":"vip","matches":"contains",
             "text":"","minimum":0,"cooldown_ms":2500,"user_cooldown_ms":0,"allow_own":true})"},
        {R"({"kind":"chat","event":"follow","text":"x","minimum":5,"unit":"bits","reward":"r","cooldown_ms":12345})",
         R"({"kind":"chat","event":"follow","role":"anyone","matches":"contains","text":"x",
             "minimum":0,"cooldown_ms":12300,"user_cooldown_ms":0,"allow_own":false})"},
        {R"({"kind":"output_state","event":"failed","destination":"d1"})",
         R"({"kind":"output_state","destination":"d1","event":"failed"})"},
        {R"({"kind":"audio_level","source":"mic","threshold_db":-30})",
         R"({"kind":"audio_level","source":"mic","direction":"below","threshold_db":-30,
             "duration_ms":30000,"hysteresis_db":3,"back_to_normal":false})"},
        {R"({"kind":"app_in_front","any_app":true,"title":" Client "})",
         R"({"kind":"app_in_front","any_app":true,"title":"Client","start_ms":1500,"stop_ms":5000})"},
        {R"({"kind":"app_left_front","program":"Game.EXE"})",
         R"({"kind":"app_left_front","program":"Game.EXE","start_ms":1500,"stop_ms":5000})"},
        {R"({"kind":"manual"})", R"({"kind":"manual"})"},
    };
    const QJsonArray sources = QJsonDocument::fromJson(
        R"([{"id":"mic","name":"Mic","audio":{}},{"id":"cam","name":"Cam"}])").array();
    const QJsonArray destinations = QJsonDocument::fromJson(R"([{"id":"d1","name":"Mine"}])").array();
    for (const Case& c : cases) {
        const QJsonObject stored = jsonObject(c.stored);
        AutomationTriggerOptions options(sources, destinations, stored);
        options.setKind(stored.value("kind").toString());
        EXPECT_EQ(jsonText(options.trigger(stored.value("kind").toString())),
                  jsonText(jsonObject(c.written)))
            << c.stored;
    }
}

TEST(TriggerOptions, RowsFollowTheKindAndTheActivity) {
    AutomationTriggerOptions options({}, {}, jsonObject(R"({"kind":"chat","event":"raid"})"));
    options.setKind("chat");
    auto* form = qobject_cast<QFormLayout*>(options.layout());
    EXPECT_EQ(qobject_cast<QLabel*>(form->labelForField(fieldOf<QDoubleSpinBox>(options, "Minimum viewers")))
                  ->text(),
              "Minimum viewers");
    EXPECT_EQ(fieldOf<QDoubleSpinBox>(options, "Minimum viewers")->decimals(), 0);
    EXPECT_FALSE(form->isRowVisible(fieldOf<QLineEdit>(options, "Matching text")));
    comboOf(options, "Activity")->setCurrentIndex(0);  // Message
    EXPECT_TRUE(form->isRowVisible(fieldOf<QLineEdit>(options, "Matching text")));
    EXPECT_FALSE(form->isRowVisible(fieldOf<QDoubleSpinBox>(options, "Minimum amount")));
    options.setKind("manual");
    EXPECT_TRUE(options.isHidden());
}

TEST(TriggerOptions, TheThresholdSwitchesBetweenHealthAndLevel) {
    AutomationTriggerOptions options({}, {}, jsonObject(R"({"kind":"output_health","threshold":7})"));
    options.setKind("output_health");
    auto* threshold = fieldOf<QDoubleSpinBox>(options, "Threshold");
    EXPECT_EQ(threshold->value(), 7);
    options.setKind("audio_level");
    EXPECT_EQ(threshold->value(), -50);
    EXPECT_EQ(threshold->minimum(), -120);
    EXPECT_EQ(threshold->suffix(), " dB");
    threshold->setValue(-20);
    options.setKind("audio_level");
    EXPECT_EQ(threshold->value(), -20);
    options.setKind("output_health");
    EXPECT_EQ(threshold->value(), 1);
    EXPECT_EQ(threshold->suffix(), "");
}

TEST(TriggerOptions, CompletenessOfEachKind) {
    struct Case {
        const char* stored;
        bool complete;
    };
    const Case cases[] = {
        {R"({"kind":"chat","event":"message","matches":"regex","text":"("})", false},
        {R"({"kind":"chat","event":"message","matches":"regex","text":"^!brb$"})", true},
        {R"({"kind":"chat","event":"message","matches":"contains","text":"  "})", false},
        {R"({"kind":"chat","event":"follow"})", true},
        {R"({"kind":"app_in_front","program":"bin/game.exe"})", false},
        {R"({"kind":"app_in_front","program":"C:\\game.exe"})", false},
        {R"({"kind":"app_in_front","program":"Game.exe"})", true},
        {R"({"kind":"app_in_front","any_app":true,"title":"  "})", false},
        {R"({"kind":"source_stopped","source":"gone"})", false},
        {R"({"kind":"source_stopped"})", false},
        {R"({"kind":"source_stopped","source":"ndi"})", true},
        {R"({"kind":"recording"})", true},
    };
    const QJsonArray sources = QJsonDocument::fromJson(
        R"([{"id":"ndi","name":"Feed","type_id":"tandra.ndi"}])").array();
    for (const Case& c : cases) {
        const QJsonObject stored = jsonObject(c.stored);
        const QString kind = stored.value("kind").toString();
        AutomationTriggerOptions options({}, {}, stored);
        if (kind == QLatin1String("source_stopped") && stored.value("source") == QJsonValue("ndi")) {
            options.setSources(sources);
        }
        EXPECT_EQ(options.isComplete(kind), c.complete) << c.stored;
    }
}

TEST(TriggerOptions, WatchedSourcesAndTheirPlaceholders) {
    AutomationTriggerOptions gone({}, {}, jsonObject(R"({"kind":"source_stopped","source":"old"})"));
    QComboBox* watched = comboOf(gone, "Source", 1);
    ASSERT_NE(watched, nullptr);
    EXPECT_EQ(watched->currentText(), "Unavailable (deleted, or a source that can't be watched)");
    EXPECT_EQ(gone.trigger("source_stopped").value("source").toString(), "old");

    AutomationTriggerOptions none({}, {}, jsonObject(R"({"kind":"source_stopped"})"));
    QSignalSpy changed(&none, &AutomationTriggerOptions::changed);
    none.setSources(QJsonDocument::fromJson(R"([{"id":"a","name":"A","type_id":"tandra.image"},
        {"id":"b","name":"B","type_id":"tandra.camera","owner":"x"}])").array());
    EXPECT_EQ(comboOf(none, "Source", 1)->currentText(),
              "No NDI\u00ae, camera, capture card, game capture or Spout source yet");
    EXPECT_EQ(none.trigger("source_stopped").value("source"), QJsonValue(""));
    EXPECT_EQ(changed.count(), 0);
}

TEST(TriggerOptions, RunningAppsAreOfferedOnceAndAStoredProgramIsFoundLater) {
    AutomationTriggerOptions options({}, {}, jsonObject(R"({"kind":"app_in_front","program":"league.exe"})"));
    options.setKind("app_in_front");
    QComboBox* apps = comboOf(options, "Game or app");
    EXPECT_EQ(apps->currentData().toString(), "@typed");
    EXPECT_EQ(fieldOf<QLineEdit>(options, "Program")->text(), "league.exe");
    const QString longTitle(80, QLatin1Char('t'));
    options.setApps(QJsonDocument::fromJson(QStringLiteral(R"([
        {"exe":"Editor.exe","title":"Editor.exe"},
        {"exe":"editor.EXE","title":"Other"},
        {"exe":"tandra-studio","title":"Studio"},
        {"exe":"League.exe","title":"%1","game":"lol"},
        {"exe":"browser","title":""}])").arg(longTitle).toUtf8()).array(), {});
    QStringList texts;
    for (int i = 0; i < apps->count(); ++i) texts.append(apps->itemText(i));
    EXPECT_EQ(texts, (QStringList{"Any game", "Any app, by its window title", "",
                                  longTitle.left(60) + " \u2014 League.exe (game)", "browser",
                                  "Editor.exe", "", "Another program\u2026"}));
    EXPECT_EQ(apps->currentData().toString(), "League.exe");
    EXPECT_EQ(options.trigger("app_in_front").value("program").toString(), "League.exe");
}

TEST(TriggerOptions, AppKindsSayWhyTheyCannotWork) {
    QComboBox box;
    AutomationTriggerOptions::addAppKinds(&box, "no X11");
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), "Unavailable (While a game or app is in front)");
    EXPECT_EQ(box.itemData(0, Qt::ToolTipRole).toString(),
              "Studio can't see which window is in front here: no X11.");
    AutomationTriggerOptions options({}, {}, jsonObject(R"({"kind":"app_in_front"})"));
    options.setKind("app_in_front");
    options.setApps({}, "no X11");
    auto* notice = options.findChild<QLabel*>("Muted");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), "Studio can't see which window is in front here: no X11. This "
                              "automation is kept, and runs on Windows, macOS and X11 desktops.");
    EXPECT_TRUE(qobject_cast<QFormLayout*>(options.layout())->isRowVisible(notice));
}

TEST(TriggerOptions, SavedWhipDestinationsGetAnIdOnce) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::keepSettingsIn(folder.path());
    QSettings().setValue("destinations/whip", QByteArray(R"([{"id":"a","name":"A"},{"name":"B","id":""}])"));
    const QJsonArray first = savedWhipDestinations();
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first.at(0).toObject().value("id").toString(), "a");
    const QString given = first.at(1).toObject().value("id").toString();
    EXPECT_EQ(given.size(), 36);
    EXPECT_EQ(savedWhipDestinations(), first);  // written back: the same id next time
    const QByteArray kept = QSettings().value("destinations/whip").toByteArray();
    savedWhipDestinations();
    EXPECT_EQ(QSettings().value("destinations/whip").toByteArray(), kept);
    QSettings().setValue("destinations/whip", QByteArray("not json"));
    EXPECT_TRUE(savedWhipDestinations().isEmpty());
}

}  // namespace
}  // namespace tandra
