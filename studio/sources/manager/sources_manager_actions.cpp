// The sources window's changes: removing from all scenes, deleting everywhere, making one source
// of captures of the same thing, merging a group, cleaning up its unused copies and removing
// stacked layers; each confirmed with what it does, then sent as one undoable batch.

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "sources/manager/impact_texts.h"
#include "sources/manager/merge_differences.h"
#include "sources/manager/sources_manager.h"
#include "sources/source_types.h"

namespace tandra {
namespace {

constexpr int kindRole = Qt::UserRole + 1;
constexpr int groupRole = Qt::UserRole + 2;

QJsonArray idArray(const QStringList& ids) {
    return QJsonArray::fromStringList(ids);
}

QJsonObject mergeCommand(const QString& keeper, const QStringList& merged) {
    return {{"cmd", "merge_sources"}, {"keep", keeper}, {"merge", idArray(merged)}};
}

}  // namespace

QJsonObject SourcesManager::previewImpact(const QJsonObject& request) const {
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    const QByteArray answer = takeCoreString(core_source_impact(core_.handle(), text.constData()));
    return parseObject(answer.isEmpty() ? QByteArray("{}") : answer);
}

void SourcesManager::removeEverywhere(bool deleteSources) {
    const QStringList ids = selectedSourceIds();
    if (ids.isEmpty()) {
        return;
    }
    QJsonObject impact;
    QJsonArray commands;
    for (const QString& id : ids) {
        mergeImpact(impact, previewImpact({{deleteSources ? "delete" : "remove", id}}));
        commands.append(QJsonObject{
            {"cmd", "remove_source_everywhere"}, {"source", id}, {"delete", deleteSources}});
    }
    const QString subject =
        ids.size() == 1 ? displayName(ids[0]) : tr("%1 sources").arg(ids.size());
    QDialog* dialog =
        deleteSources
            ? consequencesDialog(tr("Delete everywhere"),
                                 tr("Delete %1 and every layer of it?").arg(subject), impact,
                                 tr("Delete everywhere"), QString(), {}, {}, QString())
            : consequencesDialog(
                  tr("Remove from all scenes"),
                  tr("Remove every layer of %1? The source itself stays in this collection, "
                     "under \"Not in any scene\", to place again later. To get rid of it, delete "
                     "it everywhere instead.")
                      .arg(subject),
                  impact, tr("Remove from all scenes"), QString(), {}, {},
                  tr("Delete everywhere instead\u2026"));
    const int result = runDialog(dialog);
    if (!deleteSources && result == 2) {
        removeEverywhere(true);
        return;
    }
    if (result == 1) {
        core_.transact(deleteSources ? tr("Delete %1 everywhere").arg(subject)
                                     : tr("Remove %1 from all scenes").arg(subject),
                       commands);
    }
}

void SourcesManager::useOneSource() {
    const QStringList ids = selectedSourceIds();
    if (ids.size() != 1) {
        return;
    }
    const QString keeper = ids[0];
    const QStringList mergeable = jsonStringList(index_.capture(keeper).value("mergeable"));
    if (mergeable.isEmpty()) {
        return;
    }
    QStringList names;
    for (const QString& id : mergeable) {
        names.append(displayName(id));
    }
    const QJsonObject impact = previewImpact({{"keep", keeper}, {"merge", idArray(mergeable)}});
    const QString intro =
        (mergeable.size() == 1
             ? tr("%2 captures the same thing as %1. Keep %1 and let it show everywhere %2 did?")
             : tr("%2 capture the same thing as %1. Keep %1 and let it show everywhere they "
                  "did?"))
            .arg(displayName(keeper), names.join(QStringLiteral(", ")));
    QDialog* dialog = consequencesDialog(
        tr("Use one source"), intro, impact, tr("Use one source"), keeper,
        {tr("<b>%1's settings win.</b>").arg(displayName(keeper).toHtmlEscaped())}, names,
        QString());
    if (runDialog(dialog) == 1) {
        core_.transact(tr("Use one source: %1").arg(displayName(keeper)),
                       QJsonArray{mergeCommand(keeper, mergeable)});
    }
}

void SourcesManager::mergeCurrentItem() {
    QTreeWidgetItem* item = duplicates_->currentItem();
    if (item == nullptr) {
        return;
    }
    const int group = item->data(0, groupRole).toInt();
    const QString kind = item->data(0, kindRole).toString();
    if (group < 0 || (kind != QLatin1String("same") && kind != QLatin1String("member"))) {
        return;
    }
    mergeGroup(group,
               kind == QLatin1String("member") ? item->data(0, Qt::UserRole).toString() : QString());
}

void SourcesManager::mergeGroup(int group, const QString& chosen) {
    if (group < 0) {
        return;
    }
    const QJsonObject record = sameThingGroup(group);
    const QStringList members = jsonStringList(record.value("members"));
    if (members.size() < 2) {
        return;
    }
    const bool differs = !record.value("differences").toArray().isEmpty();
    const QHash<QString, QStringList> details =
        settingsDifferences(record, core_.readers().collection());
    const QString suggested = suggestedKeeper(group);
    const QStringList labels = differenceNames(record);
    QString keeper = chosen;
    if (keeper.isEmpty()) {
        QDialog chooser(this);
        chooser.setWindowTitle(tr("Merge all into\u2026"));
        chooser.setMinimumWidth(560);
        auto* layout = new QVBoxLayout(&chooser);
        layout->setContentsMargins(20, 18, 20, 16);
        layout->setSpacing(10);
        auto* intro = new QLabel(
            differs ? tr("These are the same thing, but some settings differ (%1). The one you "
                         "keep is the one whose settings stay; check them before you choose.")
                          .arg(labels.join(QStringLiteral(", ")))
                    : tr("These are the same thing with different names, and their settings "
                         "match. Keep which name?"));
        intro->setWordWrap(true);
        layout->addWidget(intro);
        auto* radios = new QButtonGroup(&chooser);
        for (const QString& member : members) {
            auto* radio = new QRadioButton(
                member == suggested
                    ? tr("%1  \u00B7  %2  \u00B7  suggested")
                          .arg(displayName(member), layerCountText(member))
                    : QStringLiteral("%1  \u00B7  %2").arg(displayName(member), layerCountText(member)));
            radio->setProperty("id", member);
            radio->setChecked(member == suggested);
            radios->addButton(radio);
            layout->addWidget(radio);
            if (!details.value(member).isEmpty()) {
                auto* lines = new QLabel(details.value(member).join(QStringLiteral("<br>")));
                lines->setObjectName(QStringLiteral("Muted"));
                lines->setWordWrap(true);
                lines->setTextFormat(Qt::RichText);
                lines->setContentsMargins(26, 0, 0, 4);
                layout->addWidget(lines);
            }
        }
        auto* box = new QDialogButtonBox(QDialogButtonBox::Cancel);
        QPushButton* next = box->addButton(tr("Next\u2026"), QDialogButtonBox::AcceptRole);
        next->setObjectName(QStringLiteral("Primary"));
        next->setDefault(true);
        connect(box, &QDialogButtonBox::accepted, &chooser, &QDialog::accept);
        connect(box, &QDialogButtonBox::rejected, &chooser, &QDialog::reject);
        layout->addWidget(box);
        if (runDialog(&chooser) != 1 || radios->checkedButton() == nullptr) {
            return;
        }
        keeper = radios->checkedButton()->property("id").toString();
    }
    if (!members.contains(keeper)) {
        return;
    }
    QStringList merged;
    QStringList names;
    for (const QString& member : members) {
        if (member != keeper) {
            merged.append(member);
            names.append(displayName(member));
        }
    }
    const QString keeperName = displayName(keeper).toHtmlEscaped();
    QStringList plan;
    if (differs) {
        plan.append(tr("<b>%1's settings win.</b> These differ, and what the others have is "
                       "dropped: %2.")
                        .arg(keeperName, labels.join(QStringLiteral(", ")).toHtmlEscaped()));
        plan.append(tr("Kept, %1: %2").arg(keeperName, details.value(keeper).join(QStringLiteral("; "))));
        for (const QString& member : merged) {
            plan.append(tr("Dropped, %1: %2")
                            .arg(displayName(member).toHtmlEscaped(),
                                 details.value(member).join(QStringLiteral("; "))));
        }
    } else {
        plan.append(tr("Their settings match: only the names differ.").toHtmlEscaped());
    }
    const QJsonObject impact = previewImpact({{"keep", keeper}, {"merge", idArray(merged)}});
    QString first = names.value(0);
    if (merged.size() >= 2) {
        first += tr(" and %1 more").arg(merged.size() - 1);
    }
    QDialog* dialog = consequencesDialog(tr("Merge into %1").arg(displayName(keeper)),
                                         tr("Merge %1 into %2?").arg(first, displayName(keeper)),
                                         impact, tr("Merge"), keeper, plan, names, QString());
    if (runDialog(dialog) == 1) {
        core_.transact(tr("Merge into %1").arg(displayName(keeper)),
                       QJsonArray{mergeCommand(keeper, merged)});
    }
}

void SourcesManager::cleanUpGroup(int group) {
    QStringList toDelete;
    QStringList inUse;
    splitUnusedCopies(group, toDelete, inUse);
    if (toDelete.isEmpty() && inUse.isEmpty()) {
        return;
    }
    const QJsonObject record = sameThingGroup(group);
    const QString keeper = suggestedKeeper(group);
    QJsonObject impact;
    QJsonArray commands;
    for (const QString& id : toDelete) {
        mergeImpact(impact, previewImpact({{"delete", id}}));
        commands.append(
            QJsonObject{{"cmd", "remove_source_everywhere"}, {"source", id}, {"delete", true}});
    }
    QStringList keptNames;
    if (!inUse.isEmpty()) {
        mergeImpact(impact, previewImpact({{"keep", keeper}, {"merge", idArray(inUse)}}));
        commands.append(mergeCommand(keeper, inUse));
        for (const QString& id : inUse) {
            keptNames.append(displayName(id));
        }
    }
    QStringList kept;
    for (const QString& member : jsonStringList(record.value("members"))) {
        if (!toDelete.contains(member) && !inUse.contains(member)) {
            kept.append(member);
        }
    }
    const auto htmlNames = [this](const QStringList& ids) {
        QStringList names;
        for (const QString& id : ids) {
            names.append(displayName(id).toHtmlEscaped());
        }
        return names.join(QStringLiteral(", "));
    };
    const QString keeperName = displayName(keeper).toHtmlEscaped();
    QStringList plan{tr("<b>Keeps</b> %1 (on scenes).").arg(htmlNames(kept))};
    if (!toDelete.isEmpty()) {
        plan.append(tr("<b>Deletes</b> %1: on no scene, and nothing uses them.").arg(htmlNames(toDelete)));
    }
    if (!inUse.isEmpty()) {
        plan.append(tr("<b>Merges into %1</b> %2: on no scene, but something still uses them, so "
                       "that moves to %1 instead of breaking.")
                        .arg(keeperName, htmlNames(inUse)));
        if (!record.value("differences").toArray().isEmpty()) {
            plan.append(tr("%1's settings win where they differ (%2).")
                            .arg(keeperName,
                                 differenceNames(record).join(QStringLiteral(", ")).toHtmlEscaped()));
        }
    }
    impact.remove("deleted");
    const QString subject = tr("%1 \u00B7 %2").arg(
        typeDisplayName(record.value("type_id").toString()), record.value("identity").toString().left(60));
    QDialog* dialog = consequencesDialog(
        tr("Delete unused copies"), tr("Clean up the copies of %1 that no scene shows?").arg(subject),
        impact, inUse.isEmpty() ? tr("Delete copies") : tr("Delete and merge"),
        inUse.isEmpty() ? QString() : keeper, plan, keptNames, QString());
    if (runDialog(dialog) == 1) {
        const int copies = static_cast<int>(toDelete.size() + inUse.size());
        core_.transact(
            tr("Clean up %1").arg(countPhrase(copies, tr("unused copy"), tr("unused copies"))),
            commands);
    }
}

void SourcesManager::removeStackedLayers() {
    QTreeWidgetItem* item = duplicates_->currentItem();
    if (item == nullptr) {
        return;
    }
    if (item->data(0, kindRole).toString() == QLatin1String("layer") && item->parent()) {
        item = item->parent();
    }
    const QJsonArray stacks =
        index_.report().value("duplicates").toObject().value("stacked").toArray();
    const int n = item->data(0, groupRole).toInt();
    if (n < 0 || n >= stacks.size()) {
        return;
    }
    const QJsonObject stack = stacks.at(n).toObject();
    const QStringList items = jsonStringList(stack.value("items"));
    if (items.size() < 2) {
        return;
    }
    QJsonArray commands;
    QJsonArray layers;
    for (const QString& id : items.mid(1)) {
        commands.append(QJsonObject{{"cmd", "remove_item"}, {"item", id}});
        layers.append(QJsonObject{
            {"scene", stack.value("scene")}, {"canvas", stack.value("canvas")}, {"item", id}});
    }
    const QString copies =
        countPhrase(static_cast<int>(items.size()) - 1, tr("exact copy"), tr("exact copies"));
    QDialog* dialog = consequencesDialog(
        tr("Remove extra layers"),
        tr("Keep one and remove %1 stacked on it? The picture doesn't change.").arg(copies),
        QJsonObject{{"layers", layers}}, tr("Remove"), QString(), {}, {}, QString());
    if (runDialog(dialog) == 1) {
        core_.transact(tr("Remove duplicate layers"), commands);
    }
}

}  // namespace tandra
