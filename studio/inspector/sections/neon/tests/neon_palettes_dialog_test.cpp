// The neon palettes dialog over a client in memory: making, copying, naming, recolouring,
// reordering and deleting the collection's own palettes, each one undoable edit of the list.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QColorDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include "core/core_client.h"
#include "inspector/sections/neon/neon_palettes_dialog.h"
#include "inspector/tests/inspector_fixture.h"
#include "testing/when_modal.h"
#include "widgets/color_swatch.h"

namespace tandra {
namespace {

QStringList names(const CoreClient& client) {
    QStringList out;
    for (const QJsonValue& value : NeonPalettesDialog::readPalettes(&client)) {
        out.append(value.toObject().value("name").toString());
    }
    return out;
}

QJsonArray colorsOf(const CoreClient& client, int index) {
    return NeonPalettesDialog::readPalettes(&client).at(index).toObject().value("colors").toArray();
}

class NeonPalettes : public ::testing::Test {
  protected:
    void SetUp() override { testing_support::openWithText(client); }
    CoreClient client;
};

TEST_F(NeonPalettes, AnEmptyListOffersOnlyNew) {
    NeonPalettesDialog dialog(&client, {});
    EXPECT_EQ(dialog.list()->count(), 0);
    EXPECT_TRUE(dialog.newButton()->isEnabled());
    EXPECT_FALSE(dialog.duplicateButton()->isEnabled());
    EXPECT_FALSE(dialog.deleteButton()->isEnabled());
    EXPECT_FALSE(dialog.nameField()->isEnabled());
    EXPECT_FALSE(dialog.addButton()->isEnabled());
    EXPECT_FALSE(dialog.earlierButton()->isEnabled());
    EXPECT_FALSE(dialog.laterButton()->isEnabled());
}

TEST_F(NeonPalettes, NewPalettesTakeFreeNamesAndCopiesFollowTheirOriginal) {
    NeonPalettesDialog dialog(&client, {});
    dialog.newButton()->click();
    EXPECT_EQ(client.undoLabel(), "New neon palette");
    EXPECT_EQ(colorsOf(client, 0), (QJsonArray{"#39ff6a", "#2de2ff", "#ff3fb4"}));
    EXPECT_EQ(dialog.nameField()->text(), "My palette");
    EXPECT_EQ(dialog.currentId().size(), 36);
    dialog.newButton()->click();
    EXPECT_EQ(names(client), (QStringList{"My palette", "My palette 2"}));
    dialog.list()->setCurrentRow(0);
    dialog.duplicateButton()->click();
    dialog.list()->setCurrentRow(0);
    dialog.duplicateButton()->click();
    EXPECT_EQ(names(client),
              (QStringList{"My palette", "My palette copy 2", "My palette copy", "My palette 2"}));
    EXPECT_EQ(client.undoLabel(), "Duplicate neon palette");
    EXPECT_EQ(NeonPalettesDialog::paletteName(&client, dialog.currentId()), "My palette copy 2");
}

TEST_F(NeonPalettes, NamesAreTrimmedRequiredAndTheirOwn) {
    NeonPalettesDialog dialog(&client, {});
    dialog.newButton()->click();
    dialog.newButton()->click();
    dialog.list()->setCurrentRow(0);
    dialog.nameField()->setText("  Warm  ");
    dialog.renamePalette();
    EXPECT_EQ(names(client).first(), "Warm");
    EXPECT_EQ(client.undoLabel(), "Rename neon palette");
    dialog.nameField()->setText(" Warm ");
    QSignalSpy sent(&client, &CoreClient::committed);
    dialog.renamePalette();
    EXPECT_EQ(sent.count(), 0);
    dialog.nameField()->setText("   ");
    dialog.renamePalette();
    EXPECT_EQ(dialog.errorLine()->text(), "A palette needs a name.");
    EXPECT_FALSE(dialog.errorLine()->isHidden());
    dialog.nameField()->setText("MY PALETTE 2");
    dialog.renamePalette();
    EXPECT_EQ(dialog.errorLine()->text(), "There's already a palette called MY PALETTE 2.");
    EXPECT_EQ(sent.count(), 0);
    dialog.nameField()->setText("warm");
    dialog.renamePalette();
    EXPECT_EQ(names(client).first(), "warm");
    EXPECT_TRUE(dialog.errorLine()->isHidden());
}

TEST_F(NeonPalettes, TheArrowsMoveTheLastChangedColour) {
    NeonPalettesDialog dialog(&client, {});
    dialog.newButton()->click();
    testing_support::whenModal([](QDialog* chooser) { chooser->reject(); });
    dialog.changeColor(0);
    EXPECT_FALSE(dialog.earlierButton()->isEnabled());
    EXPECT_TRUE(dialog.laterButton()->isEnabled());
    auto* first = qobject_cast<ColorSwatch*>(dialog.colorsRow()->layout()->itemAt(0)->widget());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->toolTip(), "#39ff6a (the one the arrows move)");
    dialog.laterButton()->click();
    EXPECT_EQ(colorsOf(client, 0), (QJsonArray{"#2de2ff", "#39ff6a", "#ff3fb4"}));
    EXPECT_EQ(client.undoLabel(), "Reorder palette colors");
    EXPECT_TRUE(dialog.earlierButton()->isEnabled());
    testing_support::whenModal([](QDialog* chooser) {
        auto* colours = qobject_cast<QColorDialog*>(chooser);
        ASSERT_NE(colours, nullptr);
        colours->setCurrentColor(QColor("#AABBCC"));
        colours->accept();
    });
    dialog.addColor();
    EXPECT_EQ(colorsOf(client, 0).last().toString(), "#aabbcc");
    EXPECT_EQ(client.undoLabel(), "Add palette color");
    dialog.removeColor(0);
    EXPECT_EQ(colorsOf(client, 0), (QJsonArray{"#39ff6a", "#ff3fb4", "#aabbcc"}));
    EXPECT_EQ(client.undoLabel(), "Remove palette color");
}

TEST_F(NeonPalettes, DeletingAsksAndShowsTheNextOne) {
    NeonPalettesDialog dialog(&client, {});
    dialog.newButton()->click();
    dialog.newButton()->click();
    testing_support::whenModal(
        [](QDialog* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click(); });
    dialog.deleteButton()->click();
    EXPECT_EQ(names(client).size(), 2);
    testing_support::whenModal(
        [](QDialog* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click(); });
    dialog.deleteButton()->click();
    EXPECT_EQ(names(client), (QStringList{"My palette"}));
    EXPECT_EQ(client.undoLabel(), "Delete neon palette My palette 2");
    EXPECT_EQ(dialog.list()->currentRow(), 0);
    EXPECT_EQ(dialog.nameField()->text(), "My palette");
}

}  // namespace
}  // namespace tandra
