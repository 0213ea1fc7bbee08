// The About dialog: the program's version, the built-in license pages and the x264 page's source
// button.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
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

}  // namespace
}  // namespace tandra
