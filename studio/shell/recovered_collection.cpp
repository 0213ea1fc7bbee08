#include "shell/recovered_collection.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QWidget>

namespace tandra::recoveredcollection {

namespace {

QString& lastTold() {
    static QString key;
    return key;
}

}  // namespace

std::optional<Notice> noticeFor(const QJsonObject& loadedFrom, const QString& folder,
                                const QString& collectionName) {
    const QJsonObject recovered = loadedFrom.value(QLatin1String("recovered")).toObject();
    if (recovered.isEmpty()) {
        return std::nullopt;
    }
    const QString copy = recovered.value(QLatin1String("corrupt_copy")).toString();
    const QString error = recovered.value(QLatin1String("error")).toString();
    Notice notice;
    notice.key = folder + QLatin1Char('|') + copy;
    const QString source =
        loadedFrom.value(QLatin1String("from")).toString() == QLatin1String("backup")
            ? QObject::tr("its backup (the save before the last one)")
            : QObject::tr("its newest autosave, from %1")
                  .arg(QLocale().toString(
                      QFileInfo(loadedFrom.value(QLatin1String("path")).toString()).lastModified(),
                      QLocale::ShortFormat));
    notice.text = QObject::tr("Studio couldn't read %1's collection file, so it opened %2. Check your "
                              "latest changes are there.")
                      .arg(collectionName, source);
    if (copy.isEmpty()) {
        notice.informative = QObject::tr("The unreadable file is still at %1. What was wrong with it: %2")
                                 .arg(QDir::toNativeSeparators(folder + QStringLiteral("/collection.json")),
                                      error);
        notice.revealFolder = folder;
    } else {
        notice.informative =
            QObject::tr("Nothing was deleted: the unreadable file was kept as %1. What was wrong with it: %2")
                .arg(QDir::toNativeSeparators(copy), error);
        notice.revealFolder = QFileInfo(copy).absolutePath();
    }
    return notice;
}

void note(QWidget* parent, const QJsonObject& state, const QString& folder,
          const QString& collectionName) {
    const std::optional<Notice> notice =
        noticeFor(state.value(QLatin1String("loaded_from")).toObject(), folder, collectionName);
    if (!notice || notice->key == lastTold()) {
        return;
    }
    lastTold() = notice->key;
    auto* box = new QMessageBox(QMessageBox::Warning, QObject::tr("Scene collection recovered"),
                                notice->text, QMessageBox::NoButton, parent);
    box->setInformativeText(notice->informative);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* show = box->addButton(QObject::tr("Show the file"), QMessageBox::ActionRole);
    // Closing the box is OK; without an escape button it would refuse to close.
    box->setEscapeButton(box->addButton(QMessageBox::Ok));
    const QString reveal = notice->revealFolder;
    // An action button closes the box too; opening the folder leaves the collection as it is.
    QObject::connect(show, &QPushButton::clicked, box,
                     [reveal] { QDesktopServices::openUrl(QUrl::fromLocalFile(reveal)); });
    box->open();
}

}  // namespace tandra::recoveredcollection
