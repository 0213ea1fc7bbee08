// The framings section over a client in memory: saving, the feel menu, timing and locking.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QInputDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "core/core_client.h"
#include "inspector/easing.h"
#include "inspector/framings_section.h"
#include "inspector/tests/inspector_fixture.h"
#include "testing/popup_menu.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using testing_support::redLayer;

QJsonArray framingsOf(const CoreClient& client, const QString& scene) {
    return testing_support::layerOf(client, scene, redLayer).value("framings").toArray();
}

TEST(FramingsSection, SavesTheCurrentLayoutUnderTheNameGiven) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    FramingsSection section(client, redLayer);
    EXPECT_TRUE(section.moveButtons().isEmpty());
    QString proposal;
    testing_support::whenModal([&](QDialog* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        proposal = input->textValue();
        input->setTextValue("  Wide  ");
        input->accept();
    });
    section.saveCurrent();
    EXPECT_EQ(proposal, "Framing 1");
    const QJsonArray framings = framingsOf(client, ids.one);
    ASSERT_EQ(framings.size(), 1);
    EXPECT_EQ(framings.at(0).toObject().value("name"), "Wide");
    EXPECT_EQ(client.undoLabel(), "Save framing");
}

TEST(FramingsSection, TheFeelMenuSendsThePickedFeel) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    ASSERT_TRUE(client.transact("Save", QJsonArray{QJsonObject{{"cmd", "save_framing"},
                                                               {"item", redLayer},
                                                               {"id", CoreClient::newId()},
                                                               {"name", "A & B"}}}));
    FramingsSection section(client, redLayer);
    ASSERT_EQ(section.moveButtons().size(), 1);
    EXPECT_EQ(section.moveButtons().first()->text(), "A && B");
    const QJsonObject framing = framingsOf(client, ids.one).at(0).toObject();
    QToolButton* more = section.findChildren<QToolButton*>().last();
    ASSERT_TRUE(
        testing_support::pickFromPopup([&] { section.showMenu(framing, more); }, "Overshoot"));
    EXPECT_EQ(
        easingSummary(framingsOf(client, ids.one).at(0).toObject().value("easing").toObject()),
        "Overshoot");
    EXPECT_EQ(client.undoLabel(), "Framing feel");
    ASSERT_TRUE(testing_support::pickFromPopup([&] { section.showMenu(framing, more); }, "1.5 s"));
    EXPECT_EQ(framingsOf(client, ids.one).at(0).toObject().value("duration_ms").toInt(), 1500);
}

TEST(FramingsSection, ALockedLayerCannotBeMovedFromIt) {
    CoreClient client;
    testing_support::openWithText(client);
    ASSERT_TRUE(client.transact("Save", QJsonArray{QJsonObject{{"cmd", "save_framing"},
                                                               {"item", redLayer},
                                                               {"id", CoreClient::newId()},
                                                               {"name", "Wide"}}}));
    FramingsSection section(client, redLayer);
    section.setLocked(true);
    EXPECT_FALSE(section.moveButtons().first()->isEnabled());
    EXPECT_EQ(section.moveButtons().first()->toolTip(),
              "The layer is locked: unlock it to move it here");
    section.setLocked(false);
    EXPECT_TRUE(section.moveButtons().first()->isEnabled());
    EXPECT_EQ(section.moveButtons().first()->toolTip(), "Move here");
}

}  // namespace
}  // namespace tandra
