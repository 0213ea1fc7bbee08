// The review of a Touch Portal page, fed what the real core answers for a page the test writes:
// the proposals and notes it shows, the selection it sends and the automations Create makes.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "automation/panel/touch_portal_import.h"
#include "core/core_client.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using testing_support::whenModal;

// A page of three buttons: recording, going live then to a scene the collection lacks, and the
// same the other way round.
constexpr const char* deck = R"({"KEY_TITLE":"Deck <1> & co","BUTTONS":[[
    {"T":"Record","A":[{"KEY_TYPE":"OBS_START_RECORDING_ACTION"}]},
    {"T":"Live","A":[{"KEY_TYPE":"OBS_START_STREAMING_ACTION","kV":1},
                     {"KEY_TYPE":"OBS_SCENE_SELECTION_ACTION","KEY_SCENE_VALUE":"Gone"}]},
    {"T":"Again","A":[{"KEY_TYPE":"OBS_SCENE_SELECTION_ACTION","KEY_SCENE_VALUE":"Gone"},
                      {"KEY_TYPE":"OBS_START_STREAMING_ACTION","kV":2}]}]]})";

class TouchPortalImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings.path());
        testing_support::openTwoScenes(client);
        ASSERT_NE(client.handle(), nullptr);
    }

    QString writePage(const char* text) {
        const QString path = folder.filePath("page.tml");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    qsizetype ruleCount() const {
        return client.readers().collection().value("rules").toArray().size();
    }

    QTemporaryDir settings;
    QTemporaryDir folder;
    CoreClient client;
};

TEST_F(TouchPortalImportTest, TheCoresProposalsAreReviewedAndTheTickedOnesCreated) {
    TouchPortalImport dialog(client, writePage(deck));
    auto* intro = dialog.findChild<QLabel*>(QStringLiteral("Intro"));
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->text(),
              "<b>Deck &lt;1&gt; &amp; co</b>: 3 buttons can become automations. Nothing is "
              "created until you choose.");
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("CreateList"));
    auto* create = dialog.findChild<QPushButton*>(QStringLiteral("Primary"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(create, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Record");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "1 of 1");
    EXPECT_FALSE(list->topLevelItem(0)->toolTip(0).contains('<')) << "the sentence without tags";
    EXPECT_TRUE(list->topLevelItem(0)->toolTip(0).startsWith("When I press"));

    auto* review = dialog.findChild<QTreeWidget*>(QStringLiteral("ReviewList"));
    ASSERT_NE(review, nullptr);
    ASSERT_GE(review->topLevelItemCount(), 1);
    const QTreeWidgetItem* unmapped = review->topLevelItem(0);
    EXPECT_TRUE(unmapped->text(0).startsWith("Not found in this collection (left out) ("))
        << unmapped->text(0).toStdString();
    EXPECT_TRUE(unmapped->isExpanded());

    // Untick everything, then tick the last row only and ask for its own steps where it may.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        list->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    }
    EXPECT_EQ(create->text(), "Create 0 automations");
    EXPECT_FALSE(create->isEnabled());
    QTreeWidgetItem* last = list->topLevelItem(2);
    last->setCheckState(0, Qt::Checked);
    EXPECT_EQ(create->text(), "Create 1 automation");
    EXPECT_TRUE(create->isEnabled());
    auto* form = qobject_cast<QComboBox*>(list->itemWidget(last, 2));
    bool ownSteps = false;
    if (form != nullptr) {
        EXPECT_EQ(form->currentText(), "One switch with Layer by layer");
        form->setCurrentIndex(1);
        ownSteps = true;
    } else {
        EXPECT_EQ(last->text(2), "Its own steps");
    }
    EXPECT_EQ(dialog.selection(),
              QJsonArray({QJsonObject{{"index", 2}, {"explicit", ownSteps}}}));

    create->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ruleCount(), 1);
    EXPECT_EQ(client.undoLabel(), "Import from Touch Portal (Deck <1> & co)");
}

TEST_F(TouchPortalImportTest, APageTheCoreCantReadShowsOnlyItsReason) {
    TouchPortalImport dialog(client, writePage(R"({"KEY_TITLE":"Empty"})"));
    auto* error = dialog.findChild<QLabel*>(QStringLiteral("ImportError"));
    ASSERT_NE(error, nullptr);
    EXPECT_FALSE(error->text().isEmpty());
    EXPECT_EQ(dialog.findChild<QTreeWidget*>(), nullptr);
    EXPECT_EQ(ruleCount(), 0);
}

TEST_F(TouchPortalImportTest, ACreationTheCoreRefusesKeepsTheDialogOpen) {
    const QString path = writePage(deck);
    TouchPortalImport dialog(client, path);
    // The page changes under the dialog: the core reads it again on Create and finds no page.
    writePage(R"({"KEY_TITLE":"Empty"})");
    QString warning;
    whenModal([&](QDialog* box) {
        if (auto* message = qobject_cast<QMessageBox*>(box)) warning = message->text();
        box->reject();
    });
    dialog.findChild<QPushButton*>(QStringLiteral("Primary"))->click();
    EXPECT_TRUE(warning.startsWith("Nothing was created: ")) << warning.toStdString();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ruleCount(), 0);
}

}  // namespace
}  // namespace tandra
