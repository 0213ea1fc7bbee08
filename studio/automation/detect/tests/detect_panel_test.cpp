// The detectors dock against the real core: its cards follow the detectors' records only, its
// rows show the states the running engine reports, the texts of each state, and what its
// toolbar, editor and menu send.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QToolButton>

#include "automation/detect/detect_fires_dialog.h"
#include "automation/detect/detect_panel.h"
#include "automation/detect/tests/detect_fixture.h"
#include "ffi/tandra_core.h"
#include "testing/popup_menu.h"
#include "testing/qt_eventually.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using namespace testing_support;

class DetectPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        keepSettingsIn(settings.path());
        QString error;
        ASSERT_TRUE(client.open(folder.path(), &error)) << error.toStdString();
        ASSERT_TRUE(
            client.transact("Sources", QJsonArray{colourSource(redSource, "Red", 1, 0, 0),
                                                  colourSource(blueSource, "Blue", 0, 0, 1)}));
        picture = writePicture(folder.filePath("menu.png"));
    }

    void TearDown() override { core_automation_stop(client.handle()); }

    void addDetector(const QJsonObject& detector) {
        ASSERT_TRUE(client.transact(
            "Add", QJsonArray{QJsonObject{{"cmd", "create_detector"}, {"detector", detector}}}));
    }

    QJsonObject twoSourceDetector(const QString& name) const {
        QJsonObject record = raceRecord(picture);
        record.insert("name", name);
        record.insert("watch", QJsonArray{QJsonObject{{"source", redSource}, {"role", "Player 1"}},
                                          QJsonObject{{"source", blueSource}}});
        return record;
    }

    static QList<QFrame*> cards(DetectPanel& panel) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return panel.findChildren<QFrame*>("FilterCard");
    }

    static QList<QLabel*> states(QFrame* card) { return card->findChildren<QLabel*>("Caption"); }

    QTemporaryDir folder;
    QTemporaryDir settings;
    CoreClient client;
    QString picture;
};

TEST_F(DetectPanelTest, CardsFollowTheDetectorsRecordsAndNothingElse) {
    DetectPanel empty(client, {});
    ASSERT_TRUE(cards(empty).isEmpty());
    ASSERT_NE(empty.findChild<QLabel*>("EmptyState"), nullptr);

    addDetector(twoSourceDetector("A<B"));
    DetectPanel panel(client, {});
    ASSERT_EQ(cards(panel).size(), 1);
    QFrame* card = cards(panel).front();
    QStringList labels;
    for (QLabel* label : card->findChildren<QLabel*>("Muted"))
        labels.append(label->text());
    EXPECT_EQ(labels, (QStringList{"Player 1 (Red)", "Blue"}));
    EXPECT_EQ(card->findChildren<ScoreMeter*>().size(), 2);
    EXPECT_EQ(states(card).value(0)->text(), "Can't tell");
    bool literal = false;
    for (QLabel* label : card->findChildren<QLabel*>()) {
        literal = literal || label->text() == "<b>A&lt;B</b>";
    }
    EXPECT_TRUE(literal) << "the name is shown as it is written";

    // A renamed source changes no detector: the same card stays, with the old name.
    ASSERT_TRUE(client.transact(
        "Rename",
        QJsonArray{QJsonObject{{"cmd", "rename"}, {"id", blueSource}, {"name", "Navy"}}}));
    ASSERT_EQ(cards(panel).size(), 1);
    EXPECT_EQ(cards(panel).front(), card);
    QJsonObject renamed = detectorIn(client, raceDetector);
    renamed.insert("name", "Finish");
    ASSERT_TRUE(client.transact(
        "Edit", QJsonArray{QJsonObject{{"cmd", "update_detector"}, {"detector", renamed}}}));
    ASSERT_EQ(cards(panel).size(), 1);
    EXPECT_NE(cards(panel).front(), card);
    labels.clear();
    for (QLabel* label : cards(panel).front()->findChildren<QLabel*>("Muted"))
        labels.append(label->text());
    EXPECT_EQ(labels, (QStringList{"Player 1 (Red)", "Navy"}));
}

TEST_F(DetectPanelTest, EachStateReadsAsTheUserSeesIt) {
    addDetector(twoSourceDetector("Race"));
    DetectPanel panel(client, {});
    ASSERT_EQ(cards(panel).size(), 1);
    QFrame* card = cards(panel).front();
    QLabel* red = states(card).value(0);
    QLabel* blue = states(card).value(1);
    ScoreMeter* redMeter = card->findChildren<ScoreMeter*>().value(0);
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    const QString longWords = "THE RACE IS OVER AND YOU PLACED FIRST";
    struct Case {
        const char* what;
        QJsonObject source;
        QJsonValue problem;
        QString text, tip;
        double meterScore;
    };
    const Case cases[] = {
        {"seen with a score",
         {{"state", "appeared"}, {"score", 0.876}},
         QJsonValue::Null,
         "Seen \u00b7 88",
         "",
         0.876},
        {"not seen",
         {{"state", "gone"}, {"score", 0.1}},
         QJsonValue::Null,
         "Not seen \u00b7 10",
         "",
         0.1},
        {"undecided without a score",
         {{"state", "unknown"}, {"score", QJsonValue::Null}},
         QJsonValue::Null,
         "Can't tell",
         "",
         -1},
        {"paused whatever its score",
         {{"state", "appeared"}, {"score", 0.9}, {"paused", true}},
         QJsonValue::Null,
         "Paused (not showing)",
         "Not on air, so it isn't being watched until it shows again",
         -1},
        {"a problem",
         {{"state", "gone"}, {"score", 0.2}},
         "the picture file is missing",
         "Can't run",
         "the picture file is missing",
         0.2},
        {"words read",
         {{"state", "gone"}, {"score", 0.5}, {"read", " THE  RACE IS OVER AND YOU PLACED FIRST "}},
         QJsonValue::Null,
         "Not seen \u00b7 50 \u00b7 \u201c" + longWords.left(24) + "\u201d",
         "Reads: \u201c" + longWords + "\u201d",
         0.5},
        // The 24th character is one beyond the basic plane, two UTF-16 units: kept whole.
        {"words cut between characters",
         {{"state", "gone"}, {"score", 0.5}, {"read", QString::fromUtf8("ABCDEFGHIJKLMNOPQRSTUVW\U0001F3C1 FINISH")}},
         QJsonValue::Null,
         QString::fromUtf8("Not seen \u00b7 50 \u00b7 \u201cABCDEFGHIJKLMNOPQRSTUVW\U0001F3C1\u201d"),
         QString::fromUtf8("Reads: \u201cABCDEFGHIJKLMNOPQRSTUVW\U0001F3C1 FINISH\u201d"),
         0.5},
    };
    for (const Case& c : cases) {
        QJsonObject source = c.source;
        source.insert("source", redSource);
        panel.showStates(QJsonArray{QJsonObject{
            {"detector", raceDetector}, {"problem", c.problem}, {"sources", QJsonArray{source}}}});
        EXPECT_EQ(red->text(), c.text) << c.what;
        EXPECT_EQ(red->toolTip(), c.tip) << c.what;
        EXPECT_DOUBLE_EQ(redMeter->score(), c.meterScore) << c.what;
    }
    EXPECT_EQ(blue->text(), "Can't tell") << "a row no record mentions keeps what it showed";
}

TEST_F(DetectPanelTest, TheRowsShowWhatTheRunningEngineReports) {
    addDetector(twoSourceDetector("Race"));
    DetectPanel panel(client, {});
    ASSERT_EQ(core_automation_start(client.handle()), 1);
    QJsonArray reported;
    ASSERT_TRUE(eventually([&] {
        reported = client.detectorStates();
        return !reported.isEmpty();
    }));
    panel.refreshStates();
    const QJsonArray sources = reported.at(0).toObject().value("sources").toArray();
    ASSERT_EQ(sources.size(), 2);
    QFrame* card = cards(panel).front();
    for (int i = 0; i < 2; ++i) {
        const QJsonObject source = sources.at(i).toObject();
        const int row = source.value("source").toString() == redSource ? 0 : 1;
        QString text = detectorStateText(source.value("state").toString());
        if (source.value("score").isDouble()) {
            text +=
                QStringLiteral(" \u00b7 %1").arg(qRound(source.value("score").toDouble() * 100));
        }
        if (!reported.at(0).toObject().value("problem").isNull())
            text = "Can't run";
        EXPECT_EQ(states(card).value(row)->text(), text);
    }
}

TEST_F(DetectPanelTest, TheToolbarEditorAndMenuSendTheirEdits) {
    DetectPanel panel(client, {});
    const QString labelBefore = client.undoLabel();
    whenModal([](QDialog* dialog) { dialog->reject(); });
    panel.openEditor({});
    EXPECT_EQ(client.undoLabel(), labelBefore) << "a cancelled editor sends nothing";

    whenModal([](QDialog* dialog) {
        auto* editor = qobject_cast<DetectorEditor*>(dialog);
        ASSERT_NE(editor, nullptr);
        EditorParts parts(*editor);
        parts.name->setText("Results");
        parts.kind->setCurrentIndex(1);
        parts.words->setText("Victory");
        auto* list = editor->findChild<QListWidget*>("DetectWatch");
        list->item(0)->setCheckState(Qt::Checked);
        ASSERT_TRUE(parts.save->isEnabled());
        parts.save->click();
    });
    panel.openEditor({});
    EXPECT_EQ(client.undoLabel(), "New detector");
    const QJsonArray detectors = client.readers().collection().value("detectors").toArray();
    ASSERT_EQ(detectors.size(), 1);
    const QJsonObject made = detectors.at(0).toObject();
    EXPECT_EQ(made.value("name"), "Results");
    ASSERT_EQ(cards(panel).size(), 1);

    // Delete asks nothing.
    QToolButton* more = nullptr;
    for (QToolButton* button : cards(panel).front()->findChildren<QToolButton*>()) {
        if (button->text() == "\u22ef")
            more = button;
    }
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(withPopupMenu([&] { more->click(); },
                              [&](QMenu* menu) {
                                  QAction* action = menuEntry(menu, "Delete");
                                  ASSERT_NE(action, nullptr);
                                  action->trigger();
                              }));
    EXPECT_EQ(client.undoLabel(), "Delete detector");
    EXPECT_TRUE(client.readers().collection().value("detectors").toArray().isEmpty());
    EXPECT_TRUE(cards(panel).isEmpty());
}

TEST_F(DetectPanelTest, TheCardMenuEditsAndShowsTheFiresOfItsDetector) {
    addDetector(twoSourceDetector("Race"));
    DetectPanel panel(client, {});
    ASSERT_EQ(cards(panel).size(), 1);
    auto pick = [&](const QString& entry) {
        QToolButton* more = nullptr;
        for (QToolButton* button : cards(panel).front()->findChildren<QToolButton*>()) {
            if (button->text() == "\u22ef")
                more = button;
        }
        ASSERT_NE(more, nullptr);
        ASSERT_TRUE(withPopupMenu([&] { more->click(); },
                                  [&](QMenu* menu) {
                                      QAction* action = menuEntry(menu, entry);
                                      ASSERT_NE(action, nullptr) << entry.toStdString();
                                      action->trigger();
                                  }));
    };
    const QString labelBefore = client.undoLabel();
    QString title, name;
    whenModal([&](QDialog* dialog) {
        title = dialog->windowTitle();
        if (auto* editor = qobject_cast<DetectorEditor*>(dialog))
            name = EditorParts(*editor).name->text();
        dialog->reject();
    });
    pick("Edit\u2026");
    EXPECT_EQ(title, "Edit detector");
    EXPECT_EQ(name, "Race");
    EXPECT_EQ(client.undoLabel(), labelBefore) << "a cancelled edit sends nothing";

    pick("Recent fires\u2026");
    // The window opened for this detector, its parent the panel's window.
    QPointer<DetectFiresDialog> fires = panel.findChild<DetectFiresDialog*>();
    ASSERT_FALSE(fires.isNull());
    EXPECT_TRUE(fires->isVisible());
    QComboBox* box = nullptr;
    for (QComboBox* combo : fires->findChildren<QComboBox*>()) {
        if (combo->itemText(0) == "All detectors")
            box = combo;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), "Race");
    EXPECT_EQ(box->currentData().toString(), raceDetector);
    delete fires.data();
}

}  // namespace
}  // namespace tandra
