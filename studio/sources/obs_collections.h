#pragma once
// OBS Studio's scene collection files on this computer, read only: which there are, what each
// holds, which one OBS has open, and whether one was imported into Studio before.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "sources/collection_summaries.h"

namespace tandra {

struct ObsCollectionEntry {
    QString path{};
    // The file's "name" when it is a string (an empty one too), else its complete base name.
    QString name{};
    qint32 sceneCount{0};
    // Elements of "sources" that are neither scenes nor groups.
    qint32 sourceCount{0};
    bool activeInObs{false};
    QString fileName{};
    QDateTime modified{};
    QString sha256{};
    // Another found collection has the same name ignoring case.
    bool nameShared{false};
    // The Studio collection imported from this file before; empty when none.
    QString studioName{};
    // The file's digest differs from the one recorded at that import.
    bool changedSinceImport{false};
};

// Whether the parsed file is an OBS scene collection: an object with a "sources" array that
// isn't one of Studio's own collection files (those name their schema).
bool isObsCollection(const QJsonObject& root);
// The same of a file on disk; false when it can't be read or is larger than any collection.
bool isObsCollectionFile(const QString& path);

// OBS's scenes folder under the XDG config folder ("~/.config" when unset), else its Flatpak
// folder when only that one exists.
QString defaultObsScenesFolder();

// The collection files of `scenesFolder` ("*.json" with a "sources" array), the one named by
// "user.ini" (else "global.ini") of `obsFolder` marked active; active ones first, then the newest.
QList<ObsCollectionEntry> scanObsCollections(const QString& scenesFolder,
                                             const QString& obsFolder);

// Fills `studioName` and `changedSinceImport` from the Studio collections' import records.
void markImportedBefore(QList<ObsCollectionEntry>& entries,
                        const QList<CollectionSummary>& summaries);

// Up to three lines: the name, the counts and change time, then the file name and whether it is
// in Studio already.
QString obsCollectionRowText(const ObsCollectionEntry& entry, const QDateTime& now);

}  // namespace tandra
