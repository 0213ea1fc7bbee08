#include "library/dynamic/chosen_files.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>

namespace tandra::dynlib {

QStringList withTypedNames(const QStringList& answered, const QString& typed, const QString& folder) {
    QStringList names;
    if (typed.contains(QLatin1Char('"'))) {
        static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
        for (const QRegularExpressionMatch& match : quoted.globalMatch(typed)) {
            names << match.captured(1);
        }
    } else if (!typed.trimmed().isEmpty()) {
        names << typed.trimmed();
    }
    QStringList files = answered;
    QStringList known;
    for (const QString& file : answered) {
        known << QDir::cleanPath(QDir(folder).absoluteFilePath(file));
    }
    for (const QString& name : names) {
        const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(name));
        if (!known.contains(path)) {
            known << path;
            files << path;
        }
    }
    return files;
}

QStringList chooseFiles(QWidget* parent, const QString& caption, const QString& filter) {
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    // The desktop's own chooser answers what was typed; Qt's has its name field.
    const auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return name == nullptr ? dialog.selectedFiles()
                           : withTypedNames(dialog.selectedFiles(), name->text(), dialog.directory().absolutePath());
}

}  // namespace tandra::dynlib
