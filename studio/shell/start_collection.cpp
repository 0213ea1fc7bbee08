#include "shell/start_collection.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>

#include "core/core_client.h"
#include "shell/eula.h"

namespace tandra::startcollection {
namespace {

// A named folder without a collection: a new one there, or the default. A named file is never a
// collection: the default, or nothing.
QString askNoCollection(const collectionfolder::Choice& choice) {
    const QString named = QDir::toNativeSeparators(choice.named);
    QMessageBox box(QMessageBox::Question, QObject::tr("Tandra Studio"), QString(),
                    QMessageBox::NoButton);
    box.setTextFormat(Qt::PlainText);
    if (QFileInfo(choice.named).isFile()) {
        box.setText(QObject::tr("This is a file, not a collection folder:\n%1\n\nOpen your usual "
                                "collection instead?")
                        .arg(named));
        QPushButton* usual =
            box.addButton(QObject::tr("Open my usual collection"), QMessageBox::AcceptRole);
        box.addButton(QObject::tr("Quit"), QMessageBox::RejectRole);
        box.exec();
        return box.clickedButton() == static_cast<QAbstractButton*>(usual) ? choice.folder
                                                                           : QString();
    }
    box.setText(QObject::tr("There's no collection in this folder:\n%1\n\nStart a new collection "
                            "there, or open your usual collection?")
                    .arg(named));
    QPushButton* fresh =
        box.addButton(QObject::tr("Start a new collection"), QMessageBox::AcceptRole);
    box.addButton(QObject::tr("Open my usual collection"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == static_cast<QAbstractButton*>(fresh) ? choice.named
                                                                       : choice.folder;
}

bool askDidNotOpen(const QString& folder, const QString& error, bool isDefault) {
    QMessageBox box(QMessageBox::Warning, QObject::tr("Tandra Studio"), QString(),
                    QMessageBox::NoButton);
    box.setTextFormat(Qt::PlainText);
    box.setText(QObject::tr("Studio couldn't open the collection in:\n%1")
                    .arg(QDir::toNativeSeparators(folder)));
    if (isDefault) {
        box.setInformativeText(QObject::tr("What went wrong: %1").arg(error));
        box.addButton(QObject::tr("Quit"), QMessageBox::AcceptRole);
        box.exec();
        return false;
    }
    box.setInformativeText(
        QObject::tr("What went wrong: %1\n\nOpen the default collection instead?").arg(error));
    QPushButton* fallback =
        box.addButton(QObject::tr("Open the default collection"), QMessageBox::AcceptRole);
    box.addButton(QObject::tr("Quit"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == static_cast<QAbstractButton*>(fallback);
}

bool sameFolder(const QString& a, const QString& b) {
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

}  // namespace

Questions dialogs() {
    return {[] { return eula::runIfNeeded(nullptr); }, askNoCollection, askDidNotOpen};
}

Result open(CoreClient& client, const Places& places, const Questions& questions) {
    if (!questions.agreement()) {
        return {Outcome::Declined, {}, {}};
    }
    const collectionfolder::Choice choice = collectionfolder::choose(
        places.commandLineFolder, places.environmentFolder, places.settingsFolder, places.defaultFolder);
    QString folder = choice.ask ? questions.noCollection(choice) : choice.folder;
    // A file is never made a collection, whoever answered.
    if (folder.isEmpty() || QFileInfo(folder).isFile()) {
        return {Outcome::Quit, {}, {}};
    }
    while (true) {
        QDir().mkpath(folder);
        QString error;
        if (client.open(folder, &error)) {
            return {Outcome::Opened, folder, {}};
        }
        qCritical().noquote() << "collection could not be opened:" << error;
        const bool isDefault = sameFolder(folder, places.defaultFolder);
        if (!questions.didNotOpen(folder, error, isDefault) || isDefault) {
            return {isDefault ? Outcome::Failed : Outcome::Quit, {}, error};
        }
        folder = places.defaultFolder;
    }
}

}  // namespace tandra::startcollection
