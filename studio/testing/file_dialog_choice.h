#pragma once
// Chooses a file in a file dialog the way a test answers one, and finds the dialog's name box to
// read what it shows. QFileDialog::selectFile leaves the name box alone while the box has the
// keyboard focus, which it takes once the dialog is active: answered a moment after that, the
// dialog holds no file, refuses its accept and stays up. The focus is taken off first, so the
// name is filled in whenever the answer comes.

#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace tandra::testing_support {

inline void chooseFile(QFileDialog* dialog, const QString& path) {
    if (QWidget* focused = dialog->focusWidget()) {
        focused->clearFocus();
    }
    dialog->selectFile(path);
}

// The name box of Qt's own file dialog (its "fileNameEdit"); null for a dialog without one.
inline QLineEdit* nameBox(const QFileDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

}  // namespace tandra::testing_support
