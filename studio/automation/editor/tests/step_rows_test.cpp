// Step rows: how each stored form loads onto its row kind and reads back, the fields a kind shows
// and where they stand, the special loads (durations, timer units, volume), and the reactions of
// single fields (the timer unit's limit, the burst colour, the folder pick).

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>

#include "automation/editor/step_catalogue.h"
#include "automation/editor/tests/editor_fixture.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using testing_support::EditorTest;
using testing_support::object;
using testing_support::text;

using StepRows = EditorTest;

// A rule whose one step is `step`.
QJsonObject ruleWith(const QJsonObject& step) {
    return {{"id", "r"}, {"name", "Steps"}, {"trigger", QJsonObject{{"kind", "manual"}}},
            {"steps", QJsonArray{step}}};
}

TEST_F(StepRows, EachStoredFormLoadsOntoItsKindAndReadsBack) {
    struct Case {
        const char* stored;
        const char* label;
        // Empty: the stored step itself.
        const char* written;
    };
    const Case cases[] = {
        {R"({"kind":"set_item_visible","item":"0192f3a0-7a5e-7000-8000-00000000d001","visible":false})",
         "Hide a layer", ""},
        {R"({"kind":"set_muted","source":"S"})", "Mute or unmute a source",
         R"({"kind":"set_muted","source":"S","to":"toggle"})"},
        {R"({"kind":"timer","source":"T"})", "Start or pause a timer",
         R"({"kind":"timer","op":"toggle","source":"T"})"},
        {R"({"kind":"clip_wall","source":"W"})", "Clip wall: reset",
         R"({"kind":"clip_wall","op":"reset","source":"W"})"},
        {R"({"kind":"freeze","node":"N"})", "Freeze to still", R"({"kind":"freeze","node":"N","to":"on"})"},
        {R"({"kind":"neon_sign","source":"L"})", "Neon: ignite",
         R"({"kind":"neon_sign","op":"ignite","source":"L"})"},
        {R"({"kind":"clip_wall","op":"focus","source":"W"})", "Clip wall: show all of it", ""},
        {R"({"kind":"clip_wall","op":"focus","source":"W","tile":3})", "Clip wall: zoom into tile", ""},
        {R"({"kind":"clip_wall","op":"focus","source":"W","tile":3,"finish":true})",
         "Clip wall: zoom into tile and switch to its scene", ""},
        {R"({"kind":"clip_wall","op":"swap","source":"W","tile_from":"@x","tile":2,"show":"0192f3a0-7a5e-7000-8000-00000000a002"})",
         "Clip wall: show a scene in a tile", ""},
        {R"({"kind":"for","ms":2500,"action":{"kind":"set_item_visible","item":"0192f3a0-7a5e-7000-8000-00000000d001","visible":true}})",
         "Show a layer for a while", ""},
        {R"({"kind":"label","name":"photo","action":{"kind":"screenshot","of":{"kind":"scene","scene":"0192f3a0-7a5e-7000-8000-00000000a001"},"format":"png"}})",
         "Take a screenshot", ""},
        {R"({"kind":"label","name":"nap","action":{"kind":"wait","ms":5}})", "(kept as it was)", ""},
        {R"({"kind":"teleport","where":"moon","how":[1,2]})", "(kept as it was)", ""},
        {R"({"kind":"set_volume","source":"S","gain_db":null})", "Set a source's volume", ""},
        {R"({"kind":"wait_until","when":{"kind":"live"}})", "Wait until",
         R"({"kind":"wait_until","timeout_ms":30000,"when":{"kind":"live"}})"},
        {R"({"kind":"fade_filter","filter":"F","key":"gamma","to":1.5,"duration_ms":250,"easing":{"curve":"linear"}})",
         "Fade a filter setting",
         R"({"kind":"fade_filter","filter":"F","key":"gamma","to":1.5,"duration_ms":250,"easing":{"curve":"linear","mode":"in_out"}})"},
        {R"({"kind":"clip_wall_pick","source":"W","margin":0.1,"seed":7,"partly":true})",
         "Clip wall: pick a random visible tile", ""},
        {R"({"kind":"freeze_still","of":{"kind":"program"},"into":{"kind":"new_layer","scene":"0192f3a0-7a5e-7000-8000-00000000a001","name":"Still","hidden":true}})",
         "Freeze into a still", ""},
    };
    for (const Case& c : cases) {
        const QJsonObject stored = object(c.stored);
        auto editor = open(ruleWith(stored));
        ASSERT_EQ(editor->stepRows().size(), 1) << c.stored;
        QWidget* row = editor->stepRows().first();
        EXPECT_EQ(kindOf(row)->currentText(), c.label) << c.stored;
        EXPECT_EQ(kindOf(row)->findData("raw") >= 0, QString(c.label) == "(kept as it was)") << c.stored;
        const QJsonObject expected = *c.written ? object(c.written) : stored;
        EXPECT_EQ(text(editor->stepFromRow(row)), text(expected)) << c.stored;
    }
}

TEST_F(StepRows, DurationsTimerUnitsAndVolumesLoadAsTheirFieldsShowThem) {
    const std::tuple<double, double, const char*> timers[] = {
        {7200000, 2, "hours"}, {120000, 2, "minutes"}, {90000, 90, "seconds"}, {1500, 1, "seconds"}};
    for (const auto& [ms, amount, unit] : timers) {
        auto editor = open(ruleWith(QJsonObject{{"kind", "timer"}, {"op", "add"}, {"source", "T"}, {"ms", ms}}));
        QWidget* row = editor->stepRows().first();
        EXPECT_EQ(field<QDoubleSpinBox>(row, "timerAmount")->value(), amount) << ms;
        EXPECT_EQ(field<QComboBox>(row, "timerUnit")->currentText(), unit) << ms;
    }
    auto silent = open(ruleWith(object(R"({"kind":"set_volume","source":"S","gain_db":null})")));
    EXPECT_EQ(field<QDoubleSpinBox>(silent->stepRows().first(), "db")->text(), "Silent");
    auto level = open(ruleWith(object(R"({"kind":"set_volume","source":"S"})")));
    EXPECT_EQ(field<QDoubleSpinBox>(level->stepRows().first(), "db")->value(), 0);
    auto until = open(ruleWith(object(R"({"kind":"wait_until","when":{"kind":"live"}})")));
    QWidget* row = until->stepRows().first();
    EXPECT_EQ(field<QDoubleSpinBox>(row, "secs")->text(), "up to 30.0 s");
    EXPECT_EQ(field<QComboBox>(row, "onTimeout")->currentText(), "then stop the run");
}

TEST_F(StepRows, AKindShowsItsFieldsInTheOneOrderAndKeepsTheOthersHidden) {
    auto editor = open({});
    QWidget* row = editor->stepRows().first();
    EXPECT_TRUE(field<QWidget>(row, "layer")->isVisibleTo(row));
    EXPECT_TRUE(field<QWidget>(row, "framing")->isVisibleTo(row));
    for (const char* kind : {"fade_filter", "wall_pick", "neon_burst", "screenshot", "show", "wait"}) {
        chooseKind(row, kind);
    }
    EXPECT_FALSE(field<QWidget>(row, "filter")->isVisibleTo(row)) << "made for the fade, kept hidden";
    auto* secs = field<QDoubleSpinBox>(row, "secs");
    EXPECT_TRUE(secs->isVisibleTo(row));
    EXPECT_TRUE(secs->prefix().isEmpty());
    EXPECT_FALSE(field<QWidget>(row, "neonSign")->isVisibleTo(row));
    EXPECT_EQ(editor->stepField(row, "secs"), secs) << "made once";
    EXPECT_EQ(editor->stepField(row, "nonsense"), nullptr);

    for (const char* name : {"match", "test", "negate"}) {
        EXPECT_NE(editor->stepField(row, name), nullptr) << name;
    }
    auto* layout = qobject_cast<QHBoxLayout*>(row->layout());
    int last = layout->indexOf(kindOf(row));
    for (const QString& name : stepFieldOrder()) {
        auto* widget = field<QWidget>(row, name.toLatin1().constData());
        if (widget == nullptr) continue;
        EXPECT_GT(layout->indexOf(widget), last) << name.toStdString();
        last = layout->indexOf(widget);
    }
    EXPECT_GT(layout->indexOf(field<QWidget>(row, "neonSign")), last);
}

TEST_F(StepRows, TheTimerUnitLimitsTheAmountToTenThousandHours) {
    auto editor = open({});
    QWidget* row = editor->stepRows().first();
    chooseKind(row, "timer_add");
    auto* unit = field<QComboBox>(row, "timerUnit");
    auto* amount = field<QDoubleSpinBox>(row, "timerAmount");
    unit->setCurrentIndex(unit->findData(3600000));
    EXPECT_EQ(amount->maximum(), 10000);
    unit->setCurrentIndex(unit->findData(1000));
    EXPECT_EQ(amount->maximum(), 36000000);
}

TEST_F(StepRows, TheBurstColourPickReusesAnEntryAndACancelGoesBackToTheFirst) {
    auto editor = open({});
    QWidget* row = editor->stepRows().first();
    chooseKind(row, "neon_burst");
    auto* colours = field<QComboBox>(row, "neonColor");
    const int pick = colours->findData("pick");
    const int count = colours->count();
    auto answer = [&](const QColor& colour) {
        testing_support::whenModal([colour](QDialog* dialog) {
            auto* picker = qobject_cast<QColorDialog*>(dialog);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->windowTitle(), "Burst color");
            if (colour.isValid()) {
                picker->setCurrentColor(colour);
                picker->accept();
            } else {
                picker->reject();
            }
        });
        colours->setCurrentIndex(colours->findData("pick"));
        emit colours->activated(colours->currentIndex());
    };
    answer(QColor("#FF3FB4"));
    EXPECT_EQ(colours->currentText(), "Pink");
    EXPECT_EQ(colours->count(), count);
    answer(QColor(10, 20, 30));
    answer(QColor(10, 20, 30));
    EXPECT_EQ(colours->count(), count + 1);
    EXPECT_EQ(colours->currentData().toString(), "#0a141e");
    EXPECT_EQ(colours->findData("#0a141e"), pick) << "before Other color…";
    answer(QColor());
    EXPECT_EQ(colours->currentIndex(), 0);
}

TEST_F(StepRows, AFolderPickKeepsThePreviousFolderWhenCancelled) {
    QTemporaryDir folder;
    // The picker opens on the recordings folder. One that doesn't exist (the default one on a
    // clean machine) would open on its parent with its name typed in, and accepting would ask
    // for that missing folder: the recordings go to a folder that exists.
    QTemporaryDir recordings;
    ASSERT_EQ(client.setMediaFolder(recordings.path()), "");
    auto editor = open(ruleWith(object(R"({"kind":"screenshot","of":{"kind":"program"}})")));
    QWidget* row = editor->stepRows().first();
    auto* where = field<QComboBox>(row, "where");
    auto choose = [&](const QString& answer, const char* title) {
        testing_support::whenModal([answer, title](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr);
            EXPECT_EQ(files->windowTitle(), title);
            if (answer.isEmpty()) {
                files->reject();
            } else {
                // As a user does: into the folder, nothing typed, Choose. (A name typed while the
                // name field has the focus would not replace what it holds.)
                files->setDirectory(answer);
                if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                    name->clear();
                }
                static_cast<QDialog*>(files)->accept();
            }
        });
        where->setCurrentIndex(1);
        emit where->activated(1);
    };
    choose({}, "Save screenshots in");
    EXPECT_EQ(where->currentText(), "To the recordings folder");
    choose(folder.path(), "Save screenshots in");
    ASSERT_EQ(where->count(), 3);
    EXPECT_EQ(where->currentData().toString(), folder.path());
    choose({}, "Save screenshots in");
    EXPECT_EQ(where->currentData().toString(), folder.path());
    EXPECT_EQ(editor->stepFromRow(row).value("folder").toString(), folder.path());
}

}  // namespace
}  // namespace tandra
