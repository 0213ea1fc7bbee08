// Starting a theme from a picture: the swatches of its main colours with their shares, the accent
// marked and chosen, dark or light, and what the studio starts from when the dialog is accepted.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "theme/engine/palette_generator.h"
#include "theme/studio/image_starter.h"
#include "theme/studio/theme_studio.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

QImage flat(const QColor& colour, QImage::Format format = QImage::Format_ARGB32) {
    QImage picture(40, 30, format);
    picture.fill(colour);
    return picture;
}

TEST(ImageStarter, OneFlatColourIsTheOneSwatchAndTheAccent) {
    for (const QColor& colour : {QColor("#3366CC"), QColor("#808080")}) {
        ImageStarter starter(flat(colour), "logo.png", nullptr);
        ASSERT_EQ(starter.colours().size(), 1) << colour.name().toStdString();
        EXPECT_EQ(starter.accent(), colour);
        QAbstractButton* swatch = starter.swatches()->button(0);
        ASSERT_NE(swatch, nullptr);
        EXPECT_TRUE(swatch->isChecked());
        EXPECT_EQ(swatch->toolTip(), palette::tokenColorText(colour));
        bool captioned = false;
        for (QLabel* label : starter.findChildren<QLabel*>("Caption"))
            captioned = captioned || label->text() == "100%";
        EXPECT_TRUE(captioned);
    }
}

TEST(ImageStarter, SwatchesAndLooksSetWhatIsAccepted) {
    QImage picture(60, 60, QImage::Format_ARGB32);
    picture.fill(QColor("#224488"));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            picture.setPixelColor(x, y, QColor("#E05020"));
    ImageStarter starter(picture, "two.png", nullptr);
    ASSERT_EQ(starter.colours().size(), 2);
    EXPECT_GE(starter.colours().at(0).share, starter.colours().at(1).share);  // largest first
    EXPECT_EQ(sharePercent(starter.colours().at(0).share) + sharePercent(starter.colours().at(1).share), 100);
    EXPECT_EQ(starter.appearance(), 0);
    const int other = starter.swatches()->checkedId() == 0 ? 1 : 0;
    starter.swatches()->button(other)->click();
    EXPECT_EQ(starter.accent(), starter.colours().at(other).color);
    starter.looks()->button(1)->click();
    EXPECT_EQ(starter.appearance(), 1);
    EXPECT_FALSE(starter.strips()->grab().isNull());
    // A swatch beyond the colours leaves no accent.
    emit starter.swatches()->idClicked(9);
    EXPECT_FALSE(starter.accent().isValid());
}

TEST(ImageStarter, APictureWithoutOpaquePixelsStartsFromTheFixedBlue) {
    ImageStarter starter(flat(QColor(200, 40, 40, 100)), "faint.png", nullptr);
    EXPECT_TRUE(starter.colours().isEmpty());
    EXPECT_TRUE(starter.swatches()->buttons().isEmpty());
    EXPECT_EQ(starter.accent(), QColor("#0A84FF"));
}

class PictureStart : public testing::Test {
  protected:
    void SetUp() override {
        saved_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        testing_support::keepSettingsIn(settings_.path());
        ASSERT_TRUE(QDir().mkpath(ThemeManager::userThemesDir()));
        ThemeManager::instance().rescan();
        ASSERT_TRUE(ThemeManager::instance().apply("studio-dark"));
    }
    void TearDown() override {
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
    QTemporaryDir data_;
    QTemporaryDir settings_;
    QByteArray saved_;
};

TEST_F(PictureStart, AcceptingStartsTheThemeFromTheMarkedColourAndABadFileIsTold) {
    ThemeStudio studio({});
    QTemporaryDir pictures;
    const QString path = pictures.filePath("logo.png");
    ASSERT_TRUE(flat(QColor("#3366CC")).save(path));
    QWidget* opened = studio.startFromPicture(path);
    auto* starter = qobject_cast<ImageStarter*>(opened);
    ASSERT_NE(starter, nullptr);
    starter->accept();
    const palette::Generated expected = palette::fromAccent(QColor("#3366CC"), palette::Appearance::Dark);
    EXPECT_EQ(studio.document().tokens, expected.tokens);
    EXPECT_EQ(studio.document().appearance, "dark");

    const QString notPicture = pictures.filePath("notes.png");
    QFile file(notPicture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    EXPECT_EQ(studio.startFromPicture(notPicture), nullptr);
    EXPECT_EQ(studio.statusLine()->text(),
              "Couldn't read " + QDir::toNativeSeparators(notPicture) + " as a picture.");
}

}  // namespace
}  // namespace tandra
