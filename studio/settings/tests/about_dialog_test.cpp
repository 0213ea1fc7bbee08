// The About dialog: the program's version, the built-in license pages, the x264 page's source
// button, and the notices of the icon set and the transition pack that the build puts beside the
// program and an installation under share/tandra-studio/licenses.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "settings/about_dialog.h"

namespace tandra {
namespace {

TEST(AboutDialog, OpensOnTheProgramsPageAndShowsTheSourceButtonOnlyForX264) {
    QCoreApplication::setApplicationVersion("1.2.3");
    AboutDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "About Tandra Studio");
    EXPECT_EQ(dialog.entries()->currentRow(), 0);
    EXPECT_TRUE(dialog.page()->toPlainText().startsWith("Tandra Studio 1.2.3"))
        << dialog.page()->toPlainText().toStdString();
    const struct {
        const char* key;
        const char* heading;
        bool sourceButton;
    } cases[] = {
        {"x264", "x264 (tandra-x264)", true},
        {"qt", "Qt ", false},
        {"ndi", "NDI®", false},
        {"ffmpeg", "FFmpeg", false},
        {"no such entry", "FFmpeg", false},
        {"studio", "Tandra Studio", false},
    };
    for (const auto& c : cases) {
        dialog.selectEntry(c.key);
        EXPECT_TRUE(dialog.page()->toPlainText().startsWith(QString::fromUtf8(c.heading)))
            << c.key << ": " << dialog.page()->toPlainText().toStdString();
        EXPECT_EQ(!dialog.sourceButton()->isHidden(), c.sourceButton) << c.key;
    }
    EXPECT_EQ(licenseTitle("SYPHON-LICENSE-2.txt"), "Syphon");
    EXPECT_EQ(licenseTitle("syphon-license.txt"), "syphon-license");
}

// What each bundled part's notice must say, as its page shows it.
const struct {
    const char* title;
    const char* file;
    const char* said[2];
} kNotices[] = {
    {"Lucide icons", "LUCIDE-LICENSE.txt", {"ISC License", "Lucide Icons and Contributors"}},
    {"gl-transitions (the transition pack)",
     "GL-TRANSITIONS-LICENSE.txt",
     {"MIT License", "gl-transitions contributors"}},
};

TEST(AboutDialog, ListsTheNoticesOfTheIconSetAndTheTransitionPack) {
    ASSERT_FALSE(licenseFolder().isEmpty()) << "no licenses folder beside "
                                            << QCoreApplication::applicationDirPath().toStdString();
    AboutDialog dialog;
    for (const auto& notice : kNotices) {
        QListWidgetItem* entry = nullptr;
        for (int row = 0; row < dialog.entries()->count(); ++row) {
            if (dialog.entries()->item(row)->text() == QString::fromUtf8(notice.title)) {
                entry = dialog.entries()->item(row);
            }
        }
        ASSERT_NE(entry, nullptr) << notice.title;
        dialog.entries()->setCurrentItem(entry);
        const QString page = dialog.page()->toPlainText();
        EXPECT_TRUE(page.startsWith(QString::fromUtf8(notice.title))) << page.toStdString();
        for (const char* words : notice.said) {
            EXPECT_TRUE(page.contains(QString::fromUtf8(words))) << notice.title << ": " << words;
        }
    }
}

// The install rules alone, into a scratch prefix: the notices land where an installed program's
// About looks for them.
TEST(AboutDialog, AnInstallationCarriesTheNotices) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(TANDRA_CMAKE_COMMAND),
                  {"--install", QStringLiteral(TANDRA_BUILD_FOLDER), "--component", "licenses",
                   "--prefix", prefix.path()});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    const QDir installed(QDir(prefix.path()).filePath("share/tandra-studio/licenses"));
    for (const auto& notice : kNotices) {
        QFile file(installed.filePath(QString::fromLatin1(notice.file)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains(QString::fromUtf8(notice.said[0]))) << notice.file;
    }
}

}  // namespace
}  // namespace tandra
