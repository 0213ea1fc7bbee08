#include "selftest/harness/picture_exits.h"

#include <QDialog>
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

}  // namespace tandra::selftest
