// Foldable sections of a column on the offscreen platform, with settings of the test's own.

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "theme/fold_header.h"
#include "theme/fold_sections.h"

namespace tandra::fold {
namespace {

QLabel* sectionLabel(const QString& text, const QString& key) {
    auto* label = new QLabel(text);
    label->setObjectName("SectionLabel");
    label->setProperty("inspectorFoldKey", key);
    return label;
}

// A column: "Filters" with two rows, "Effects" with one, a spacer, then a loose row.
struct Column {
    // Settings in `settings`, or in a folder of its own.
    explicit Column(const QString& settings = QString()) {
        testing_support::keepSettingsIn(settings.isEmpty() ? folder.path() : settings);
        column = new QVBoxLayout(&panel);
        column->addWidget(sectionLabel("Filters", "filters"));
        column->addWidget(filterRow = new QLabel("Blur"));
        column->addWidget(new QLabel("Sharpen"));
        column->addWidget(sectionLabel("Effects", "effects"));
        column->addWidget(effectRow = new QLabel("Glow"));
        column->addStretch(1);
        column->addWidget(loose = new QLabel("After the spacer"));
        panel.show();
    }
    QTemporaryDir folder;
    QWidget panel;
    QVBoxLayout* column = nullptr;
    QLabel* filterRow = nullptr;
    QLabel* effectRow = nullptr;
    QLabel* loose = nullptr;
    FoldSections sections;
};

TEST(FoldSections, OnlyEffectsStartsFoldedAndTheChoiceIsKept) {
    Column c;
    c.sections.install(c.column);
    ASSERT_EQ(c.sections.headers().size(), 2);
    EXPECT_FALSE(c.sections.isFolded("filters"));
    EXPECT_TRUE(c.sections.isFolded("effects"));
    EXPECT_TRUE(c.filterRow->isVisible());
    EXPECT_FALSE(c.effectRow->isVisible());
    EXPECT_EQ(c.filterRow->parentWidget(), c.sections.content("filters"));
    EXPECT_EQ(c.sections.content("filters")->objectName(), "InspectorFoldBody");
    // The spacer ends the body: what follows stays in the column.
    EXPECT_EQ(c.loose->parentWidget(), &c.panel);
    EXPECT_TRUE(c.loose->isVisible());

    QSignalSpy changed(&c.sections, &FoldSections::foldChanged);
    emit c.sections.header("effects")->toggleRequested();
    EXPECT_FALSE(c.sections.isFolded("effects"));
    EXPECT_TRUE(c.effectRow->isVisible());
    EXPECT_EQ(QSettings().value("inspector/fold/effects").toBool(), false);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).toString(), "effects");
    EXPECT_FALSE(FoldSections::storedFolded("effects"));
    EXPECT_FALSE(FoldSections::storedFolded("filters"));
}

TEST(FoldSections, KeysFromTheKeyboardAndTheCaption) {
    Column c;
    c.sections.install(c.column);
    Header* filters = c.sections.header("filters");
    ASSERT_NE(filters, nullptr);
    QTest::keyClick(filters, Qt::Key_Right);
    EXPECT_FALSE(c.sections.isFolded("filters"));
    QTest::keyClick(filters, Qt::Key_Space);
    EXPECT_TRUE(c.sections.isFolded("filters"));
    QTest::keyClick(filters, Qt::Key_Left);
    EXPECT_TRUE(c.sections.isFolded("filters"));
    c.sections.setCaption("filters", "(1)");
    EXPECT_EQ(filters->accessibleDescription(), "Folded, (1)");
    EXPECT_EQ(filters->accessibleName(), "Filters");
    QTest::keyClick(filters, Qt::Key_Return);
    EXPECT_FALSE(c.sections.isFolded("filters"));
    EXPECT_EQ(filters->accessibleDescription(), "Unfolded");
    EXPECT_EQ(filters->chevron()->accessibleName(), "Fold Filters");
    QTest::mouseClick(filters, Qt::LeftButton);
    EXPECT_TRUE(c.sections.isFolded("filters"));
}

TEST(FoldSections, ANewInstallFollowsTheStoredStateAndRevealUnfolds) {
    Column c;
    c.sections.install(c.column);
    c.sections.setFolded("filters", true);
    Column next(c.folder.path());
    next.sections.install(next.column);
    EXPECT_TRUE(next.sections.isFolded("filters"));
    EXPECT_FALSE(next.filterRow->isVisible());
    EXPECT_TRUE(next.sections.reveal(next.filterRow));
    EXPECT_FALSE(next.sections.isFolded("filters"));
    EXPECT_FALSE(next.sections.reveal(next.loose));
    EXPECT_FALSE(next.sections.reveal(nullptr));
    next.sections.foldAll(true);
    EXPECT_TRUE(next.sections.isFolded("filters"));
    EXPECT_TRUE(next.sections.isFolded("effects"));
    next.sections.foldAll(false);
    EXPECT_FALSE(next.sections.isFolded("effects"));
}

TEST(FoldSections, AHiddenLabelHidesItsSectionAndFoldAllLeavesIt) {
    Column c;
    auto* hidden = sectionLabel("Framings", "framings");
    c.column->insertWidget(0, hidden);
    hidden->hide();
    c.sections.install(c.column);
    Header* framings = c.sections.header("framings");
    ASSERT_NE(framings, nullptr);
    EXPECT_FALSE(framings->isVisible());
    c.sections.foldAll(true);
    EXPECT_FALSE(QSettings().contains("inspector/fold/framings"));
}

TEST(FoldSections, AContainerFoldsItsOwnRowsAndAButtonInAFoldedHeadingUnfolds) {
    QTemporaryDir folder;
    testing_support::keepSettingsIn(folder.path());
    QWidget panel;
    auto* column = new QVBoxLayout(&panel);
    auto* container = new QWidget;
    container->setProperty("inspectorFoldKey", "look");
    auto* inner = new QVBoxLayout(container);
    auto* heading = new QHBoxLayout;
    heading->addWidget(sectionLabel("Look", QString()));
    auto* add = new QPushButton("Add");
    heading->addWidget(add);
    inner->addLayout(heading);
    auto* row = new QLabel("Opacity");
    inner->addWidget(row);
    column->addWidget(container);
    auto* empty = new QWidget;
    empty->setProperty("inspectorFoldKey", "empty");
    column->addWidget(empty);
    panel.show();
    FoldSections sections;
    sections.install(column);
    ASSERT_EQ(sections.headers().size(), 1);
    Header* look = sections.header("look");
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->accessibleName(), "Look");
    sections.setFolded("look", true);
    EXPECT_FALSE(row->isVisible());
    ASSERT_NE(sections.content("look"), nullptr);
    EXPECT_EQ(sections.content("look")->parentWidget(), container);
    QTest::mousePress(add, Qt::LeftButton);
    EXPECT_FALSE(sections.isFolded("look"));
    EXPECT_TRUE(row->isVisible());
    QTest::mouseRelease(add, Qt::LeftButton);
}

TEST(FoldSections, TwoSectionsOfOneKeyFoldTogether) {
    Column c;
    c.column->addWidget(sectionLabel("More filters", "filters"));
    auto* more = new QLabel("Tint");
    c.column->addWidget(more);
    c.sections.install(c.column);
    c.sections.setFolded("filters", true);
    EXPECT_FALSE(c.filterRow->isVisible());
    EXPECT_FALSE(more->isVisible());
}

}  // namespace
}  // namespace tandra::fold
