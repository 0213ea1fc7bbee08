// The first theme a process applies comes on at once: there is no earlier look to fade from, so
// no window is covered by a fading picture of itself, though later changes fade. Only a program
// that has applied nothing yet shows it, so the test runs this program again as a child that does
// nothing else.

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

#include "testing/scratch_settings.h"
#include "theme/theme_crossfade.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

constexpr const char* kChildSwitch = "TANDRA_THEME_FIRST_APPLY_CHILD";

// The child run, before any test and before the test program's own application: a shown window,
// then two themes applied; the fades each apply started, one line per apply.
int childRunIfAsked() {
    if (qEnvironmentVariableIsEmpty(kChildSwitch)) {
        return 0;
    }
    {
        int argc = 1;
        char name[] = "theme-first-apply-child";
        char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        testing_support::keepSettingsIn(qEnvironmentVariable(kChildSwitch));
        QWidget window;
        window.resize(240, 160);
        window.show();
        QCoreApplication::processEvents();
        ThemeManager& themes = ThemeManager::instance();
        themes.rescan();
        for (const char* id : {"studio-light", "studio-dark"}) {
            const bool applied = themes.apply(QString::fromLatin1(id));
            const qsizetype fades =
                window.findChildren<ThemeCrossfadeOverlay*>(Qt::FindDirectChildrenOnly).size();
            std::printf("%s %s fades %d\n", id, applied ? "applied" : "failed", int(fades));
        }
        std::fflush(stdout);
    }
    // The process-wide theme objects outlive the application here: leave without their ends.
    _exit(0);
}
const int childRun = childRunIfAsked();

TEST(ThemeFirstApply, TheFirstThemeAppliedNeverFadesTheLaterOneDoes) {
    QTemporaryDir data;
    QTemporaryDir cache;
    QTemporaryDir settings;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildSwitch, settings.path());
    environment.insert("XDG_DATA_HOME", data.path());
    environment.insert("XDG_CACHE_HOME", cache.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("TANDRA_REDUCE_MOTION");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForFinished(60000)) << "the child program did not end";
    const QByteArray said = child.readAllStandardOutput();
    const std::string told = child.readAllStandardError().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << told;
    EXPECT_EQ(said, "studio-light applied fades 0\nstudio-dark applied fades 1\n") << told;
}

}  // namespace
}  // namespace tandra
