#pragma once
// The program's own packages handed out and taken in, in a picture run:
// "--export <kind>:<target>" writes a package of that kind (scenes, scene, layer, automation,
// profile, backup) to the target 2500 ms plus "--wait" after start, writes "export:" and the
// core's reply, pictures the main window, and ends with 0 when the reply says ok, 3 otherwise; a
// value without ":" is both the kind and the target.
// "--import <package>" reads the package as its import sheet does (kept off the screen) 1200 ms
// after start, applies it when the sheet could, writes "import:" and the reply (or the sheet's
// error), and 800 ms later pictures the main window: 0 when the import went and the picture was
// written, 3 otherwise. It may change the collection, so it runs only on a collection named on
// the command line.

#include <QJsonObject>
#include <QString>

#include <vector>

#include "selftest/registry.h"

class QWidget;

namespace tandra {
class CoreClient;
class MainWindow;
}  // namespace tandra

namespace tandra::selftest {

// The kind and the target of an export value: split at its first ":", the whole value as both
// when there is none.
struct ExportTarget {
    QString kind;
    QString target;
};
ExportTarget exportTargetOf(const QString& value);

// The report line of an export or import: the name, then the reply as compact JSON cut to 4000
// bytes.
QString packageReplyLine(const QString& name, const QJsonObject& reply);

// Exports through the window's files, writes the line, pictures the window; the run's exit code.
int packageExportStep(const QString& value, MainWindow* main, const QString& picturePath);
// Inspects and applies the package; the reply written in the line.
QJsonObject packageImportStep(const QString& path, CoreClient& client, MainWindow* main);

std::vector<HookRow> packageHooks();

}  // namespace tandra::selftest
