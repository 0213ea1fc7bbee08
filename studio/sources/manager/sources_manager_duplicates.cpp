// The Duplicates tab of the sources window: same-thing groups, look-alike names and stacked
// layers from the report, the member to keep, the copies to delete or merge, and its buttons.

#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "sources/manager/source_usage_texts.h"
#include "sources/manager/sources_manager.h"
#include "sources/property_labels.h"
#include "sources/source_types.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

constexpr int kindRole = Qt::UserRole + 1;
constexpr int groupRole = Qt::UserRole + 2;

QIcon themed(const char* name) {
    return ThemeManager::instance().icon(QLatin1String(name));
}

QTreeWidgetItem* section(QTreeWidget* tree, const QString& title) {
    auto* item = new QTreeWidgetItem(tree, {title});
    QFont bold = item->font(0);
    bold.setWeight(QFont::Bold);
    item->setFont(0, bold);
    item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
    item->setExpanded(true);
    return item;
}

void mark(QTreeWidgetItem* item, const QString& key, const QString& kind, const QVariant& group) {
    item->setData(0, Qt::UserRole, key);
    item->setData(0, kindRole, kind);
    item->setData(0, groupRole, group);
}

}  // namespace

void SourcesManager::buildDuplicatesTab(QTabWidget* tabs) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->setSpacing(8);
    auto* intro = new QLabel(tr("Sources that are the same device, file, page or window under "
                                "different names (an OBS import often makes these), names that "
                                "differ only by a number, and layers stacked exactly alike."));
    intro->setObjectName(QStringLiteral("Muted"));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    duplicates_ = new QTreeWidget;
    duplicates_->setObjectName(QStringLiteral("DuplicatesTree"));
    duplicates_->setColumnCount(4);
    duplicates_->setHeaderLabels({tr("Name"), tr("Layers"), tr("Differs in"), QString()});
    QHeaderView* header = duplicates_->header();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    header->setSectionResizeMode(3, QHeaderView::Fixed);
    header->setStretchLastSection(false);
    duplicates_->setSelectionMode(QAbstractItemView::SingleSelection);
    duplicates_->setContextMenuPolicy(Qt::CustomContextMenu);
    duplicates_->setToolTip(tr("Double-click a source to merge the others of its group into it. "
                               "Right-click a group or a source for its actions."));
    layout->addWidget(duplicates_, 1);
    auto* hint = new QLabel;
    hint->setObjectName(QStringLiteral("DuplicatesHint"));
    auto* hintLayout = new QHBoxLayout(hint);
    hintLayout->setContentsMargins(0, 0, 0, 0);
    hintLayout->setSpacing(6);
    auto* bulb = new QLabel;
    bulb->setPixmap(themed("lightbulb").pixmap(16, 16));
    hintLayout->addWidget(bulb, 0, Qt::AlignTop);
    auto* hintText =
        new QLabel(tr("Pick a source to keep, then Merge into\u2026 \u2014 or use a group's actions"));
    hintText->setObjectName(QStringLiteral("Muted"));
    hintText->setWordWrap(true);
    hintLayout->addWidget(hintText, 1);
    hint_ = hint;
    layout->addWidget(hint);
    auto* buttons = new QHBoxLayout;
    dupRename_ = new QPushButton(themed("pencil-line"), tr("Rename\u2026"));
    removeExtra_ = new QPushButton(themed("layers"), tr("Remove extra layers\u2026"));
    deleteCopies_ = new QPushButton(themed("trash-2"), tr("Delete unused copies\u2026"));
    deleteCopies_->setObjectName(QStringLiteral("DeleteUnusedCopies"));
    mergeInto_ = new QPushButton(themed("square-stack"), tr("Merge into\u2026"));
    mergeInto_->setObjectName(QStringLiteral("MergeInto"));
    buttons->addWidget(dupRename_);
    buttons->addStretch();
    buttons->addWidget(removeExtra_);
    buttons->addWidget(deleteCopies_);
    buttons->addWidget(mergeInto_);
    layout->addLayout(buttons);
    tabs->addTab(page, tr("Duplicates"));

    connect(duplicates_, &QTreeWidget::itemSelectionChanged, this, &SourcesManager::updateActions);
    connect(duplicates_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { duplicateDoubleClicked(item); });
    connect(duplicates_, &QTreeWidget::customContextMenuRequested, this,
            &SourcesManager::showDuplicatesMenu);
    connect(dupRename_, &QPushButton::clicked, this, [this] {
        QTreeWidgetItem* item = duplicates_->currentItem();
        if (item != nullptr && item->data(0, kindRole).toString() == QLatin1String("member")) {
            selectSources({item->data(0, Qt::UserRole).toString()});
            renameSelected();
        }
    });
    connect(mergeInto_, &QPushButton::clicked, this, &SourcesManager::mergeCurrentItem);
    connect(deleteCopies_, &QPushButton::clicked, this, [this] {
        if (QTreeWidgetItem* item = duplicates_->currentItem()) {
            cleanUpGroup(item->data(0, groupRole).toInt());
        }
    });
    connect(removeExtra_, &QPushButton::clicked, this, &SourcesManager::removeStackedLayers);
}

QJsonObject SourcesManager::sameThingGroup(int group) const {
    const QJsonArray groups =
        index_.report().value("duplicates").toObject().value("same_thing").toArray();
    return group >= 0 && group < groups.size() ? groups.at(group).toObject() : QJsonObject();
}

QString SourcesManager::suggestedKeeper(int group) const {
    const QStringList members = jsonStringList(sameThingGroup(group).value("members"));
    if (members.isEmpty()) {
        return {};
    }
    QHash<QString, QByteArray> prints;
    for (const QJsonValue& value : core_.readers().collection().value("sources").toArray()) {
        QJsonObject record = value.toObject();
        const QString id = record.value("id").toString();
        if (members.contains(id)) {
            record.remove("id");
            record.remove("name");
            prints.insert(id, QJsonDocument(record).toJson(QJsonDocument::Compact));
        }
    }
    const auto sharing = [&](const QString& id) {
        return static_cast<int>(std::count_if(members.begin(), members.end(), [&](const QString& m) {
            return prints.value(m) == prints.value(id);
        }));
    };
    QString best = members.first();
    for (const QString& member : members) {
        const int mine = index_.layerCount(member);
        const int theirs = index_.layerCount(best);
        if (mine > theirs || (mine == theirs && sharing(member) > sharing(best))) {
            best = member;
        }
    }
    return best;
}

void SourcesManager::splitUnusedCopies(int group, QStringList& toDelete, QStringList& inUse) const {
    toDelete.clear();
    inUse.clear();
    if (group < 0) {
        return;
    }
    const QString keeper = suggestedKeeper(group);
    for (const QString& member : jsonStringList(sameThingGroup(group).value("members"))) {
        if (member == keeper || index_.layerCount(member) != 0) {
            continue;
        }
        if (index_.isUnused(member) && index_.aliasCount(member) == 0) {
            toDelete.append(member);
        } else {
            inUse.append(member);
        }
    }
}

QStringList SourcesManager::differenceNames(const QJsonObject& group) const {
    QStringList names;
    const QString typeId = group.value("type_id").toString();
    for (const QString& key : jsonStringList(group.value("differences"))) {
        const QString label = propertyLabel(key, typeId);
        if (!names.contains(label)) {
            names.append(label);
        }
    }
    return names;
}

QString SourcesManager::layerCountText(const QString& sourceId) const {
    return countPhrase(index_.layerCount(sourceId), tr("layer"), tr("layers"));
}

void SourcesManager::rebuildDuplicates() {
    const QJsonObject found = index_.report().value("duplicates").toObject();
    QByteArray signature = QJsonDocument(found).toJson(QJsonDocument::Compact);
    for (const char* kind : {"same_thing", "look_alikes"}) {
        for (const QJsonValue& group : found.value(QLatin1String(kind)).toArray()) {
            for (const QString& id : jsonStringList(group.toObject().value("members"))) {
                signature += QStringLiteral("|%1:%2:%3:%4")
                                 .arg(id)
                                 .arg(index_.layerCount(id))
                                 .arg(index_.isUnused(id) ? 1 : 0)
                                 .arg(index_.aliasCount(id))
                                 .toUtf8();
            }
        }
    }
    if (duplicates_->property("shown").toByteArray() == signature) {
        return;
    }
    duplicates_->setProperty("shown", signature);
    QString remembered;
    if (QTreeWidgetItem* current = duplicates_->currentItem()) {
        remembered = current->data(0, Qt::UserRole).toString() + current->data(0, kindRole).toString();
    }
    duplicates_->clear();

    const QJsonArray same = found.value("same_thing").toArray();
    if (!same.isEmpty()) {
        QTreeWidgetItem* top = section(duplicates_, tr("Same thing, different names (%1)").arg(same.size()));
        for (int i = 0; i < same.size(); ++i) {
            const QJsonObject group = same.at(i).toObject();
            const QString typeId = group.value("type_id").toString();
            const QString identity = group.value("identity").toString();
            const QStringList labels = differenceNames(group);
            auto* row = new QTreeWidgetItem(
                top, {QStringLiteral("%1 \u00B7 %2").arg(typeDisplayName(typeId), identity.left(80)),
                      QString(),
                      labels.isEmpty() ? tr("Only the name") : labels.join(QStringLiteral(", "))});
            row->setToolTip(0, identity);
            mark(row, QString::number(i), QStringLiteral("same"), i);
            const QString keeper = suggestedKeeper(i);
            QStringList toDelete;
            QStringList inUse;
            splitUnusedCopies(i, toDelete, inUse);
            for (const QString& member : jsonStringList(group.value("members"))) {
                auto* child = new QTreeWidgetItem(
                    row, {displayName(member), QString::number(index_.layerCount(member))});
                child->setIcon(0, sourceTypeIcon(typeId));
                mark(child, member, QStringLiteral("member"), i);
                if (member == keeper) {
                    child->setText(2, tr("suggested to keep"));
                    child->setToolTip(
                        2, index_.layerCount(keeper) > 0
                               ? tr("It's on the most layers: merging into it changes the fewest "
                                    "scenes.")
                               : tr("None of them is on a scene; most of the group shares its "
                                    "settings."));
                } else if (toDelete.contains(member)) {
                    child->setText(2, tr("unused copy"));
                    child->setToolTip(
                        2, tr("On no scene and used by nothing: Delete unused copies deletes it."));
                } else if (inUse.contains(member)) {
                    child->setText(2, tr("on no scene, but in use"));
                    child->setToolTip(2, tr("Something still uses it (an automation, detector, "
                                            "Mirror or a name scripts use): Delete unused copies "
                                            "merges it into %1 instead.")
                                             .arg(displayName(keeper)));
                }
            }
            row->setExpanded(true);
            auto* actions = new QWidget;
            auto* actionsLayout = new QHBoxLayout(actions);
            actionsLayout->setContentsMargins(4, 0, 4, 0);
            actionsLayout->setSpacing(2);
            auto* mergeAll = new QToolButton;
            mergeAll->setIcon(themed("square-stack"));
            mergeAll->setText(tr("Merge all into\u2026"));
            mergeAll->setObjectName(QStringLiteral("MergeAllInto"));
            mergeAll->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            mergeAll->setAutoRaise(true);
            mergeAll->setToolTip(tr("Choose the one to keep (%1 is suggested); the others are "
                                    "merged into it.")
                                     .arg(displayName(keeper)));
            auto* clean = new QToolButton;
            clean->setIcon(themed("trash-2"));
            clean->setText(tr("Delete unused copies\u2026"));
            clean->setObjectName(QStringLiteral("DeleteUnusedCopiesRow"));
            clean->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            clean->setAutoRaise(true);
            const bool copies = !toDelete.isEmpty() || !inUse.isEmpty();
            clean->setEnabled(copies);
            clean->setToolTip(copies ? tr("Deletes the copies on no scene that nothing uses; "
                                          "copies something still uses are merged into %1.")
                                           .arg(displayName(keeper))
                                     : tr("Every copy is on a scene: use Merge all into\u2026 "
                                          "instead."));
            actionsLayout->addWidget(mergeAll);
            actionsLayout->addWidget(clean);
            duplicates_->setItemWidget(row, 3, actions);
            connect(mergeAll, &QToolButton::clicked, this, [this, row, i] {
                duplicates_->setCurrentItem(row);
                mergeGroup(i, QString());
            });
            connect(clean, &QToolButton::clicked, this, [this, row, i] {
                duplicates_->setCurrentItem(row);
                cleanUpGroup(i);
            });
            const int wanted = actions->sizeHint().width() + 8;
            if (duplicates_->columnWidth(3) < wanted) {
                duplicates_->setColumnWidth(3, wanted);
            }
        }
    }
    const QJsonArray alike = found.value("look_alikes").toArray();
    if (!alike.isEmpty()) {
        QTreeWidgetItem* top =
            section(duplicates_, tr("Similar names, different sources (%1)").arg(alike.size()));
        for (int j = 0; j < alike.size(); ++j) {
            const QJsonObject group = alike.at(j).toObject();
            auto* row = new QTreeWidgetItem(
                top, {tr("\"%1\u2026\"").arg(group.value("base").toString()), QString(),
                      tr("different devices, files or windows: rename to tell them apart")});
            mark(row, QString::number(j), QStringLiteral("alike"), -1);
            for (const QString& member : jsonStringList(group.value("members"))) {
                auto* child = new QTreeWidgetItem(
                    row, {displayName(member), QString::number(index_.layerCount(member))});
                mark(child, member, QStringLiteral("member"), -1);
            }
            row->setExpanded(true);
        }
    }
    const QJsonArray stacked = found.value("stacked").toArray();
    if (!stacked.isEmpty()) {
        QTreeWidgetItem* top = section(duplicates_, tr("Exact duplicate layers (%1)").arg(stacked.size()));
        const QJsonArray scenes = core_.readers().collection().value("scenes").toArray();
        for (int k = 0; k < stacked.size(); ++k) {
            const QJsonObject group = stacked.at(k).toObject();
            const QStringList items = jsonStringList(group.value("items"));
            const QString scene = group.value("scene").toString();
            QString shown;
            for (const QJsonValue& record : scenes) {
                if (record.toObject().value("id").toString() != scene) {
                    continue;
                }
                const QJsonArray layer = record.toObject()
                                             .value("layouts")
                                             .toObject()
                                             .value(group.value("canvas").toString())
                                             .toObject()
                                             .value("items")
                                             .toArray();
                for (const QJsonValue& item : layer) {
                    if (!items.isEmpty() && item.toObject().value("id").toString() == items.first()) {
                        const QJsonObject content = item.toObject().value("content").toObject();
                        shown = displayName(content.contains("source")
                                                ? content.value("source").toString()
                                                : content.value("scene").toString());
                    }
                }
            }
            auto* row = new QTreeWidgetItem(
                top, {tr("%1 in %2").arg(shown, displayName(scene)),
                      QString::number(items.size()),
                      tr("nothing: the top ones hide the same picture")});
            mark(row, QString::number(k), QStringLiteral("stacked"), k);
            for (const QString& item : items) {
                auto* child = new QTreeWidgetItem(row, {tr("Layer of %1").arg(shown)});
                mark(child, item, QStringLiteral("layer"), scene);
            }
        }
    }
    const int total = static_cast<int>(same.size() + alike.size() + stacked.size());
    tabs_->setTabText(2, total == 0 ? tr("Duplicates") : tr("Duplicates (%1)").arg(total));
    if (total == 0) {
        new QTreeWidgetItem(duplicates_, {tr("No duplicates. Every source is its own thing.")});
    }
    if (!remembered.isEmpty()) {
        for (QTreeWidgetItemIterator it(duplicates_); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() + (*it)->data(0, kindRole).toString() ==
                remembered) {
                duplicates_->setCurrentItem(*it);
            }
        }
    }
}

void SourcesManager::duplicateDoubleClicked(QTreeWidgetItem* item) {
    const QString kind = item->data(0, kindRole).toString();
    if (kind == QLatin1String("layer")) {
        if (callbacks_.openLayer) {
            callbacks_.openLayer(item->data(0, groupRole).toString(),
                                 item->data(0, Qt::UserRole).toString());
        }
    } else if (kind == QLatin1String("member") && item->data(0, groupRole).toInt() >= 0) {
        mergeGroup(item->data(0, groupRole).toInt(), item->data(0, Qt::UserRole).toString());
    }
}

void SourcesManager::showDuplicatesMenu(const QPoint& pos) {
    QTreeWidgetItem* item = duplicates_->itemAt(pos);
    if (item == nullptr || !(item->flags() & Qt::ItemIsSelectable)) {
        return;
    }
    duplicates_->setCurrentItem(item);
    const QString kind = item->data(0, kindRole).toString();
    const int group = item->data(0, groupRole).toInt();
    const QString id = item->data(0, Qt::UserRole).toString();
    QMenu menu(this);
    const bool member = kind == QLatin1String("member");
    if (member && group >= 0) {
        menu.addAction(themed("square-stack"), tr("Merge into %1\u2026").arg(displayName(id)),
                       this, [this, group, id] { mergeGroup(group, id); });
    }
    if (kind == QLatin1String("same") || (member && group >= 0)) {
        menu.addAction(themed("square-stack"), tr("Merge all into\u2026"), this,
                       [this, group] { mergeGroup(group, QString()); });
        QAction* clean = menu.addAction(themed("trash-2"), tr("Delete unused copies\u2026"), this,
                                        [this, group] { cleanUpGroup(group); });
        QStringList toDelete;
        QStringList inUse;
        splitUnusedCopies(group, toDelete, inUse);
        clean->setEnabled(!toDelete.isEmpty() || !inUse.isEmpty());
    }
    if (kind == QLatin1String("stacked") || kind == QLatin1String("layer")) {
        menu.addAction(themed("layers"), tr("Remove extra layers\u2026"), this,
                       &SourcesManager::removeStackedLayers);
    }
    if (member) {
        if (!menu.isEmpty()) {
            menu.addSeparator();
        }
        menu.addAction(themed("pencil-line"), tr("Rename\u2026"), this, [this, id] {
            selectSources({id});
            renameSelected();
        });
        menu.addAction(themed("search"), tr("Show where it's used"), this, [this, id] {
            tabs_->setCurrentIndex(0);
            selectSources({id});
        });
    }
    if (!menu.isEmpty()) {
        menu.exec(duplicates_->viewport()->mapToGlobal(pos));
    }
}

void SourcesManager::updateActions() {
    if (filling_) {
        return;
    }
    const SourcesButtons buttons = sourcesButtons(selectedSourceIds(), index_);
    rename_->setEnabled(buttons.renameEnabled);
    useOne_->setVisible(buttons.useOneShown);
    useOne_->setEnabled(buttons.useOneEnabled);
    useOne_->setToolTip(buttons.useOneTip);
    removeAll_->setEnabled(buttons.removeEnabled);
    removeAll_->setText(buttons.removeText);
    deleteAll_->setEnabled(buttons.deleteEnabled);
    deleteAll_->setText(buttons.deleteText);

    QTreeWidgetItem* picked =
        duplicates_->selectedItems().isEmpty() ? nullptr : duplicates_->currentItem();
    const QString kind = picked ? picked->data(0, kindRole).toString() : QString();
    const int group = picked ? picked->data(0, groupRole).toInt() : -1;
    const bool member = kind == QLatin1String("member");
    const bool sameGroup = kind == QLatin1String("same") || (member && group >= 0);
    const bool alike = kind == QLatin1String("alike") || (member && group < 0);
    const bool stacked = kind == QLatin1String("stacked") || kind == QLatin1String("layer");
    const QString name = member ? displayName(picked->data(0, Qt::UserRole).toString()) : QString();
    hint_->setVisible(!sameGroup && !stacked && !member);
    mergeInto_->setEnabled(sameGroup);
    if (member && group >= 0) {
        mergeInto_->setText(tr("Merge into %1\u2026").arg(name));
        mergeInto_->setToolTip(tr("Keep %1: every layer, automation, detector and Mirror that "
                                  "used the others uses it instead, its settings win, and the "
                                  "others are deleted.")
                                   .arg(name));
    } else {
        mergeInto_->setText(tr("Merge into\u2026"));
        mergeInto_->setToolTip(
            sameGroup ? tr("Choose the one to keep (the suggested one is picked): every layer, "
                           "automation, detector and Mirror that used the others uses it "
                           "instead, and the others are deleted.")
            : alike   ? tr("These are different devices, files or windows, so they can't be "
                           "merged. Rename them to tell them apart.")
            : stacked ? tr("These layers show one source: use Remove extra layers\u2026 instead.")
                      : tr("Pick the source to keep in a \"Same thing, different names\" group "
                           "first."));
    }
    dupRename_->setEnabled(member);
    dupRename_->setToolTip(member ? tr("Rename %1.").arg(name) : tr("Pick a source to rename it."));
    removeExtra_->setEnabled(stacked);
    removeExtra_->setToolTip(stacked ? tr("Keeps the bottom layer and removes the exact copies "
                                          "stacked on it. The picture doesn't change.")
                                     : tr("Pick a group under \"Exact duplicate layers\" first."));
    QStringList toDelete;
    QStringList inUse;
    if (sameGroup) {
        splitUnusedCopies(group, toDelete, inUse);
    }
    const int copies = static_cast<int>(toDelete.size() + inUse.size());
    deleteCopies_->setEnabled(sameGroup && copies > 0);
    deleteCopies_->setToolTip(
        !sameGroup ? tr("Pick a group under \"Same thing, different names\" first.")
        : copies > 0
            ? tr("Deletes %1 on no scene that nothing uses; copies something still uses are "
                 "merged into %2.")
                  .arg(countPhrase(copies, tr("copy"), tr("copies")),
                       displayName(suggestedKeeper(group)))
            : tr("Every copy in this group is on a scene: merge them instead."));
}

}  // namespace tandra
