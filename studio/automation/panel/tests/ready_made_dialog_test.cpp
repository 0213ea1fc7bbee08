// The choice of a ready-made automation: what it says while the collection lacks a wall or a
// sign, and the rule it opens for the chosen wall and scenes.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "automation/panel/automations_panel.h"
#include "automation/panel/ready_made_dialog.h"
#include "core/core_client.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using testing_support::whenModal;

QJsonObject item(const QString& id, const QString& kind, const QString& target, bool visible = true) {
    return {{"id", id}, {"visible", visible}, {"content", QJsonObject{{"kind", kind}, {kind, target}}}};
}

QJsonObject scene(const QString& id, const QString& name, const QJsonArray& items) {
    return {{"id", id}, {"name", name}, {"layouts", QJsonObject{{"main", QJsonObject{{"items", items}}}}}};
}

// Starting Soon shows the wall and the sign "Neon"; BRB shows the wall only on a hidden layer.
QJsonObject wallCollection() {
    const QJsonObject neon{{"id", "neon"}, {"name", "Neon"}, {"type_id", "tandra.text"},
                           {"props", QJsonObject{{"values", QJsonObject{{"neon_sign", QJsonObject{{"t", "bool"}, {"v", true}}}}}}}};
    return {{"sources", QJsonArray{QJsonObject{{"id", "wall"}, {"name", "Wall"}, {"type_id", "tandra.clip_wall"}}, neon}},
            {"scenes", QJsonArray{scene("start", "Starting Soon", {item("a", "source", "wall"), item("b", "source", "neon")}),
                                  scene("brb", "BRB", {item("c", "source", "wall", false)}),
                                  scene("game", "Gameplay", {})}},
            {"scene_order", QJsonArray{"start", "brb", "game"}}};
}

QString noteOf(const ReadyMadeAutomationDialog& dialog) {
    const auto* note = dialog.findChild<QLabel*>(QStringLiteral("Muted"));
    return note->isVisibleTo(&dialog) ? note->text() : QString();
}

TEST(ReadyMadeDialog, TheChosenWallAndScenesMakeTheRuleOrSayWhatIsMissing) {
    ReadyMadeAutomationDialog dialog(wallCollection(), "main", "game");
    auto* open = dialog.findChild<QPushButton*>(QStringLiteral("Primary"));
    auto* signs = dialog.findChild<QCheckBox*>(QStringLiteral("ReadyMadeSigns"));
    EXPECT_EQ(noteOf(dialog), "");
    EXPECT_TRUE(open->isEnabled());
    EXPECT_EQ(signs->text(), "Power down the neon sign first (Neon)");
    EXPECT_TRUE(signs->isChecked());
    const QJsonObject rule = dialog.rule();
    EXPECT_EQ(rule.value("name").toString(), "Go live from the wall");
    EXPECT_FALSE(rule.contains("id"));
    EXPECT_EQ(rule.value("steps").toArray().first().toObject().value("kind").toString(), "neon_sign");
    signs->setChecked(false);
    EXPECT_EQ(dialog.rule().value("steps").toArray().first().toObject().value("op").toString(), "reset");

    dialog.selectTemplate("brb");
    EXPECT_TRUE(signs->isChecked()) << "a new template checks the signs again";
    auto* wallScene = dialog.findChild<QComboBox*>(QStringLiteral("ReadyMadeWallScene"));
    wallScene->setCurrentIndex(wallScene->findData("brb"));
    EXPECT_EQ(noteOf(dialog), "BRB doesn't show this clip wall.") << "only on a hidden layer";
    EXPECT_FALSE(open->isEnabled());
    auto* live = dialog.findChild<QComboBox*>(QStringLiteral("ReadyMadeLiveScene"));
    live->setCurrentIndex(live->findData("brb"));
    EXPECT_EQ(noteOf(dialog), "The wall's scene and the live scene are two different scenes.");
}

// Scenes whose names say nothing (a new user's "Scene", "Scene 2", "Scene 3"), the second on air:
// every scene box without a better guess starts on the scene on air, not on the first one.
TEST(ReadyMadeDialog, AnUnguessedSceneBoxStartsOnTheSceneOnAir) {
    const QJsonObject plain{{"scenes", QJsonArray{scene("s1", "Scene", {}), scene("s2", "Scene 2", {}),
                                                  scene("s3", "Scene 3", {})}},
                            {"scene_order", QJsonArray{"s1", "s2", "s3"}}};
    ReadyMadeAutomationDialog dialog(plain, "main", "s2");
    auto* wallScene = dialog.findChild<QComboBox*>(QStringLiteral("ReadyMadeWallScene"));
    auto* live = dialog.findChild<QComboBox*>(QStringLiteral("ReadyMadeLiveScene"));
    for (const char* key : {"go_live", "brb", "neon_breathing"}) {
        SCOPED_TRACE(key);
        dialog.selectTemplate(key);
        EXPECT_EQ(wallScene->currentData().toString(), "s2");
        if (QString::fromLatin1(key) != "neon_breathing") {
            EXPECT_EQ(live->currentData().toString(), "s2");
        }
    }
}

TEST(ReadyMadeDialog, TheDockOffersItOverTheRealCollectionAndSaysWhatIsMissing) {
    QTemporaryDir settings;
    testing_support::keepSettingsIn(settings.path());
    CoreClient client;
    testing_support::openTwoScenes(client);
    AutomationsPanel panel(client);
    QStringList notes;
    int shown = 0;
    whenModal(
        [&](QDialog* dialog) {
            ++shown;
            if (auto* readyMade = qobject_cast<ReadyMadeAutomationDialog*>(dialog)) {
                notes << noteOf(*readyMade);
                readyMade->selectTemplate("neon_breathing");
                notes << noteOf(*readyMade);
                readyMade->reject();
            }
        },
        [&] { return shown == 1; });
    panel.findChild<QToolButton*>(QStringLiteral("ReadyMadeAutomation"))->click();
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0], "Add a Clip wall first (Add \u203a Clip wall), in the scene it plays in.");
    EXPECT_TRUE(notes[1].endsWith(
        " has no neon sign in it (a text or picture layer with the Neon sign look on)."))
        << notes[1].toStdString();
    EXPECT_TRUE(client.readers().collection().value("rules").toArray().isEmpty());
}

}  // namespace
}  // namespace tandra
