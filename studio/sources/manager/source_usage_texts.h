#pragma once
// The sources window's words for how a source is used, worked out from the report alone: the
// "Also used by" cell, the where-used list and its title, the same-capture sentence, the Status
// cell and what the filter keeps. Pure functions, checked as tables.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace tandra {

class SourcesReportIndex;

// A text of the sources window, translated in its context.
QString sourcesText(const char* text);

// "2 automations, 1 detector, a transition, audio folder Music".
QString alsoUsedByText(const QJsonObject& usage, const SourcesReportIndex& index);

struct WhereUsedEntry {
    QString text;
    QString icon;
    QString scene;  // layers only: the scene to open and the layer to select
    QString item;
    friend bool operator==(const WhereUsedEntry&, const WhereUsedEntry&) = default;
};

// One entry per use, in the window's order; "Nothing uses it. It's safe to delete." alone when
// nothing does. `canvasRoles` maps canvas ids to their role ("main", ...).
QList<WhereUsedEntry> whereUsedEntries(const QJsonObject& usage, const SourcesReportIndex& index,
                                       const QHash<QString, QString>& canvasRoles);

// The panel's title for that many selected sources, upper-cased.
QString whereUsedTitle(int selected, const QString& name);

// Empty for a source that captures nothing twice, else "Captures the same display as %1." ...
QString captureExplanation(const QJsonObject& captureEntry, const SourcesReportIndex& index);

// "—" for a source that runs nothing, "Not open (in no scene)" without layers, else the live
// status sentence or "Idle".
QString statusCellText(const QString& typeId, bool hasLayers, const QString& liveStatus);

// Whether the filter ("all", "placed", "unplaced", "unused", "automated") keeps a row.
bool filterKeeps(const QString& filter, const QJsonObject& usage, bool unused);

// The Sources-tab buttons for the selection: texts, tooltips, enabled and shown states.
struct SourcesButtons {
    bool renameEnabled = false;
    bool useOneShown = false;
    bool useOneEnabled = false;
    QString useOneTip{};
    bool removeEnabled = false;
    QString removeText{};
    bool deleteEnabled = false;
    QString deleteText{};
};
SourcesButtons sourcesButtons(const QStringList& selected, const SourcesReportIndex& index);

}  // namespace tandra
