// The narrow-layout checks' toolkit: the type-size theme over the user's theme and back, the
// rectangle text, widget pictures in the folder and the report's lines and code.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWidget>

#include "selftest/harness/narrow_layout.h"
#include "testing/scratch_settings.h"
#include "theme/theme_manager.h"

namespace tandra::selftest {
namespace {

TEST(NarrowLayout, TheTypeSizeDocumentScalesTheOtherSizesAsBodyIs) {
    const QByteArray text =
        typeSizeDocument("updates-narrow-check", "Updates narrow check", "studio-dark", 15, {10, 11, 9, 20});
    EXPECT_FALSE(text.contains("\": ") || text.contains(", \"")) << "compact: " << text.toStdString();
    EXPECT_FALSE(text.contains('\n'));
    const QJsonObject document = QJsonDocument::fromJson(text).object();
    EXPECT_EQ(document.value("format"), "tandra-theme/1");
    EXPECT_EQ(document.value("id"), "updates-narrow-check");
    EXPECT_EQ(document.value("name"), "Updates narrow check");
    EXPECT_EQ(document.value("extends"), "studio-dark");
    const QJsonObject tokens = document.value("tokens").toObject();
    EXPECT_EQ(tokens.size(), 4);
    EXPECT_EQ(tokens.value("font.size.body"), 15);
    EXPECT_EQ(tokens.value("font.size.small"), 17) << "16.5 rounds away from zero";
    EXPECT_EQ(tokens.value("font.size.caption"), 14) << "13.5 rounds away from zero";
    EXPECT_EQ(tokens.value("font.size.title"), 30);
    // No base body size reads as 1.
    const QJsonObject fromNothing =
        QJsonDocument::fromJson(typeSizeDocument("a", "A", "b", 2, {0, 3, 0, 0})).object().value("tokens").toObject();
    EXPECT_EQ(fromNothing.value("font.size.small"), 6);
    EXPECT_EQ(roundHalfAway(-2.5), -3);
    EXPECT_EQ(roundHalfAway(-2.4), -2);
    EXPECT_EQ(roundHalfAway(2.5), 3);
}

class TypeSizes : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(settings_.isValid() && cache_.isValid());
        savedCache_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", cache_.path().toUtf8());
        testing_support::keepSettingsIn(settings_.path());
        ThemeManager::instance().rescan();
        ASSERT_TRUE(ThemeManager::instance().apply("studio-dark"));
    }
    void TearDown() override {
        ThemeManager::instance().apply("studio-dark");
        if (savedCache_.isNull()) {
            qunsetenv("XDG_CACHE_HOME");
        } else {
            qputenv("XDG_CACHE_HOME", savedCache_);
        }
    }
    QTemporaryDir settings_;
    QTemporaryDir cache_;
    QByteArray savedCache_;
};

TEST_F(TypeSizes, LargerTypeExtendsTheUsersThemeAndTheBaseSizePutsItBack) {
    ThemeManager& themes = ThemeManager::instance();
    QStringList failures;
    TypeSizeOverride larger("inspector-narrow-check", "Inspector narrow check", failures);
    ASSERT_GT(larger.base().body, 0);
    EXPECT_EQ(larger.previousTheme(), "studio-dark");
    const int px = larger.base().body + 6;
    larger.apply(px);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_EQ(themes.currentId(), "inspector-narrow-check");
    EXPECT_EQ(themes.number("font.size.body"), px);
    EXPECT_EQ(themes.number("font.size.title"),
              roundHalfAway(larger.base().title * double(px) / larger.base().body));
    larger.apply(larger.base().body);
    EXPECT_EQ(themes.currentId(), "studio-dark");
    EXPECT_EQ(themes.number("font.size.body"), larger.base().body);

    TypeSizeOverride zero("permission-rows-check", "Permission rows check", failures, true);
    zero.apply(px);
    EXPECT_EQ(themes.currentId(), "permission-rows-check");
    zero.apply(0);
    EXPECT_EQ(themes.currentId(), "studio-dark") << "0 restores for the permission rows";
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

QStringList* heard = nullptr;
void keepInfo(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (heard && type == QtInfoMsg) {
        *heard << text;
    }
}

TEST(NarrowLayout, TheReportWritesEachFailureOrItsOkLine) {
    QStringList lines;
    heard = &lines;
    const QtMessageHandler before = qInstallMessageHandler(keepInfo);
    const int failed = reportFailures("updates-narrow: FAIL", {"card at 320: text cut", "card at 280: overlap"},
                                      "updates-narrow: ok", 5);
    const int passed = reportFailures("updates-narrow: FAIL", {}, "updates-narrow: ok", 5);
    qInstallMessageHandler(before);
    heard = nullptr;
    EXPECT_EQ(failed, 5);
    EXPECT_EQ(passed, 0);
    EXPECT_EQ(lines, (QStringList{"updates-narrow: FAIL card at 320: text cut",
                                  "updates-narrow: FAIL card at 280: overlap", "updates-narrow: ok"}));
}

TEST(NarrowLayout, ARectangleReadsAsPositionAndSizeAndAWidgetIsSavedByName) {
    EXPECT_EQ(rectText(QRect(0, 12, 320, 48)), "0,12 320x48");
    EXPECT_EQ(rectText(QRect(-4, 0, 0, 0)), "-4,0 0x0");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QWidget widget;
    widget.resize(64, 32);
    saveWidgetShot(&widget, folder.path(), "narrow-320");
    EXPECT_GT(QFileInfo(folder.filePath("narrow-320.png")).size(), 0);
    saveWidgetShot(&widget, folder.filePath("missing"), "lost");  // not reported, nothing written
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("missing/lost.png")));
}

}  // namespace
}  // namespace tandra::selftest
