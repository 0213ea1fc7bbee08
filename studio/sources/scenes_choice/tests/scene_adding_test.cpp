// Adding a source or a nested scene to several scenes over the real core: the dialog answered as
// a user would, the placement commands, and the undo labels that count the scenes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

#include "core/core_client.h"
#include "sources/layer_placement.h"
#include "sources/scenes_choice/add_to_scenes_dialog.h"
#include "sources/scenes_choice/scene_adding.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using testing_support::whenModal;

class SceneAdding : public testing::Test {
protected:
    void SetUp() override {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        scenes = testing_support::openTwoScenes(client);
    }
    void TearDown() override { QSettings().clear(); }

    int layersOf(const QString& scene, const QString& source) const {
        int count = 0;
        const QJsonObject record = client.readers().scene(scene);
        for (const QJsonValue& layout : record.value("layouts").toObject()) {
            for (const QJsonValue& item : layout.toObject().value("items").toArray()) {
                count += item.toObject().value("content").toObject().value("source").toString() ==
                                 source
                             ? 1
                             : 0;
            }
        }
        return count;
    }

    QTemporaryDir settings;
    CoreClient client;
    testing_support::TwoScenes scenes;
};

QPushButton* buttonOf(QDialog* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

TEST_F(SceneAdding, PlacementOnTheEditSceneAloneIsOneAddItem) {
    const QJsonArray alone = placementCommands(client, "source", testing_support::blueSource, {});
    ASSERT_EQ(alone.size(), 1);
    EXPECT_EQ(alone[0].toObject().value("cmd").toString(), QStringLiteral("add_item"));
    EXPECT_EQ(alone[0].toObject().value("scene").toString(), scenes.one);
    EXPECT_FALSE(alone[0].toObject().contains("place"));
    const QJsonArray same = placementCommands(client, "source", testing_support::blueSource, {scenes.one});
    EXPECT_EQ(same[0].toObject().value("cmd").toString(), QStringLiteral("add_item"));
    EXPECT_NE(same[0].toObject().value("item").toObject().value("id"),
              alone[0].toObject().value("item").toObject().value("id"));
    const QJsonArray both =
        placementCommands(client, "scene", scenes.two, {scenes.two, scenes.one});
    ASSERT_EQ(both.size(), 1);
    const QJsonObject command = both[0].toObject();
    EXPECT_EQ(command.value("cmd").toString(), QStringLiteral("add_to_scenes"));
    EXPECT_EQ(command.value("scenes").toArray(), (QJsonArray{scenes.two, scenes.one}));
    EXPECT_EQ(command.value("place").toString(), QStringLiteral("centered"));
    EXPECT_EQ(command.value("item").toObject().value("content").toObject(),
              (QJsonObject{{"kind", "scene"}, {"scene", scenes.two}}));
    const QJsonArray pos = command.value("item")
                               .toObject()
                               .value("placement")
                               .toObject()
                               .value("transform")
                               .toObject()
                               .value("pos")
                               .toArray();
    EXPECT_DOUBLE_EQ(pos[0].toDouble(), 16.0 / 9.0 * 0.5);
}

TEST_F(SceneAdding, AllScenesFromTheMixerAddsOneLayerToEachSceneWithoutIt) {
    QString summary;
    whenModal([&](QDialog* dialog) {
        dialog->findChildren<QToolButton*>()[1]->click();  // All scenes
        summary = dialog->findChild<QLabel*>("Muted")->text();
        buttonOf(dialog, "Add")->click();
    });
    EXPECT_TRUE(addSourceToScenes(nullptr, client, testing_support::redSource));
    EXPECT_EQ(summary, QStringLiteral("A layer in the one scene without it.  \u00B7  1 has it already"));
    EXPECT_EQ(layersOf(scenes.two, testing_support::redSource), 1);
    EXPECT_EQ(layersOf(scenes.one, testing_support::redSource), 1);
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Add Red"));
    EXPECT_EQ(QSettings().value("addToScenes/tandra.color/mode").toString(), QStringLiteral("all"));
}

TEST_F(SceneAdding, ChosenScenesFromThePanelGetALayerEachUnderTheCountedLabel) {
    whenModal([&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add Blue"));
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
            box->setChecked(true);
        }
        QPushButton* add = buttonOf(dialog, "Add to 2 scenes");
        ASSERT_NE(add, nullptr);
        add->click();
    });
    EXPECT_TRUE(addExistingToScenes(nullptr, client, "Add Blue", "source",
                                    testing_support::blueSource));
    EXPECT_EQ(layersOf(scenes.one, testing_support::blueSource), 1);
    EXPECT_EQ(layersOf(scenes.two, testing_support::blueSource), 2);
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Add Blue to 2 scenes"));
    EXPECT_EQ(QSettings().value("addToScenes/tandra.color/mode").toString(), QStringLiteral("choose"));
    EXPECT_EQ(QSettings().value("addToScenes/tandra.color/scenes").toStringList().size(), 2);
}

TEST_F(SceneAdding, NestingASceneCantGoIntoItselfAndCancellingSendsNothing) {
    QStringList captions;
    bool selfEnabled = true;
    whenModal([&](QDialog* dialog) {
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
            if (box->property("scene").toString() == scenes.two) {
                selfEnabled = box->isEnabled();
            }
        }
        for (QLabel* label : dialog->findChildren<QLabel*>("Caption")) {
            captions.append(label->text());
        }
        dialog->reject();
    });
    const QString before = client.undoLabel();
    EXPECT_FALSE(addExistingToScenes(nullptr, client, "Add Two", "scene", scenes.two));
    EXPECT_FALSE(selfEnabled);
    EXPECT_TRUE(captions.contains(QStringLiteral("Can't go inside itself")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Remembered for the next scene you nest.")));
    EXPECT_EQ(client.undoLabel(), before);
}

TEST_F(SceneAdding, ANewSourceIsMadeAndPlacedInTheChosenScenesAsOneStep) {
    whenModal([&](QDialog* dialog) {
        dialog->findChildren<QToolButton*>()[1]->click();  // All scenes
        QPushButton* add = buttonOf(dialog, "Add to 2 scenes");
        ASSERT_NE(add, nullptr);
        add->click();
    });
    const int before = static_cast<int>(client.readers().collection().value("sources").toArray().size());
    EXPECT_TRUE(addNewSourceToScenes(nullptr, client, "Add Fill", "tandra.color", "Fill", {}, false));
    EXPECT_EQ(client.readers().collection().value("sources").toArray().size(), before + 1);
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Add Fill to 2 scenes"));
}

TEST(SceneChoiceAlone, OneSceneFromTheEditorAsksNothing) {
    CoreClient client;
    QString error;
    client.open(QString(), &error);
    const QString edit = client.readers().editScene();
    const AddToScenesRequest request{"X", "tandra.color",
                                     QJsonObject{{"kind", "source"}, {"source", CoreClient::newId()}},
                                     true};
    EXPECT_EQ(chooseScenes(nullptr, client, request, -1), QStringList{edit});
    EXPECT_EQ(scenesLabel("Add X", 1), QStringLiteral("Add X"));
    EXPECT_EQ(scenesLabel("Add X", 3), QStringLiteral("Add X to 3 scenes"));
}

}  // namespace
}  // namespace tandra
