// The border presets dialog on the offscreen platform, its questions answered as a user would.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include "looks/border_library_dialog.h"
#include "looks/tests/config_folder.h"
#include "looks/tests/library_answers.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using testing_support::answerName;
using testing_support::answerYes;
using testing_support::whenModal;

class BorderDialog : public testing_support::ConfigFolder {
  protected:
    static QJsonObject look() {
        return QJsonObject{
            {"shape", "rounded"},
            {"radius", 8},
            {"border", QJsonObject{{"colors", QJsonArray{borders::hexColor("#00FF00", 1)}}}}};
    }
};

TEST_F(BorderDialog, ShowsTheBuiltInsFirstEvenWithoutAFile) {
    BorderLibraryDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Border presets");
    ASSERT_EQ(dialog.list()->count(), 4);
    EXPECT_EQ(dialog.list()->item(3)->text(), QString::fromUtf8("Camera circle  ·  built-in"));
    EXPECT_EQ(dialog.list()->currentRow(), 0);
    EXPECT_EQ(dialog.list()->iconSize(), QSize(96, 56));
    EXPECT_TRUE(dialog.applyButton()->isEnabled());
    EXPECT_FALSE(dialog.renameButton()->isEnabled());
    EXPECT_FALSE(dialog.deleteButton()->isEnabled());
    EXPECT_EQ(dialog.renameButton()->toolTip(), "Built-in borders keep their names");
}

TEST_F(BorderDialog, SelectsTheNamedPreset) {
    ASSERT_EQ(borders::save({"mine", look(), false}), looks::StoreResult::Stored);
    BorderLibraryDialog dialog(nullptr, "mine");
    EXPECT_EQ(dialog.list()->currentRow(), 4);
    EXPECT_EQ(dialog.list()->currentItem()->text(), "mine");
    EXPECT_TRUE(dialog.deleteButton()->isEnabled());
    EXPECT_TRUE(dialog.renameButton()->toolTip().isEmpty());
    BorderLibraryDialog unknown(nullptr, "MINE");
    EXPECT_EQ(unknown.list()->currentRow(), 0);
}

TEST_F(BorderDialog, ARenameToABuiltInNameIsRefusedWithTheTypedName) {
    ASSERT_EQ(borders::save({"mine", look(), false}), looks::StoreResult::Stored);
    BorderLibraryDialog dialog(nullptr, "mine");
    QString message;
    answerName("clean WHITE", &message);
    dialog.renameButton()->click();
    EXPECT_EQ(message, QString::fromUtf8("There's already a border called “clean WHITE”."));
    answerName("Mine too");
    dialog.renameButton()->click();
    EXPECT_EQ(dialog.list()->currentItem()->text(), "Mine too");
}

TEST_F(BorderDialog, ApplyHandsBackTheCurrentPreset) {
    BorderLibraryDialog dialog(nullptr, "Neon pulse");
    whenModal([&](QDialog*) { dialog.applyButton()->click(); });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosen().name, "Neon pulse");
    EXPECT_TRUE(dialog.chosen().builtIn);
    EXPECT_EQ(dialog.chosen().look.value("radius").toInt(), 20);
}

TEST_F(BorderDialog, DeletingAsksThenSelectsTheFirstRow) {
    ASSERT_EQ(borders::save({"mine", look(), false}), looks::StoreResult::Stored);
    BorderLibraryDialog dialog(nullptr, "mine");
    QString question;
    answerYes(&question);
    dialog.deleteButton()->click();
    EXPECT_EQ(question, QString::fromUtf8("Delete “mine”?"));
    EXPECT_EQ(dialog.list()->count(), 4);
    EXPECT_EQ(dialog.list()->currentRow(), 0);
}

}  // namespace
}  // namespace tandra
