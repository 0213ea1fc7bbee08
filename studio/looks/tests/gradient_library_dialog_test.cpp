// The gradient library dialog on the offscreen platform, its questions answered as a user would.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "looks/gradient_library_dialog.h"
#include "looks/gradient_preview.h"
#include "looks/tests/config_folder.h"
#include "looks/tests/library_answers.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using testing_support::answerName;
using testing_support::answerYes;
using testing_support::whenModal;

class GradientDialog : public testing_support::ConfigFolder {};

QStringList names(const QList<GradientEntry>& list) {
    QStringList out;
    for (const GradientEntry& entry : list) {
        out.append(entry.name);
    }
    return out;
}

QStringList rows(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        out.append(list->item(i)->text());
    }
    return out;
}

TEST_F(GradientDialog, WithNoFileListsTheBuiltInsWithTheFirstCurrent) {
    GradientLibraryDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Gradient library");
    ASSERT_EQ(dialog.list()->count(), 8);
    EXPECT_EQ(rows(dialog.list()).first(), QString::fromUtf8("Tandra Gold  ·  built-in"));
    EXPECT_EQ(dialog.list()->item(1)->text(), QString::fromUtf8("Sunset  ·  built-in"));
    EXPECT_EQ(dialog.list()->currentRow(), 0);
    EXPECT_TRUE(dialog.applyButton()->isEnabled());
    EXPECT_EQ(dialog.applyButton()->objectName(), "Primary");
    EXPECT_FALSE(dialog.renameButton()->isEnabled());
    EXPECT_FALSE(dialog.deleteButton()->isEnabled());
    EXPECT_EQ(dialog.renameButton()->toolTip(), "Built-in gradients keep their names");
}

TEST_F(GradientDialog, ASavedGradientCanBeRenamedAndStaysCurrent) {
    ASSERT_EQ(saveGradient({"my blue", {Qt::blue}, false}), looks::StoreResult::Stored);
    GradientLibraryDialog dialog;
    dialog.list()->setCurrentRow(8);
    EXPECT_EQ(dialog.list()->item(8)->text(), "my blue");
    EXPECT_TRUE(dialog.renameButton()->isEnabled());
    EXPECT_TRUE(dialog.renameButton()->toolTip().isEmpty());
    answerName("  My Blue ");
    dialog.renameButton()->click();
    EXPECT_EQ(dialog.list()->currentItem()->text(), "My Blue");
    EXPECT_EQ(dialog.list()->currentRow(), 8);
}

TEST_F(GradientDialog, ARenameToATakenNameIsRefusedWithTheTypedName) {
    ASSERT_EQ(saveGradient({"mine", {Qt::blue}, false}), looks::StoreResult::Stored);
    GradientLibraryDialog dialog;
    dialog.list()->setCurrentRow(8);
    QString message;
    answerName("OCEAN", &message);
    dialog.renameButton()->click();
    EXPECT_EQ(message, QString::fromUtf8("There's already a gradient called “OCEAN”."));
    EXPECT_EQ(names(loadUserGradients()), QStringList{"mine"});
}

TEST_F(GradientDialog, DeletingAsksAndSelectsTheFirstRow) {
    ASSERT_EQ(saveGradient({"mine", {Qt::blue}, false}), looks::StoreResult::Stored);
    GradientLibraryDialog dialog;
    dialog.list()->setCurrentRow(8);
    QString question;
    answerYes(&question);
    dialog.deleteButton()->click();
    EXPECT_EQ(question, QString::fromUtf8("Delete “mine”?"));
    EXPECT_EQ(dialog.list()->count(), 8);
    EXPECT_EQ(dialog.list()->currentRow(), 0);
    EXPECT_TRUE(loadUserGradients().isEmpty());
}

TEST_F(GradientDialog, ADoubleClickChoosesAndCancelChoosesNothing) {
    GradientLibraryDialog dialog;
    whenModal([&](QDialog*) {
        QListWidget* list = dialog.list();
        emit list->itemDoubleClicked(list->item(2));
    });
    dialog.list()->setCurrentRow(2);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosen().name, "Ocean");
    EXPECT_EQ(dialog.chosen().colors.size(), 2);

    GradientLibraryDialog cancelled;
    whenModal([](QDialog* shown) { shown->reject(); });
    EXPECT_EQ(cancelled.exec(), QDialog::Rejected);
    EXPECT_TRUE(cancelled.chosen().name.isEmpty());
}

TEST_F(GradientDialog, PreviewsBlendFromEdgeToEdgeWithRoundedCorners) {
    const QImage flat = gradientPreview({QColor(200, 0, 0)}, QSize(180, 28), 1).toImage();
    EXPECT_EQ(flat.pixelColor(10, 14), QColor(200, 0, 0));
    EXPECT_EQ(flat.pixelColor(170, 14), QColor(200, 0, 0));
    EXPECT_EQ(flat.pixelColor(0, 0).alpha(), 0);
    const QImage blend = gradientPreview({Qt::black, Qt::white}, QSize(100, 20), 2).toImage();
    EXPECT_EQ(blend.size(), QSize(200, 40));
    EXPECT_LT(blend.pixelColor(6, 20).red(), 20);
    EXPECT_GT(blend.pixelColor(193, 20).red(), 235);
    EXPECT_NEAR(blend.pixelColor(100, 20).red(), 128, 6);
}

}  // namespace
}  // namespace tandra
