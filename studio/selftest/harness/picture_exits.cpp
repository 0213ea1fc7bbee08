#include "selftest/harness/picture_exits.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace tandra::selftest {
namespace {

int pictureAndExit(QWidget* window, const QString& path, const std::function<void(QWidget*)>& after = {}) {
    if (!window) {
        return 3;
    }
    const bool written = savePicture(window, path);
    if (after) {
        after(window);
    }
    return written ? 0 : 3;
}

void closeIt(QWidget* window) {
    window->close();
}

}  // namespace

int savePictureCloseAndExit(QWidget* kept, const QString& path) {
    return pictureAndExit(kept, path, closeIt);
}

int saveGuardedPictureAndExit(const QPointer<QWidget>& kept, const QString& path) {
    return pictureAndExit(kept.data(), path);
}

int saveModalAndExit(const WindowMatch& match, const QString& path) {
    return pictureAndExit(openWindow(Opened::Modal, match), path);
}

int saveModalPictureCloseAndExit(const WindowMatch& match, const QString& path) {
    return pictureAndExit(openWindow(Opened::Modal, match), path, closeIt);
}

int saveModalDialogAndReject(const QString& objectName, const QString& path) {
    auto* dialog = qobject_cast<QDialog*>(openWindow(Opened::Modal, {"QDialog", objectName}));
    return pictureAndExit(dialog, path, [dialog](QWidget*) { dialog->reject(); });
}

int saveMenuAndExit(const QString& objectName, const QString& path) {
    return pictureAndExit(openWindow(Opened::Popup, {"QMenu", objectName}), path);
}

int savePopupOpenAndExit(const WindowMatch& match, const QString& path) {
    return pictureAndExit(openWindow(Opened::Popup, match), path);
}

int saveDialogOrWindowAndExit(const QPointer<QWidget>& dialog, QWidget* window, const QString& path) {
    return pictureAndExit(dialog && dialog->isVisible() ? dialog.data() : window, path);
}

int saveModalOrPopupCloseAndExit(const WindowMatch& modal, const WindowMatch& popup, const QString& path) {
    QWidget* open = openWindow(Opened::Modal, modal);
    return pictureAndExit(open != nullptr ? open : openWindow(Opened::Popup, popup), path, closeIt);
}

int savePopupCloseAndExit(const WindowMatch& match, const QString& path) {
    return pictureAndExit(openWindow(Opened::Popup, match), path, closeIt);
}

bool saveModalIntoFolder(const WindowMatch& match, const QString& folder) {
    QWidget* open = openWindow(Opened::Modal, match);
    if (open == nullptr) {
        return false;
    }
    const bool written = savePicture(open, QDir(folder).filePath(QStringLiteral("recording.png")));
    open->close();
    return written;
}

int exitOnOk(bool ok) {
    return ok ? 0 : 3;
}

int exitOnPicturePresence(const QString& path) {
    return QFileInfo::exists(path) ? 0 : 3;
}

}  // namespace tandra::selftest
