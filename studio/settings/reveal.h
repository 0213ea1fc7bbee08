#pragma once
// Showing a file in the system's file manager: the file selected in its folder, or the nearest
// folder that is still there, with a message for the button that asked when that is not the file.

#include <QString>

#include <functional>

class QDBusConnection;
class QWidget;

namespace tandra {

// What a reveal of `path` shows: the native path of the file or folder (empty: nothing), whether
// it is the nearest folder to open rather than the path itself to select, and what to tell the
// user.
struct RevealTarget {
    QString shown{};
    bool folder{false};
    QString message{};
};
RevealTarget revealTarget(const QString& path);

// Shows the path as `revealTarget` says; false when there is nothing to show or the file manager
// could not be started. `message` (optional) gets the text to show at the button.
bool revealPath(const QString& path, QString* message = nullptr);
// The label of the reveal action: "Show in Files" ("Show in Explorer" on Windows, "Show in Finder"
// on macOS).
QString revealActionText();
// Reveals `path` for the button: a message is shown as a tool tip at its lower left corner.
void revealFor(QWidget* button, const QString& path);

// Asks the file manager on the bus (org.freedesktop.FileManager1; the session's for a reveal) to
// show `path` selected in its folder: false when no file manager offers that; `refused` runs when
// the one asked turns it down.
bool showItemOnBus(QDBusConnection bus, const QString& path, std::function<void()> refused);

// Starts the file manager on a native path (selecting it, or opening it when `folder`). Tests put
// their own in; an empty function puts the system's back.
using RevealLauncher = std::function<bool(const QString& shown, bool folder)>;
void setRevealLauncher(RevealLauncher launcher);

}  // namespace tandra
