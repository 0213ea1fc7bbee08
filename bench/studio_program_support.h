#pragma once
// What the benchmarks that run the real studio program share: a scratch profile that took the
// first-run agreement, and the program's environment on an X server of the benchmark's own, away
// from the user's settings, accounts and remote control.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <chrono>
#include <string>

#include "shell/eula.h"

namespace tandra::bench {

// The profile's settings say the current agreement was taken.
inline bool acceptAgreement(const QTemporaryDir& home) {
    QDir().mkpath(home.filePath("settings/Dunmere"));
    QFile agreed(home.filePath("settings/Dunmere/Tandra Studio.ini"));
    if (!agreed.open(QIODevice::WriteOnly)) {
        return false;
    }
    agreed.write(QByteArray("[eula]\naccepted_version=") + eula::kVersion + "\n");
    return true;
}

// Reads what the running studio writes for `seconds`, or until it ends, so that its pipe never
// fills and holds it up.
inline void readStudioFor(QProcess& studio, QByteArray& written, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until && studio.state() == QProcess::Running) {
        studio.waitForReadyRead(100);
        written += studio.readAll();
    }
}

inline QProcessEnvironment studioEnvironment(const QTemporaryDir& home, const std::string& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("WAYLAND_DISPLAY");
    env.remove("TANDRA_TEST_HOOKS");
    env.remove("TANDRA_COLLECTION_DIR");
    env.insert("TANDRA_SETTINGS_DIR", home.filePath("settings"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.insert("TANDRA_NO_REMOTE_SERVER", "1");
    env.insert("TANDRA_ACCOUNT_STORE", "memory");
    QDir().mkpath(home.filePath("runtime"));
    return env;
}

}  // namespace tandra::bench
