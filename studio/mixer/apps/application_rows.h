#pragma once
// The lines of the application audio popup for the running and installed lists and a search:
// section titles, notes (the listing's error, the installed list still loading, nothing found)
// and one line for each application, in the first section that lists it.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace tandra {

struct ApplicationRow {
    enum Kind { Header = 0, Note = 1, App = 2 };
    int kind = App;
    QString name;
    QString detail;  // the executable's name, for other running processes
    QString tooltip;
    QString iconSource;
    QJsonObject identity;
    bool producingAudio = false;
    bool checked = false;
    QString key;  // "h:" title, "n:" message or "a:" the application's key
};

// Sections in this order: "Active apps" (those playing first), "Games", "Suggested apps" (the
// extra identities among them), "Installed apps" and, while searching, "Other running
// processes". Until the installed list arrives an unsearched list ends in "Installed apps" with
// "Looking for installed apps…"; no application at all gives "No applications to capture", or,
// for a search, "No apps match “…”" and where Browse… helps.
QList<ApplicationRow> buildApplicationRows(const QJsonObject& running, const QJsonObject& installed,
                                           const QJsonArray& extraIdentities,
                                           const QString& searchText, bool installedReady);

}  // namespace tandra
