// The rule editor as the item pane and the add-pictures dialog use it, with the core's holiday
// calendar: what each page writes, what the user's typing reports, and the offer a file's name
// makes.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QJsonArray>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include "core/core_client.h"
#include "library/dynamic/add_items_dialog.h"
#include "library/dynamic/model/when_rule.h"
#include "library/dynamic/rule_editor.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/turn_wheel.h"

namespace tandra::dynlib {
namespace {

using testing_support::eventually;

QJsonObject times(int from, int to, int days) {
    return {{"kind", "times"}, {"from", from}, {"to", to}, {"days", days}};
}

class RuleEditing : public testing::Test {
  protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    }
    CoreClient client;
};

TEST_F(RuleEditing, EachKindReadsBackAsItWasShown) {
    RuleEditor editor(client);
    const QJsonObject rules[] = {
        times(1320, 1440, 5),
        times(60, 600, 0),
        {{"kind", "dates"},
         {"from", QJsonObject{{"month", 12}, {"day", 20}}},
         {"to", QJsonObject{{"month", 1}, {"day", 6}}},
         {"year", 2026}},
        {{"kind", "title"}, {"phrases", QJsonArray{"subathon", "24 hour"}}, {"anywhere", true}},
        {{"kind", "category"}, {"slug", "chess"}, {"name", "Chess"}},
    };
    for (const QJsonObject& rule : rules) {
        editor.setWhen(rule);
        EXPECT_EQ(editor.when(), rule) << rule.value("kind").toString().toStdString();
    }
}

TEST_F(RuleEditing, TypedPhrasesReportTrimmedAndWithoutEmptyParts) {
    RuleEditor editor(client);
    editor.setWhen({{"kind", "title"}, {"phrases", QJsonArray()}});
    QSignalSpy edited(&editor, &RuleEditor::edited);
    QLineEdit* phrases = nullptr;
    for (QLineEdit* field : editor.findChildren<QLineEdit*>()) {
        if (field->placeholderText() == QLatin1String("subathon, 24 hour")) {
            phrases = field;
        }
    }
    ASSERT_NE(phrases, nullptr);
    QTest::keyClicks(phrases, " speed run , ,  , any%,");
    ASSERT_TRUE(eventually([&] { return !edited.isEmpty(); }));
    EXPECT_EQ(edited.last().first().toJsonObject(),
              (QJsonObject{{"kind", "title"}, {"phrases", QJsonArray{"speed run", "any%"}}}));
}

TEST_F(RuleEditing, ASpanEndingAtMidnightIsWrittenAsTheDaysEnd) {
    RuleEditor editor(client);
    editor.setWhen(times(1320, 120, 0));
    QSignalSpy edited(&editor, &RuleEditor::edited);
    QList<QTimeEdit*> edits = editor.findChildren<QTimeEdit*>();
    ASSERT_EQ(edits.size(), 2);
    edits[1]->setTime(QTime(0, 0));
    ASSERT_FALSE(edited.isEmpty());
    EXPECT_EQ(edited.last().first().toJsonObject(), times(1320, 1440, 0));
    edits[1]->setTime(QTime(2, 0));
    EXPECT_EQ(edited.last().first().toJsonObject(), times(1320, 120, 0));
}

TEST_F(RuleEditing, AHolidayIsChosenFromTheCoresCalendar) {
    RuleEditor editor(client);
    auto* kinds = editor.findChildren<QComboBox*>().first();
    QSignalSpy edited(&editor, &RuleEditor::edited);
    kinds->setCurrentIndex(kinds->findData("holiday"));
    emit kinds->activated(kinds->currentIndex());
    ASSERT_FALSE(edited.isEmpty());
    const QJsonObject rule = edited.last().first().toJsonObject();
    EXPECT_EQ(rule.value("kind"), "holiday");
    EXPECT_FALSE(rule.value("holiday").toString().isEmpty());
    EXPECT_FALSE(rule.contains("before"));
    EXPECT_TRUE(ruleProblem(rule).isEmpty());
}

TEST_F(RuleEditing, AFileNameOffersItsCategoryUntilOneIsChosen) {
    RuleEditor editor(client);
    editor.setFileHint(QStringLiteral("/pictures/space_race_logo (2).png"));
    QPushButton* offer = nullptr;
    for (QPushButton* button : editor.findChildren<QPushButton*>()) {
        if (button->objectName() == QLatin1String("LinkButton")) {
            offer = button;
        }
    }
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(offer->isHidden());
    EXPECT_EQ(offer->text(), "Use \u201cSpace Race\u201d?");
    QSignalSpy edited(&editor, &RuleEditor::edited);
    offer->click();
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited.first().first().toJsonObject(),
              (QJsonObject{{"kind", "category"}, {"slug", ""}, {"name", "Space Race"}}));
    EXPECT_TRUE(offer->isHidden());
    editor.setWhen(editor.when());
    EXPECT_TRUE(offer->isHidden());
    editor.setFileHint(QStringLiteral("/pictures/logo_final_4k.png"));
    EXPECT_TRUE(offer->isHidden());
}

// The add-pictures dialog: its title, button and height by the number of pictures, the question
// of the library's kind, and the status line counting the rules still to give.
TEST_F(RuleEditing, TheAddDialogCountsTheRulesStillToGive) {
    struct Shape {
        int pictures;
        QString title;
        QString button;
        int height;
    };
    for (const Shape& c : {Shape{1, "Add a picture", "Add", 380}, Shape{2, "Add 2 pictures", "Add 2", 580},
                           Shape{4, "Add 4 pictures", "Add 4", 720}}) {
        QStringList files;
        for (int i = 0; i < c.pictures; ++i) {
            files << QStringLiteral("/nowhere/logo%1.png").arg(i);
        }
        AddItemsDialog dialog(client, files, "date");
        EXPECT_EQ(dialog.windowTitle(), c.title);
        EXPECT_EQ(dialog.addButton()->text(), c.button);
        EXPECT_EQ(dialog.height(), c.height);
        EXPECT_EQ(dialog.findChildren<QFrame*>("FilterCard").size(), c.pictures);
        // A date library's pictures start with a whole rule each.
        EXPECT_TRUE(dialog.addButton()->isEnabled());
        EXPECT_EQ(dialog.statusLine()->text(),
                  "Each is copied into this library's own folder. New items go at the bottom; drag "
                  "them up to win over others.");
    }
    const auto question = [&](const QString& kind) {
        AddItemsDialog dialog(client, {"/nowhere/a.png"}, kind);
        QStringList texts;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->text().endsWith('?') || label->text().endsWith("that one.")) {
                texts << label->text();
            }
        }
        return texts;
    };
    EXPECT_EQ(question("category"),
              QStringList{"Which game or category does each one show? It shows only for exactly "
                          "that one."});
    EXPECT_EQ(question("title"), QStringList{"Which words in the stream's title bring each one up?"});
    EXPECT_EQ(question("time"), QStringList{"When in the day does each one show?"});
    EXPECT_EQ(question("date"), QStringList{"When in the year does each one show?"});

    // Title rules start without words: each counts until it has some, in any editor's order.
    AddItemsDialog dialog(client, {"/nowhere/a.png", "/nowhere/b.png", "/nowhere/c.png"}, "title");
    EXPECT_FALSE(dialog.addButton()->isEnabled());
    EXPECT_EQ(dialog.statusLine()->text(), "3 still need a rule. Nothing is added until each has one.");
    const QJsonObject words{{"kind", "title"}, {"phrases", QJsonArray{"speed run"}}};
    const QString still[] = {"2 still need a rule. Nothing is added until each has one.",
                             "1 still needs a rule. Nothing is added until each has one."};
    for (int i : {2, 0}) {
        dialog.editors().at(i)->setWhen(words);
        dialog.updateState();
        EXPECT_EQ(dialog.statusLine()->text(), still[i == 2 ? 0 : 1]);
        EXPECT_FALSE(dialog.addButton()->isEnabled());
    }
    dialog.editors().at(1)->setWhen(words);
    dialog.updateState();
    EXPECT_TRUE(dialog.addButton()->isEnabled());
    EXPECT_EQ(dialog.rules(), (QList<QJsonObject>{words, words, words}));
    dialog.editors().at(0)->setWhen({{"kind", "title"}, {"phrases", QJsonArray()}});
    dialog.updateState();
    EXPECT_FALSE(dialog.addButton()->isEnabled());
}

// Scrolling past the pictures' rules with the wheel changes none of them: not a month, a day
// or a kind of rule it passes over.
TEST_F(RuleEditing, TheWheelOverTheAddDialogsBoxesLeavesTheRules) {
    AddItemsDialog dialog(client, {"/nowhere/a.png", "/nowhere/b.png"}, "date");
    dialog.show();
    ASSERT_TRUE(testing_support::exposed(&dialog));
    const QList<QJsonObject> rules = dialog.rules();
    int tried = 0;
    for (QWidget* box : dialog.findChildren<QWidget*>()) {
        if ((qobject_cast<QComboBox*>(box) == nullptr && qobject_cast<QAbstractSpinBox*>(box) == nullptr) ||
            !box->isVisibleTo(&dialog)) {
            continue;
        }
        box->clearFocus();
        testing_support::turnWheel(box);
        ++tried;
    }
    EXPECT_GE(tried, 2 * 5) << "each rule's kind, months and days";
    EXPECT_EQ(dialog.rules(), rules);
}

}  // namespace
}  // namespace tandra::dynlib
