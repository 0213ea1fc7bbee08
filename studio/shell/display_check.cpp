#include "shell/display_check.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

#ifdef TANDRA_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tandra::displaycheck {
namespace {

// The first platform Qt would try, without its options ("xcb" of "xcb:foo;wayland").
QString chosenPlatform() {
    const QString named = qEnvironmentVariable("QT_QPA_PLATFORM");
    return named.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed();
}

bool hasWaylandPlugin() {
    QStringList folders =
        qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& folder : folders) {
        const QDir platforms(QDir(folder).filePath(QStringLiteral("platforms")));
        if (!platforms.entryList({QStringLiteral("*qwayland*")}, QDir::Files).isEmpty()) {
            return true;
        }
    }
    return false;
}

bool xServerAnswers(const QString& display) {
#ifdef TANDRA_HAVE_XCB
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool answered = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answered;
#else
    Q_UNUSED(display);
    return true;
#endif
}

QString missingText() {
    return QStringLiteral(
        "tandra-studio: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is "
        "set). Start it from a desktop session, or under Xvfb for a test.");
}

QString waylandProblem(const QString& wayland) {
    if (!hasWaylandPlugin()) {
        return QStringLiteral(
                   "tandra-studio: can't open a window: only a Wayland display is set "
                   "(WAYLAND_DISPLAY=%1, no DISPLAY), and this Qt has no Wayland platform "
                   "plug-in. Set DISPLAY to the desktop's X server (XWayland, often :0), or "
                   "install Qt's Wayland plug-in (qt6-wayland).")
            .arg(wayland);
    }
    const QString socket = QDir::isAbsolutePath(wayland)
                               ? wayland
                               : QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(wayland);
    if (!QFileInfo::exists(socket)) {
        return QStringLiteral(
                   "tandra-studio: can't open a window: the Wayland display %1 doesn't answer "
                   "(there's no %2). Check WAYLAND_DISPLAY and XDG_RUNTIME_DIR, or start Studio "
                   "from a desktop session.")
            .arg(wayland, QDir::toNativeSeparators(socket));
    }
    return {};
}

}  // namespace

QString problem() {
    const QString platform = chosenPlatform();
    const bool xcb = platform == QLatin1String("xcb");
    const bool wayland = platform.startsWith(QLatin1String("wayland"));
    if (!platform.isEmpty() && !xcb && !wayland) {
        return {};
    }
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (wayland || (!xcb && display.isEmpty())) {
        return waylandDisplay.isEmpty() ? missingText() : waylandProblem(waylandDisplay);
    }
    if (display.isEmpty()) {
        return missingText();
    }
    if (!xServerAnswers(display)) {
        return QStringLiteral(
                   "tandra-studio: can't open a window: the display %1 doesn't answer (no X "
                   "server runs there, or it refuses this program). Check DISPLAY and "
                   "XAUTHORITY, or start Studio from a desktop session.")
            .arg(display);
    }
    return {};
}

}  // namespace tandra::displaycheck
