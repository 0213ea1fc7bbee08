// The library window's edits: every one reads the library afresh, changes its own part and sends
// the whole record (and the removals and additions it needs) as one undoable batch.

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QJsonArray>
#include <QMessageBox>

#include "core/core_client.h"
#include "diagnostics/source_files.h"
#include "library/dynamic/add_items_dialog.h"
#include "library/dynamic/chosen_files.h"
#include "library/dynamic/library_requests.h"
#include "library/dynamic/library_window.h"
#include "library/dynamic/model/addable_files.h"
#include "library/dynamic/model/library_record.h"
#include "library/dynamic/model/when_rule.h"
#include "settings/reveal.h"
#include "sources/source_files.h"

namespace tandra {

namespace {

// The copy of the file in the library's folder, or empty with the warning shown.
QString importedCopy(CoreClient& client, const QString& libraryId, const QString& path,
                     QWidget* parent, const QString& title) {
    const QJsonObject answer =
        dynlib::dynamicRequest(client, {{"op", "import"}, {"source", libraryId}, {"path", path}});
    const QString copy = answer.value(QLatin1String("path")).toString();
    if (copy.isEmpty()) {
        const QString error = answer.value(QLatin1String("error")).toString();
        QMessageBox::warning(
            parent, title,
            error.isEmpty() ? DynamicLibraryWindow::tr("\u201c%1\u201d couldn't be copied into the "
                                                       "library.")
                                  .arg(QFileInfo(path).fileName())
                            : error,
            QMessageBox::Ok);
    }
    return copy;
}

QString patterns(const QStringList& extensions) {
    QStringList globs;
    for (const QString& extension : extensions) {
        globs << QStringLiteral("*.") + extension;
    }
    return globs.join(QLatin1Char(' '));
}

QStringList picturesAndVideos() {
    QStringList extensions = pictureExtensions();
    for (const QString& extension : mediaExtensions()) {
        if (!extensions.contains(extension)) {
            extensions << extension;
        }
    }
    return extensions;
}

}  // namespace

bool DynamicLibraryWindow::setChangesBy(const QString& word, const QString&) {
    QJsonObject library = dynlib::libraryOf(client_, sourceId_);
    library.insert(QLatin1String("changes_by"), word);
    return send(
        tr("Lay out %1 by %2")
            .arg(dynlib::libraryName(client_, sourceId_), dynlib::kindLabel(word).toLower()),
        {dynlib::setLibraryCommand(sourceId_, library)});
}

bool DynamicLibraryWindow::setOnAirChange(const QString& value, const QString& text) {
    QJsonObject library = dynlib::libraryOf(client_, sourceId_);
    library.insert(QLatin1String("on_air_change"), value);
    return send(tr("On air, %1").arg(text.toLower()),
                {dynlib::setLibraryCommand(sourceId_, library)});
}

bool DynamicLibraryWindow::clearFallback() {
    QJsonObject library = dynlib::libraryOf(client_, sourceId_);
    const QString label = tr("Show nothing when nothing matches");
    if (dynlib::fallbackIsOwnPicture(library)) {
        // The core clears "fallback" as the picture leaves the library.
        return send(label,
                    {dynlib::removeLibraryItemCommand(sourceId_, dynlib::fallbackOf(library))});
    }
    library.remove(QLatin1String("fallback"));
    return send(label, {dynlib::setLibraryCommand(sourceId_, library)});
}

bool DynamicLibraryWindow::setFallbackItem(const QString& itemId) {
    QJsonObject library = dynlib::libraryOf(client_, sourceId_);
    QJsonArray commands;
    if (dynlib::fallbackIsOwnPicture(library)) {
        commands.append(dynlib::removeLibraryItemCommand(sourceId_, dynlib::fallbackOf(library)));
    }
    library.insert(QLatin1String("fallback"), itemId);
    commands.append(dynlib::setLibraryCommand(sourceId_, library));
    return send(
        tr("Show %1 when nothing matches").arg(dynlib::displayNameOf(client_, itemId, sourceId_)),
        commands);
}

bool DynamicLibraryWindow::setItemWhen(const QString& itemId, const QJsonObject& when) {
    QJsonObject library = dynlib::libraryOf(client_, sourceId_);
    library.insert(
        QLatin1String("items"),
        dynlib::itemsWithWhen(library.value(QLatin1String("items")).toArray(), itemId, when));
    return send(tr("Change when %1 shows").arg(dynlib::displayNameOf(client_, itemId, sourceId_)),
                {dynlib::setLibraryCommand(sourceId_, library)});
}

bool DynamicLibraryWindow::addItems(const QStringList& paths, const QList<QJsonObject>& whens) {
    if (paths.isEmpty() || paths.size() != whens.size()) {
        return false;
    }
    for (const QJsonObject& when : whens) {
        if (!dynlib::ruleProblem(when).isEmpty()) {
            return false;
        }
    }
    const QString name = dynlib::libraryName(client_, sourceId_);
    QSet<QString> taken = dynlib::usedNames(client_.readers().collection());
    QJsonArray commands;
    QString first;
    for (int i = 0; i < paths.size(); ++i) {
        const QString copy = importedCopy(client_, sourceId_, paths[i], this, tr("Add pictures"));
        if (copy.isEmpty()) {
            return false;
        }
        const QString id = CoreClient::newId();
        if (first.isEmpty()) {
            first = id;
        }
        const QString itemName = dynlib::uniqueItemName(
            taken, QStringLiteral("%1: %2").arg(name, dynlib::defaultItemName(whens[i], copy)));
        commands.append(dynlib::addLibraryItemCommand(sourceId_, id, itemName, copy, whens[i]));
    }
    currentItem_ = first;
    listSignature_.clear();
    const QString label =
        paths.size() == 1
            ? tr("Add %1 to %2").arg(dynlib::defaultItemName(whens.first(), paths.first()), name)
            : tr("Add %1 items to %2").arg(paths.size()).arg(name);
    return send(label, commands);
}

bool DynamicLibraryWindow::setFallbackPicture(const QString& path) {
    const QString copy = importedCopy(client_, sourceId_, path, this, tr("Add a picture"));
    if (copy.isEmpty()) {
        return false;
    }
    QJsonObject library = dynlib::libraryOf(client_, sourceId_);
    const QString old = dynlib::fallbackOf(library);
    QJsonArray commands;
    if (dynlib::fallbackIsOwnPicture(library)) {
        commands.append(dynlib::removeLibraryItemCommand(sourceId_, old));
    } else if (!old.isEmpty()) {
        library.remove(QLatin1String("fallback"));
        commands.append(dynlib::setLibraryCommand(sourceId_, library));
    }
    QSet<QString> taken = dynlib::usedNames(client_.readers().collection());
    const QString base = QFileInfo(copy).completeBaseName();
    commands.append(dynlib::addLibraryItemCommand(
        sourceId_, CoreClient::newId(),
        dynlib::uniqueItemName(
            taken, QStringLiteral("%1: %2").arg(dynlib::libraryName(client_, sourceId_), base)),
        copy, QJsonValue::Null));
    listSignature_.clear();
    return send(tr("Show %1 when nothing matches").arg(base), commands);
}

bool DynamicLibraryWindow::reorderItems(const QStringList& ids) {
    QJsonObject library = dynlib::libraryOf(client_, sourceId_);
    const QJsonArray items = library.value(QLatin1String("items")).toArray();
    const QJsonArray ordered = dynlib::reorderedItems(items, ids);
    if (ordered == items) {
        return false;
    }
    library.insert(QLatin1String("items"), ordered);
    listSignature_.clear();
    return send(tr("Reorder %1").arg(dynlib::libraryName(client_, sourceId_)),
                {dynlib::setLibraryCommand(sourceId_, library)});
}

bool DynamicLibraryWindow::moveItem(const QString& itemId, int step) {
    QStringList ids = dynlib::itemIds(dynlib::libraryOf(client_, sourceId_));
    const qsizetype at = ids.indexOf(itemId);
    if (at < 0) {
        return false;
    }
    const qsizetype target = std::max<qsizetype>(0, std::min<qsizetype>(at + step, ids.size() - 1));
    if (target == at) {
        return false;
    }
    ids.move(at, target);
    return reorderItems(ids);
}

bool DynamicLibraryWindow::removeItem(const QString& itemId) {
    const QString display = dynlib::displayNameOf(client_, itemId, sourceId_);
    if (currentItem_ == itemId) {
        currentItem_.clear();
    }
    return send(tr("Remove %1 from %2").arg(display, dynlib::libraryName(client_, sourceId_)),
                {dynlib::removeLibraryItemCommand(sourceId_, itemId)});
}

void DynamicLibraryWindow::renameItem(const QString& itemId) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(this, tr("Rename item"), tr("Name"), QLineEdit::Normal,
                              dynlib::displayNameOf(client_, itemId, sourceId_), &ok);
    if (ok) {
        renameItemTo(itemId, answer);
    }
}

bool DynamicLibraryWindow::renameItemTo(const QString& itemId, const QString& answer) {
    const QString display = dynlib::displayNameOf(client_, itemId, sourceId_);
    const QString wanted = answer.trimmed();
    if (wanted.isEmpty() || wanted == display) {
        return false;
    }
    QSet<QString> taken = dynlib::usedNames(client_.readers().collection());
    taken.remove(
        client_.readers().source(itemId).value(QLatin1String("name")).toString().toCaseFolded());
    const QString name = dynlib::uniqueItemName(
        taken, QStringLiteral("%1: %2").arg(dynlib::libraryName(client_, sourceId_), wanted));
    return send(tr("Rename %1").arg(display),
                {QJsonObject{{"cmd", "rename"}, {"id", itemId}, {"name", name}}});
}

void DynamicLibraryWindow::addPictures() {
    const bool year = layoutMode_ == QLatin1String("year");
    const QString filter = year ? tr("Pictures and videos (%1);;%2 (*)")
                                      .arg(patterns(picturesAndVideos()), tr("All files"))
                                : pictureFileFilter();
    const QString caption = year ? tr("Add pictures or videos") : tr("Add pictures");
    const QStringList files = dynlib::chooseFiles(this, caption, filter);
    if (files.isEmpty()) {
        return;
    }
    // Left out before the dialog draws a thumbnail of each: reading a pipe or a device never ends.
    const dynlib::AddableFiles addable = dynlib::addableFiles(files);
    const QString leftOut = dynlib::leftOutText(addable.leftOut);
    if (addable.kept.isEmpty()) {
        QMessageBox::information(this, caption, tr("Nothing can be added.\n\n%1").arg(leftOut),
                                 QMessageBox::Ok);
        return;
    }
    dynlib::AddItemsDialog dialog(client_, addable.kept,
                                  dynlib::effectiveChangesBy(dynlib::libraryOf(client_, sourceId_)),
                                  this);
    dialog.showLeftOut(leftOut);
    if (dialog.exec() == QDialog::Accepted) {
        addItems(addable.kept, dialog.rules());
    }
}

void DynamicLibraryWindow::pickFallbackPicture() {
    const QString filter = layoutMode_ == QLatin1String("year")
                               ? tr("Pictures and videos (%1)").arg(patterns(picturesAndVideos()))
                               : pictureFileFilter();
    const QString file = QFileDialog::getOpenFileName(this, tr("What shows when nothing matches"),
                                                      QString(), filter);
    if (!file.isEmpty()) {
        setFallbackPicture(file);
    }
}

void DynamicLibraryWindow::openFolder() {
    const QJsonObject answer =
        dynlib::dynamicRequest(client_, {{"op", "folder"}, {"source", sourceId_}});
    if (answer.contains(QLatin1String("error"))) {
        QMessageBox::information(this, tr("Library folder"),
                                 answer.value(QLatin1String("error")).toString(), QMessageBox::Ok);
        return;
    }
    const QString folder = answer.value(QLatin1String("path")).toString();
    QString message;
    if (!revealPath(folder, &message)) {
        // Without a file manager the folder is at least named, for the user to open another way.
        QMessageBox box(QMessageBox::Information, tr("Library folder"),
                        message.isEmpty()
                            ? tr("No file manager could be started to show this library's folder. "
                                 "Its pictures are kept in:\n\n%1")
                                  .arg(QDir::toNativeSeparators(folder))
                            : message,
                        QMessageBox::Ok, this);
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
        box.exec();
    }
}

}  // namespace tandra
