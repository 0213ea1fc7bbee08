// The rule editor as the item pane and the add-pictures dialog use it, with the core's holiday
// calendar: what each page writes, what the user's typing reports, and the offer a file's name
// makes.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include "core/core_client.h"
#include "library/dynamic/model/when_rule.h"
#include "library/dynamic/rule_editor.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"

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

}  // namespace
}  // namespace tandra::dynlib
