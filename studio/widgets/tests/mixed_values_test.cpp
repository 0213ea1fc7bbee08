// The "Mixed" state of the value editors and the merge of one layer's edit into the others.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QSpinBox>

#include "widgets/mixed_values.h"

namespace tandra {
namespace {

QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

TEST(MixedValues, ANumberBoxShowsMixedOneStepBelowItsMinimumAndComesBack) {
    QDoubleSpinBox box;
    box.setRange(0, 100);
    box.setSingleStep(5);
    box.setSpecialValueText("Off");
    mixed::setDouble(&box, true, 40);
    EXPECT_DOUBLE_EQ(box.minimum(), -5);
    EXPECT_DOUBLE_EQ(box.value(), -5);
    EXPECT_EQ(box.specialValueText(), mixed::label());
    EXPECT_EQ(box.text(), "Mixed");
    mixed::setDouble(&box, true, 40);
    EXPECT_DOUBLE_EQ(box.minimum(), -5);
    mixed::setDouble(&box, false, 40);
    EXPECT_DOUBLE_EQ(box.minimum(), 0);
    EXPECT_EQ(box.specialValueText(), "Off");
    EXPECT_DOUBLE_EQ(box.value(), 40);
}

TEST(MixedValues, AnIntegerBoxStepsAtLeastOne) {
    for (int step : {0, 1}) {
        QSpinBox box;
        box.setRange(10, 50);
        box.setSingleStep(step);
        mixed::setInt(&box, true, 20);
        EXPECT_EQ(box.minimum(), 9);
        mixed::setInt(&box, false, 20);
        EXPECT_EQ(box.minimum(), 10);
        EXPECT_EQ(box.value(), 20);
    }
    QSpinBox coarse;
    coarse.setRange(0, 100);
    coarse.setSingleStep(10);
    mixed::setInt(&coarse, true, 0);
    EXPECT_EQ(coarse.minimum(), -10);
    mixed::setInt(nullptr, true, 0);
}

TEST(MixedValues, ACheckBoxIsPartlyCheckedWhileMixed) {
    QCheckBox box;
    mixed::setCheck(&box, true, true);
    EXPECT_TRUE(box.isTristate());
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
    mixed::setCheck(&box, false, true);
    EXPECT_FALSE(box.isTristate());
    EXPECT_EQ(box.checkState(), Qt::Checked);
}

TEST(MixedValues, AComboBoxShowsThePlaceholderWhileMixed) {
    QComboBox box;
    box.addItems({"Fade", "Cut"});
    mixed::setCombo(&box, true, 1);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.placeholderText(), "Mixed");
    mixed::setCombo(&box, false, 1);
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_TRUE(box.placeholderText().isEmpty());
}

struct MergeCase {
    const char* before;
    const char* after;
    const char* target;
    const char* merged;
};

TEST(MixedValues, MergesOnlyWhatTheEditChanged) {
    const MergeCase cases[] = {
        {R"({"a":1,"b":{"x":1,"y":2}})", R"({"a":1,"b":{"x":3,"y":2},"c":true})",
         R"({"a":9,"b":{"x":1,"y":7},"d":0})", R"({"a":9,"b":{"x":3,"y":7},"c":true,"d":0})"},
        // A key the edit dropped goes, even where the target differed.
        {R"({"a":1,"gone":1})", R"({"a":1})", R"({"a":2,"gone":5})", R"({"a":2})"},
        // A changed value that is no object on every side is taken whole.
        {R"({"b":{"x":1}})", R"({"b":[1,2]})", R"({"b":{"x":5}})", R"({"b":[1,2]})"},
        {R"({"b":1})", R"({"b":{"x":1}})", R"({"b":{"y":2}})", R"({"b":{"x":1}})"},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.after);
        EXPECT_EQ(mixed::mergeChanges(json(c.before), json(c.after), json(c.target)),
                  json(c.merged));
    }
}

}  // namespace
}  // namespace tandra
