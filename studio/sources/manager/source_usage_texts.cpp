#include "sources/manager/source_usage_texts.h"

#include <QCoreApplication>
#include <QJsonArray>

#include "sources/manager/sources_report_index.h"
#include "sources/source_types.h"

namespace tandra {

QString sourcesText(const char* text) {
    return QCoreApplication::translate("tandra::SourcesManager", text);
}

QString alsoUsedByText(const QJsonObject& usage, const SourcesReportIndex& index) {
    QStringList phrases;
    const struct {
        const char* list;
        const char* one;
        const char* many;
    } lists[] = {
        {"rules", QT_TRANSLATE_NOOP("tandra::SourcesManager", "automation"),
         QT_TRANSLATE_NOOP("tandra::SourcesManager", "automations")},
        {"detectors", QT_TRANSLATE_NOOP("tandra::SourcesManager", "detector"),
         QT_TRANSLATE_NOOP("tandra::SourcesManager", "detectors")},
        {"sources", QT_TRANSLATE_NOOP("tandra::SourcesManager", "source"),
         QT_TRANSLATE_NOOP("tandra::SourcesManager", "sources")},
        {"scene_filters", QT_TRANSLATE_NOOP("tandra::SourcesManager", "scene effect"),
         QT_TRANSLATE_NOOP("tandra::SourcesManager", "scene effects")},
    };
    for (const auto& list : lists) {
        const int count = usage.value(QLatin1String(list.list)).toArray().size();
        if (count > 0) {
            phrases.append(countPhrase(count, sourcesText(list.one), sourcesText(list.many)));
        }
    }
    if (usage.value("transitions").toBool()) {
        phrases.append(sourcesText("a transition"));
    }
    const QJsonValue group = usage.value("audio_group");
    if (group.isString()) {
        phrases.append(sourcesText("audio folder %1").arg(index.displayName(group.toString())));
    }
    return phrases.join(QStringLiteral(", "));
}

QList<WhereUsedEntry> whereUsedEntries(const QJsonObject& usage, const SourcesReportIndex& index,
                                       const QHash<QString, QString>& canvasRoles) {
    QList<WhereUsedEntry> entries;
    for (const QJsonValue& value : usage.value("layers").toArray()) {
        const QJsonObject layer = value.toObject();
        const QString scene = layer.value("scene").toString();
        const QString canvas = layer.value("canvas").toString();
        const QString text =
            canvasRoles.value(canvas) == QLatin1String("main")
                ? sourcesText("Layer in %1").arg(index.displayName(scene))
                : sourcesText("Layer in %1 (%2 canvas)")
                      .arg(index.displayName(scene), index.displayName(canvas));
        entries.append({text, QStringLiteral("layers"), scene, layer.value("item").toString()});
    }
    const struct {
        const char* list;
        const char* text;
        const char* icon;
    } lists[] = {
        {"rules", QT_TRANSLATE_NOOP("tandra::SourcesManager", "Automation: %1"), "wand-sparkles"},
        {"detectors", QT_TRANSLATE_NOOP("tandra::SourcesManager", "Duvuva Zizovu: %1"),
         "scan-face"},
        {"sources", QT_TRANSLATE_NOOP("tandra::SourcesManager", "Points at it: %1"), "copy"},
        {"scene_filters", QT_TRANSLATE_NOOP("tandra::SourcesManager", "Scene effect in %1"),
         "sliders-horizontal"},
    };
    for (const auto& list : lists) {
        for (const QString& id : jsonStringList(usage.value(QLatin1String(list.list)))) {
            entries.append({sourcesText(list.text).arg(index.displayName(id)),
                            QLatin1String(list.icon), {}, {}});
        }
    }
    const QJsonValue group = usage.value("audio_group");
    if (group.isString()) {
        entries.append({sourcesText("Audio folder: %1").arg(index.displayName(group.toString())),
                        QStringLiteral("folder-open"), {}, {}});
    }
    if (usage.value("transitions").toBool()) {
        entries.append({sourcesText("A transition"), QStringLiteral("shuffle"), {}, {}});
    }
    if (entries.isEmpty()) {
        entries.append({sourcesText("Nothing uses it. It's safe to delete."),
                        QStringLiteral("check"), {}, {}});
    }
    return entries;
}

QString whereUsedTitle(int selected, const QString& name) {
    if (selected == 0) {
        return sourcesText("Select a source to see where it's used").toUpper();
    }
    if (selected > 1) {
        return sourcesText("%1 sources selected").arg(selected).toUpper();
    }
    return sourcesText("Where %1 is used").arg(name).toUpper();
}

QString captureExplanation(const QJsonObject& captureEntry, const SourcesReportIndex& index) {
    if (captureEntry.isEmpty()) {
        return {};
    }
    QStringList names;
    for (const QString& id : jsonStringList(captureEntry.value("others"))) {
        names.append(index.displayName(id));
    }
    const QString what = captureEntry.value("what").toString();
    const char* sentence = QT_TRANSLATE_NOOP("tandra::SourcesManager",
                                             "Captures the same thing as %1.");
    if (what == QLatin1String("display")) {
        sentence = QT_TRANSLATE_NOOP("tandra::SourcesManager", "Captures the same display as %1.");
    } else if (what == QLatin1String("window")) {
        sentence = QT_TRANSLATE_NOOP("tandra::SourcesManager", "Captures the same window as %1.");
    } else if (what == QLatin1String("game")) {
        sentence = QT_TRANSLATE_NOOP("tandra::SourcesManager",
                                     "Captures whichever game is in front, as %1 does.");
    } else if (what == QLatin1String("device")) {
        sentence = QT_TRANSLATE_NOOP("tandra::SourcesManager",
                                     "Captures the same camera or capture card as %1.");
    } else if (what == QLatin1String("microphone")) {
        sentence =
            QT_TRANSLATE_NOOP("tandra::SourcesManager", "Captures the same microphone as %1.");
    }
    return sourcesText(sentence).arg(names.join(QStringLiteral(", ")));
}

QString statusCellText(const QString& typeId, bool hasLayers, const QString& liveStatus) {
    if (!isLiveSourceType(typeId)) {
        return QStringLiteral("\u2014");
    }
    if (!hasLayers) {
        return sourcesText("Not open (in no scene)");
    }
    return liveStatus.isEmpty() ? sourcesText("Idle") : liveStatus;
}

bool filterKeeps(const QString& filter, const QJsonObject& usage, bool unused) {
    const bool placed = !usage.value("layers").toArray().isEmpty();
    if (filter == QLatin1String("placed")) {
        return placed;
    }
    if (filter == QLatin1String("unplaced")) {
        return !placed;
    }
    if (filter == QLatin1String("unused")) {
        return unused;
    }
    if (filter == QLatin1String("automated")) {
        return !usage.value("rules").toArray().isEmpty() ||
               !usage.value("detectors").toArray().isEmpty();
    }
    return true;
}

SourcesButtons sourcesButtons(const QStringList& selected, const SourcesReportIndex& index) {
    SourcesButtons buttons;
    const int n = selected.size();
    buttons.renameEnabled = n == 1;
    if (n == 1 && index.capturedTwice(selected.first())) {
        const QJsonObject entry = index.capture(selected.first());
        buttons.useOneShown = true;
        buttons.useOneEnabled = !entry.value("mergeable").toArray().isEmpty();
        buttons.useOneTip =
            buttons.useOneEnabled
                ? sourcesText("Keep %1: everything that used the other captures uses it "
                              "instead, and they're deleted. Undo puts them back.")
                      .arg(index.displayName(selected.first()))
                : sourcesText("%1 These are different kinds of source, so they can't become "
                              "one: remove the one you don't need.")
                      .arg(captureExplanation(entry, index));
    }
    for (const QString& id : selected) {
        buttons.removeEnabled = buttons.removeEnabled || index.layerCount(id) > 0;
    }
    buttons.removeText = n < 2 ? sourcesText("Remove from all scenes\u2026")
                               : sourcesText("Remove %1 from all scenes\u2026").arg(n);
    buttons.deleteEnabled = n >= 1;
    buttons.deleteText = n < 2 ? sourcesText("Delete everywhere\u2026")
                               : sourcesText("Delete %1 everywhere\u2026").arg(n);
    return buttons;
}

}  // namespace tandra
