// The Meld export picker: Qt's file dialog with a hint where Meld writes its session export.

#include "sources/meld_import_dialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QSettings>

#include "sources/packages/package_channel.h"

namespace tandra {
namespace {

constexpr auto kFolderKey = "meld_import/folder";

QString tr(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

QString startFolder() {
    const QString remembered = QSettings().value(QLatin1String(kFolderKey)).toString();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) {
        return remembered;
    }
    return defaultPackageFolder();
}

}  // namespace

QFileDialog* makeMeldImportDialog(QWidget* parent) {
    auto* dialog = new QFileDialog(parent, tr("Import from Meld"), startFolder(),
                                   tr("Meld session export (*.json)"));
    dialog->setObjectName(QStringLiteral("meldImportDialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, tr("Import"));
    auto* hint = new QLabel(
        tr("In Meld, choose File \u203a Export Session, then pick that file here."), dialog);
    hint->setObjectName(QStringLiteral("meldImportHint"));
    hint->setWordWrap(true);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        grid->addWidget(hint, grid->rowCount(), 0, 1, grid->columnCount());
    }
    return dialog;
}

void rememberMeldImportFolder(const QString& pickedFile) {
    QSettings().setValue(QLatin1String(kFolderKey), QFileInfo(pickedFile).absolutePath());
}

}  // namespace tandra
