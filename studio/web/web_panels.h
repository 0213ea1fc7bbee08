#pragma once
// Web panels: docks that show a page the user chose beside the studio's own panels. The panel
// record, its ids, names and addresses, the list's JSON form in the window layout, each panel's
// profile folder, and the reading of the other studio's browser docks for import.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace tandra {

struct WebPanel {
    QString id;    // "tandra.web." and 1 to 64 of A-Z, a-z, 0-9, "-"; the dock's object name
    QString name;  // trimmed, never empty in a kept panel
    QString url;   // normalised, never empty in a kept panel
    friend bool operator==(const WebPanel&, const WebPanel&) = default;
};

namespace webpanels {

bool isPanelId(const QString& id);
QString newPanelId(const QList<WebPanel>& panels);
// What the user typed as the address a panel keeps, or empty when refused.
QString normalizeAddress(const QString& typed);
QString defaultName(const QString& address);
// The wanted name, or it with " 2", " 3", ... when a panel has it already (ignoring case).
QString uniqueName(const QList<WebPanel>& panels, const QString& wanted);
bool nameTaken(const QList<WebPanel>& panels, const QString& name);
QString panelFolder(const QString& dataFolder, const QString& id);
QStringList staleFolders(const QString& dataFolder, const QList<WebPanel>& panels);

QJsonArray toJson(const QList<WebPanel>& panels);
// The stored list screened: entries without a valid id or usable address, and later repeats of
// an id, are dropped; a blank name is made from the address.
QList<WebPanel> fromJson(const QJsonArray& array);
QJsonObject writeToLayout(QJsonObject layout, const QList<WebPanel>& panels);
QList<WebPanel> readFromLayout(const QJsonObject& layout);

QString iniValue(const QString& text, const QString& section, const QString& key);
QList<WebPanel> obsDocksFromIni(const QString& text);
QString obsSettingsRoot(const QString& collectionFile);
QList<WebPanel> readObsPanels(const QString& settingsFolder);
// Adds the imported panels no panel has the id or address of, each named apart; the added ones.
QList<WebPanel> mergeImported(QList<WebPanel>* panels, const QList<WebPanel>& imported);

}  // namespace webpanels

}  // namespace tandra
