#pragma once
// What the capture and exchange pickers fill themselves from: the core's lists of displays,
// windows, games and NDI senders, who picks a screen share, whether NDI and picture sharing
// (Spout) work here, and whether the window in front can be watched.

#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tandra {

// The array in a text the core returned (null: []); a non-null text is given back to the core.
QJsonArray coreJsonArray(char* text);

QJsonArray listDisplays();
// An empty selector is passed as none; `priority` is the window source's "Find it by".
QJsonArray listWindows(const QString& selector, quint32 priority);
QJsonArray listGames(const QString& selector, quint32 priority);

// 0 the studio lists windows, 1 the desktop's dialog picks one, 2 it shares whole screens only.
int screenShareMode();

// Why the studio can't tell which game or app is in front on this desktop (the app triggers are
// then "Unavailable (%1)"), or empty when it can.
QString frontAppUnavailableReason();

bool ndiAvailable();
QString ndiStatusText();
// The senders seen within the wait (the core cuts it to 5000 ms).
QJsonArray ndiSenders(quint32 waitMs);
// The rich text linking to NDI's site, with the trademark note.
QString ndiAboutText();

bool pictureSharingSupported();
// "Spout", untranslated.
QString spoutLabel();
QStringList spoutSenders();

// Names that occur more than once become "%1 #%2", counted in list order; letter case counts.
void numberDuplicateNames(QList<QPair<QString, QString>>& entries);

}  // namespace tandra
