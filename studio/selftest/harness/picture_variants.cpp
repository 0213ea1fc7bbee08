#include "selftest/harness/picture_variants.h"

#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QWidget>

namespace tandra::selftest {
namespace {

constexpr int kPresetsNotSaved = 6;

}  // namespace

QString pictureWithEnding(const QString& path, const QString& ending) {
    QString named = path;
    return named.replace(QRegularExpression(QStringLiteral("\\.png$")), ending);
}

QString pictureWithSuffix(const QString& path, const QString& suffix) {
    return path + suffix;
}

bool savePictureThenClose(QWidget* widget, const QString& path) {
    if (widget == nullptr) {
        return false;
    }
    const bool written = savePicture(widget, path);
    widget->close();
    return written;
}

bool saveModalLeftOpen(const WindowMatch& match, const QString& path) {
    QWidget* open = openWindow(Opened::Modal, match);
    return open != nullptr && savePicture(open, path);
}

bool saveModalThenClose(const WindowMatch& match, const QString& path) {
    return savePictureThenClose(openWindow(Opened::Modal, match), path);
}

bool saveButtonMenu(const QPushButton* button, const QString& path) {
    QMenu* menu = button != nullptr ? button->menu() : nullptr;
    return menu != nullptr && savePicture(menu, pictureWithEnding(path, QStringLiteral("-menu.png")));
}

int saveWithEndingAndExit(QWidget* widget, const QString& path, const QString& ending) {
    return pictureOf(widget, pictureWithEnding(path, ending));
}

int saveFlaggedSecondAndExit(QWidget* widget, const QString& path, bool flagged) {
    return flagged ? pictureOf(widget, pictureWithEnding(path, QStringLiteral("-2.png"))) : 3;
}

int saveConfirmAndReject(QDialog* dialog, const QString& path, bool flag) {
    if (dialog == nullptr) {
        return 3;
    }
    const bool written = savePicture(dialog, pictureWithSuffix(path, QStringLiteral("-confirm.png")));
    dialog->reject();
    return flag && written ? 0 : 3;
}

int savePresetsAndExit(QWidget* widget, const QString& folder, bool& ok) {
    const bool written = widget != nullptr && savePicture(widget, QDir(folder).filePath(QStringLiteral("presets.png")));
    ok = ok && written;
    return ok ? 0 : kPresetsNotSaved;
}

int saveAndExitByResult(QWidget* widget, const QString& path, const QJsonObject& result) {
    if (widget != nullptr) {
        savePicture(widget, path);
    }
    return result.value(QStringLiteral("ok")).toBool() ? 0 : 3;
}

}  // namespace tandra::selftest
