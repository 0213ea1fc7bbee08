// The value editor: what it gives back untouched and after an edit, what it keeps as it was, and
// when a value is not valid.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QAbstractSpinBox>

#include "automation/widgets/tests/json_text.h"
#include "automation/widgets/value_editor.h"

namespace tandra {
namespace {

using testing_support::jsonObject;
using testing_support::jsonText;

QComboBox* kindBox(AutomationValueEditor& editor) {
    return editor.findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly).value(0);
}

// An arithmetic tree `levels` deep, a number at its bottom.
QJsonObject nestedArithmetic(int levels) {
    QJsonObject value = jsonObject(R"({"kind":"literal","value":{"type":"number","value":1}})");
    for (int i = 0; i < levels; ++i) {
        value = QJsonObject{{"kind", "arithmetic"}, {"operator", "add"}, {"left", value},
                            {"right", value}};
    }
    return value;
}

TEST(ValueEditor, AnUntouchedEditorGivesBackWhatItWasGiven) {
    const char* values[] = {
        R"({"kind":"literal","value":{"type":"number","value":0.1234567},"note":"mine"})",
        R"({"kind":"reference","name":" var.count "})",
        R"({"kind":"arithmetic","operator":"power","left":{},"right":{"kind":"template","text":"a"}})",
        R"({"kind":"lookup","table":"t"})",
        R"({"kind":"literal","value":{"type":"colour","value":"#fff"}})",
    };
    for (const char* value : values) {
        AutomationValueEditor editor(jsonObject(value));
        QSignalSpy changed(&editor, &AutomationValueEditor::changed);
        EXPECT_EQ(jsonText(editor.value()), jsonText(jsonObject(value)));
        EXPECT_TRUE(editor.isValid()) << value;
        EXPECT_EQ(changed.count(), 0);
    }
    AutomationValueEditor empty;
    EXPECT_EQ(jsonText(empty.value()),
              jsonText(jsonObject(R"({"kind":"literal","value":{"type":"number","value":0}})")));
    EXPECT_EQ(kindBox(empty)->currentText(), "Number");
}

TEST(ValueEditor, UnknownKindsAndTypesAreKeptAsTheyWere) {
    for (const char* value : {R"({"kind":"lookup"})", R"({"kind":"literal","value":{"type":"colour"}})"}) {
        AutomationValueEditor editor(jsonObject(value));
        QComboBox* kinds = kindBox(editor);
        EXPECT_EQ(kinds->currentIndex(), kinds->count() - 1);
        EXPECT_TRUE(kinds->currentText().startsWith("Unavailable (")) << value;
        ASSERT_EQ(editor.findChildren<QLabel*>().size(), 1);
        EXPECT_EQ(editor.findChildren<QLabel*>().first()->text(), "This value is kept as it was");
    }
}

TEST(ValueEditor, EditingOneSideLeavesTheOtherAsItWas) {
    const QJsonObject value = jsonObject(R"({"kind":"arithmetic","operator":"modulo",
        "left":{"kind":"literal","value":{"type":"number","value":0.12345678},"extra":1},
        "right":{"kind":"reference","name":"var.count"}})");
    AutomationValueEditor editor(value);
    QLineEdit* name = nullptr;
    for (QLineEdit* edit : editor.findChildren<QLineEdit*>()) {
        if (!qobject_cast<QAbstractSpinBox*>(edit->parent())) name = edit;
    }
    ASSERT_NE(name, nullptr);
    name->setText("var.total");
    QJsonObject expected = value;
    expected.insert("right", QJsonObject{{"kind", "reference"}, {"name", "var.total"}});
    EXPECT_EQ(jsonText(editor.value()), jsonText(expected));
}

TEST(ValueEditor, AKindChangeStartsFromTheDefaults) {
    AutomationValueEditor editor(jsonObject(R"({"kind":"literal","value":{"type":"number","value":5}})"));
    QSignalSpy changed(&editor, &AutomationValueEditor::changed);
    QComboBox* kinds = kindBox(editor);
    kinds->setCurrentIndex(kinds->findData("arithmetic"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(jsonText(editor.value()), jsonText(jsonObject(R"({"kind":"arithmetic","operator":"add",
        "left":{"kind":"literal","value":{"type":"number","value":0}},
        "right":{"kind":"literal","value":{"type":"number","value":0}}})")));
    kinds->setCurrentIndex(kinds->findData("number"));
    EXPECT_EQ(jsonText(editor.value()),
              jsonText(jsonObject(R"({"kind":"literal","value":{"type":"number","value":0}})")));
}

TEST(ValueEditor, ValidityOfNamesAndDepth) {
    struct Case {
        QJsonObject value;
        bool valid;
    };
    const Case cases[] = {
        {jsonObject(R"({"kind":"reference","name":"   "})"), false},
        {jsonObject(R"({"kind":"reference","name":" a "})"), true},
        {jsonObject(R"({"kind":"arithmetic","left":{"kind":"reference","name":""}})"), false},
        {nestedArithmetic(7), true},
        {nestedArithmetic(8), false},
    };
    for (const Case& c : cases) {
        AutomationValueEditor editor(c.value);
        EXPECT_EQ(editor.isValid(), c.valid) << jsonText(c.value);
    }
    // The eighth level shows the kept note, and its JSON comes back unchanged.
    AutomationValueEditor deep(nestedArithmetic(8));
    EXPECT_FALSE(deep.findChildren<QLabel*>().isEmpty());
    EXPECT_EQ(jsonText(deep.value()), jsonText(nestedArithmetic(8)));
}

TEST(ValueEditor, EditedValuesAreWrittenInTheirForms) {
    AutomationValueEditor duration(
        jsonObject(R"({"kind":"literal","value":{"type":"duration","value":1500.7}})"));
    QDoubleSpinBox* ms = duration.findChild<QDoubleSpinBox*>();
    ASSERT_NE(ms, nullptr);
    EXPECT_EQ(ms->value(), 1501);
    EXPECT_EQ(ms->text(), "1501 ms");
    ms->setValue(2000);
    EXPECT_EQ(jsonText(duration.value()),
              jsonText(jsonObject(R"({"kind":"literal","value":{"type":"duration","value":2000}})")));

    AutomationValueEditor flag(jsonObject(R"({"kind":"literal","value":{"type":"boolean","value":true}})"));
    QCheckBox* check = flag.findChild<QCheckBox*>();
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isChecked());
    check->setChecked(false);
    EXPECT_EQ(jsonText(flag.value()),
              jsonText(jsonObject(R"({"kind":"literal","value":{"type":"boolean","value":false}})")));

    const QString longText(5000, QLatin1Char('x'));
    const QJsonObject words{{"kind", "literal"},
                            {"value", QJsonObject{{"type", "text"}, {"value", longText}}}};
    AutomationValueEditor textEditor(words);
    ASSERT_NE(textEditor.findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(textEditor.findChild<QLineEdit*>()->text().size(), 4096);
    EXPECT_EQ(textEditor.value(), words);
}

TEST(ChoiceCombo, AKeyItDoesNotListIsAddedAsUnavailable) {
    std::unique_ptr<QComboBox> listed(choiceCombo({{"Add", "add"}, {"Divide", "divide"}}, "divide"));
    EXPECT_EQ(listed->count(), 2);
    EXPECT_EQ(listed->currentText(), "Divide");
    std::unique_ptr<QComboBox> unlisted(choiceCombo({{"Add", "add"}}, "modulo"));
    EXPECT_EQ(unlisted->count(), 2);
    EXPECT_EQ(unlisted->currentText(), "Unavailable (modulo)");
    EXPECT_EQ(unlisted->currentData().toString(), "modulo");
    std::unique_ptr<QComboBox> none(choiceCombo({{"Add", "add"}}, ""));
    EXPECT_EQ(none->count(), 1);
    EXPECT_EQ(none->currentIndex(), 0);
}

}  // namespace
}  // namespace tandra
