// Theme Studio's checks panel over a scratch themes folder: the summary and the list follow the
// draft's grades, a selected pair stays selected by its key while it still fails, pointing at an
// entry outlines its places, and the colour-vision choice reaches the overlay.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "theme/engine/theme_checks.h"
#include "theme/engine/token_catalogue.h"
#include "theme/studio/example_highlight.h"
#include "theme/studio/theme_studio.h"
#include "theme/studio/vision_overlay.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

class ChecksPanel : public testing::Test {
  protected:
    void SetUp() override {
        saved_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        testing_support::keepSettingsIn(settings_.path());
        ASSERT_TRUE(QDir().mkpath(ThemeManager::userThemesDir()));
        ThemeManager::instance().rescan();
        ASSERT_TRUE(ThemeManager::instance().apply("studio-dark"));
        studio_ = std::make_unique<ThemeStudio>(QString());
    }
    void TearDown() override {
        studio_.reset();
        ThemeManager::instance().clearDraft("my-studio-dark");
        QDir(ThemeManager::userThemesDir()).removeRecursively();
        ThemeManager::instance().rescan();
        ThemeManager::instance().apply("studio-dark");
        QSettings().clear();
        if (saved_.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", saved_);
        }
    }
    int graded() const {
        int count = 0;
        for (const checks::ContrastResult& result : checks::contrast(studio_->lastLoad().theme))
            count += result.minimum > 0 ? 1 : 0;
        return count;
    }
    QStringList identities() const {
        QStringList keys;
        for (int row = 0; row < studio_->contrastList()->count(); ++row)
            keys << studio_->contrastList()->item(row)->data(Qt::UserRole + 5).toString();
        return keys;
    }

    QTemporaryDir data_;
    QTemporaryDir settings_;
    QByteArray saved_;
    std::unique_ptr<ThemeStudio> studio_;
};

TEST_F(ChecksPanel, ABuiltInCopyPassesAndShowAllListsEveryPair) {
    ASSERT_TRUE(checks::statusVsAccent(studio_->lastLoad().theme).isEmpty());
    EXPECT_EQ(studio_->checksSummary()->text(), QString("All %1 contrast pairs pass.").arg(graded()));
    QListWidget* list = studio_->contrastList();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(),
              "Every text color reads on its background, and status colors stand apart from the accent.");
    EXPECT_FALSE(list->item(0)->data(Qt::UserRole).isValid());
    const int row = std::max(list->sizeHintForRow(0), 20);
    EXPECT_EQ(list->height(), row + 8);

    studio_->showAllBox()->setChecked(true);
    EXPECT_EQ(list->count(), checks::contrast(studio_->lastLoad().theme).size());
    EXPECT_EQ(list->item(0)->data(Qt::UserRole + 5).toString(),
              checks::pairKey(checks::contrast(studio_->lastLoad().theme).first()));
    EXPECT_EQ(list->height(), row * 4 + row / 2 + 8);  // four and a half rows, then it scrolls
}

TEST_F(ChecksPanel, AFailingPairIsListedLocatedAndKeptSelectedByItsKey) {
    studio_->setToken("color.text", "#2A2B30");
    const QList<checks::ContrastResult> results = checks::contrast(studio_->lastLoad().theme);
    QList<checks::ContrastResult> failing;
    for (const checks::ContrastResult& result : results) {
        if (!result.passes)
            failing << result;
    }
    ASSERT_FALSE(failing.isEmpty());
    EXPECT_EQ(studio_->checksSummary()->text(),
              QString("%1 of %2 contrast pairs fail.").arg(failing.size()).arg(graded()));
    QListWidget* list = studio_->contrastList();
    QListWidgetItem* first = list->item(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->data(Qt::UserRole + 5).toString(), checks::pairKey(failing.first()));
    EXPECT_EQ(first->text(), checks::resultLine(failing.first()) + "  ·  " + changeHint(failing.first()));
    EXPECT_EQ(studio_->highlight()->marked().mid(0, areasShowingPair(failing.first()).size()),
              areasShowingPair(failing.first()));

    list->setCurrentItem(first);
    EXPECT_EQ(studio_->highlight()->names(), areasShowingPair(failing.first()));
    const QString key = first->data(Qt::UserRole + 5).toString();
    // Still failing with another ratio: rebuilt, the same pair selected and located again.
    studio_->setToken("color.text", "#2E2F34");
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->data(Qt::UserRole + 5).toString(), key);
    EXPECT_EQ(studio_->highlight()->names(), areasShowingPair(failing.first()));
    // Passing again: gone, and the preview's target with it.
    studio_->setToken("color.text", QJsonValue::Null);
    EXPECT_FALSE(identities().contains(key));
    EXPECT_TRUE(studio_->highlight()->names().isEmpty());
}

TEST_F(ChecksPanel, ClickingAnEntryEditsItsColourAndShiftClickingTheOtherOne) {
    studio_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(studio_.get()));
    QListWidget* list = studio_->contrastList();
    // The all-clear entry opens nothing: the focus stays with the list clicked.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(QApplication::focusWidget(), list);

    const QString accent = studio_->lastLoad().theme.color("color.accent").name().toUpper();
    studio_->setToken("color.live", accent);
    const struct {
        Qt::KeyboardModifiers modifiers;
        const char* token;
    } cases[] = {{Qt::NoModifier, "color.live"}, {Qt::ShiftModifier, "color.accent"}, {Qt::NoModifier, "color.live"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        QListWidgetItem* item = list->item(int(identities().indexOf("color.live")));
        ASSERT_NE(item, nullptr);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, c.modifiers, list->visualItemRect(item).center());
        EXPECT_EQ(QApplication::focusWidget(), studio_->tokenField(c.token));
    }
}

TEST_F(ChecksPanel, AStatusColourNearTheAccentIsListedWhileThePairsPass) {
    const QString accent = studio_->lastLoad().theme.color("color.accent").name().toUpper();
    studio_->setToken("color.live", accent);
    EXPECT_TRUE(studio_->checksSummary()->text().startsWith("All "));
    ASSERT_TRUE(identities().contains("color.live"));
    QListWidgetItem* item = studio_->contrastList()->item(int(identities().indexOf("color.live")));
    EXPECT_EQ(item->data(Qt::UserRole).toString(), "color.live");
    EXPECT_EQ(item->data(Qt::UserRole + 1).toString(), "color.accent");
    EXPECT_TRUE(item->data(Qt::UserRole + 4).toString().endsWith(", or Accent"));

    // Leaving the list with nothing selected takes the target away; with the entry selected it returns.
    studio_->locatePair(item);
    EXPECT_FALSE(studio_->highlight()->names().isEmpty());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(studio_->contrastList()->viewport(), &leave);
    EXPECT_TRUE(studio_->highlight()->names().isEmpty());
    studio_->contrastList()->setCurrentItem(item);
    studio_->locatePair(nullptr);
    QCoreApplication::sendEvent(studio_->contrastList()->viewport(), &leave);
    EXPECT_EQ(studio_->highlight()->names(), areasUsingToken("color.live"));
}

TEST_F(ChecksPanel, TheColourVisionChoiceReachesTheOverlay) {
    auto* group = studio_->findChildren<QButtonGroup*>().last();
    ASSERT_NE(group->button(3), nullptr);
    EXPECT_TRUE(group->button(0)->isChecked());
    studio_->setVisionMode(2);
    EXPECT_TRUE(group->button(2)->isChecked());
    EXPECT_EQ(studio_->visionOverlay()->mode(), 2);
    studio_->setVisionMode(7);
    EXPECT_TRUE(group->button(0)->isChecked());
    EXPECT_EQ(studio_->visionOverlay()->mode(), 7);
    group->button(3)->click();
    EXPECT_EQ(studio_->visionOverlay()->mode(), 3);
    group->button(0)->click();
    EXPECT_EQ(studio_->visionOverlay()->mode(), 0);
    EXPECT_FALSE(studio_->visionOverlay()->renewing());
}

TEST_F(ChecksPanel, ThePlaceSelfCheckTellsMissingAndHiddenPlaces) {
    studio_->show();
    QWidget* stage = studio_->previewStage();
    auto* header = new QWidget(stage);
    header->setGeometry(0, 0, 200, 40);
    tagExample(header, {"header"});
    auto* hidden = new QWidget(stage);
    hidden->setGeometry(0, 50, 200, 40);
    tagExample(hidden, {"on-air"});
    header->show();
    hidden->hide();
    const QStringList problems = studio_->exampleProblems();
    const TokenArea* onAir = nullptr;
    for (const TokenArea& place : tokenAreas()) {
        if (place.key == "on-air")
            onAir = &place;
    }
    ASSERT_NE(onAir, nullptr);
    EXPECT_TRUE(problems.contains(QString("on-air (%1) is off screen even when lit").arg(onAir->title)));
    for (const QString& problem : problems)
        EXPECT_FALSE(problem.startsWith("header ")) << problem.toStdString();
    QStringList keys;
    for (const QString& problem : problems)
        keys << problem.section(' ', 0, 0);
    // The header's live badges are hidden here; the scenes, layers and inspector panels are the
    // studio window's own; every place of the preview's samples is there and seen when lit.
    EXPECT_EQ(keys, (QStringList{"on-air", "scenes", "layers", "inspector"})) << problems.join("\n").toStdString();
    EXPECT_TRUE(studio_->highlight()->names().isEmpty());
}

}  // namespace
}  // namespace tandra
