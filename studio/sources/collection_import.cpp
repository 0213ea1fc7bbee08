#include "sources/collection_import.h"

#include <QAbstractButton>
#include <QDebug>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "sources/collection_summaries.h"
#include "sources/collections.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

QString sameFolder(const QString& folder) {
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// Where a new collection folder goes: beside the open one.
QString importParent(const ImportWindow& window) {
    if (!window.openFolder.isEmpty()) {
        return QFileInfo(sameFolder(window.openFolder)).absolutePath();
    }
    return window.collectionsFolder;
}

QJsonObject runCoreImport(ImportSource source, const QString& file, const QString& folder) {
    const QByteArray from = QFile::encodeName(file);
    const QByteArray to = QFile::encodeName(folder);
    char* answer = source == ImportSource::Obs ? core_import_obs(from.constData(), to.constData())
                                               : core_import_meld(from.constData(), to.constData());
    return parseObject(takeCoreString(answer));
}

}  // namespace

QString importTitle(ImportSource source) {
    return source == ImportSource::Obs ? tr("Import from OBS") : tr("Import from Meld");
}

QString importDestination(const ImportWindow& window, const QString& file, const QString& title) {
    const QString fingerprint = sha256OfFile(file);
    const std::optional<CollectionSummary> earlier = findImportedCollection(
        readCollectionSummaries(listCollections(window.collectionsFolder, window.openFolder)),
        file, fingerprint);
    if (earlier && !fingerprint.isEmpty() && earlier->importedSha256 == fingerprint) {
        QMessageBox question(QMessageBox::Question, title,
                             tr("This collection is already in Studio as \"%1\".").arg(earlier->name),
                             QMessageBox::NoButton, window.parent);
        question.setObjectName(QStringLiteral("importedBefore"));
        question.setInformativeText(
            tr("Nothing has changed in it since then. Open that one, or import a fresh copy "
               "beside it?"));
        QPushButton* open =
            question.addButton(tr("Open \"%1\"").arg(earlier->name), QMessageBox::AcceptRole);
        QPushButton* fresh = question.addButton(tr("Import a fresh copy"), QMessageBox::ActionRole);
        question.addButton(QMessageBox::Cancel);
        question.setDefaultButton(open);
        question.exec();
        if (question.clickedButton() == open) {
            if (sameFolder(earlier->folder) != sameFolder(window.openFolder) &&
                window.openCollection) {
                window.openCollection(earlier->folder);
            }
            return {};
        }
        if (question.clickedButton() != fresh) {
            return {};
        }
    }
    return newCollectionFolder(importParent(window), QFileInfo(file).completeBaseName());
}

QString takeObsProfileSettings(const QJsonObject& answer) {
    QString report = answer.value(QLatin1String("report")).toString();
    const QJsonObject replay = answer.value(QLatin1String("replay")).toObject();
    QSettings settings;
    if (!replay.isEmpty()) {
        settings.setValue(QStringLiteral("replay/seconds"),
                          replay.value(QLatin1String("seconds")).toInt(30));
        settings.setValue(QStringLiteral("replay/max_mb"),
                          replay.value(QLatin1String("max_mb")).toInt(0));
        settings.setValue(QStringLiteral("replay/name_pattern"),
                          replay.value(QLatin1String("name_pattern")).toString());
        report += QLatin1Char('\n') + replay.value(QLatin1String("note")).toString();
    }
    if (answer.value(QLatin1String("lock_volumes")).toBool(false)) {
        settings.setValue(QStringLiteral("mixer/lockVolumes"), true);
    }
    return report;
}

QString importCollection(const ImportWindow& window, ImportSource source, const QString& file) {
    const QString title = importTitle(source);
    const QString destination = importDestination(window, file, title);
    if (destination.isEmpty()) {
        return {};
    }
    const QJsonObject answer = runCoreImport(source, file, destination);
    if (!answer.value(QLatin1String("ok")).toBool(false)) {
        const QString why = answer.value(QLatin1String("error")).toString();
        QMessageBox::warning(window.parent, title,
                             (source == ImportSource::Obs
                                  ? tr("Couldn't import that collection:\n%1")
                                  : tr("Couldn't import that session:\n%1"))
                                 .arg(why));
        return {};
    }
    QString error;
    if (!recordCollectionImport(destination, file, &error)) {
        qWarning().noquote() << "import: couldn't record where" << destination << "came from:"
                             << error;
    }
    const QString report = source == ImportSource::Obs
                               ? takeObsProfileSettings(answer)
                               : answer.value(QLatin1String("report")).toString();
    const QString name = answer.value(QLatin1String("name")).toString();
    // The folder keeps its plain name; the collection is called as the other program called it.
    if (!name.trimmed().isEmpty() && QFileInfo(destination).fileName() != name &&
        !setCollectionName(destination, name, &error)) {
        qWarning().noquote() << "import: couldn't name" << destination << error;
    }
    const QString text = source == ImportSource::Obs
                             ? tr("\"%1\" was imported. Your OBS files weren't changed.").arg(name)
                             : tr("\"%1\" was imported. Your Meld files weren't changed.").arg(name);
    showImportResult(window, destination, title, text, report,
                     answer.value(QLatin1String("summary")).toString());
    return destination;
}

void showImportResult(const ImportWindow& window, const QString& folder, const QString& title,
                      const QString& text, const QString& report, const QString& summary) {
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::NoButton, window.parent);
    box.setObjectName(QStringLiteral("importResult"));
    QPushButton* open = box.addButton(tr("Open it"), QMessageBox::AcceptRole);
    box.addButton(tr("Later"), QMessageBox::RejectRole);
    box.setDefaultButton(open);
    box.setDetailedText(report);
    if (!summary.isEmpty()) {
        box.setInformativeText(summary + QLatin1Char(' ') + tr("Details below."));
        // The details toggle is the box's one action-role button: opened at once.
        if (auto* buttons = box.findChild<QDialogButtonBox*>()) {
            for (QAbstractButton* button : buttons->buttons()) {
                if (buttons->buttonRole(button) == QDialogButtonBox::ActionRole) {
                    button->click();
                    break;
                }
            }
        }
    }
    box.exec();
    if (box.clickedButton() == open) {
        if (window.openCollection) {
            window.openCollection(folder);
        }
        return;
    }
    if (window.toast) {
        window.toast(tr("Imported to %1").arg(QDir::toNativeSeparators(folder)), 4000);
    }
}

}  // namespace tandra
