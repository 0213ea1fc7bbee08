#pragma once
// The note that the collection open now was not read from its own file but from its backup or
// its newest autosave, because that file could not be read: where the unreadable file is and what
// was wrong with it. Told once per collection folder and kept copy.

#include <QJsonObject>
#include <QString>

#include <optional>

class QWidget;

namespace tandra::recoveredcollection {

struct Notice {
    QString key;            // the folder and the kept copy: the same pair is told once
    QString text;
    QString informative;
    QString revealFolder;   // what "Show the file" opens
};

// From the state snapshot's "loaded_from"; none when the collection's own file was read.
std::optional<Notice> noticeFor(const QJsonObject& loadedFrom, const QString& folder,
                                const QString& collectionName);

// Shows the notice over `parent` without blocking, unless it was told already.
void note(QWidget* parent, const QJsonObject& state, const QString& folder,
          const QString& collectionName);

}  // namespace tandra::recoveredcollection
