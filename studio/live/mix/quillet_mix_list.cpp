// The viewer-mix window's source list: zones for the sources in no folder and for each folder or
// send, their headers, the budget and selection bars, and the edits the list and its rows send.

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "live/mix/quillet_mix_dialog.h"
#include "live/mix/viewer_mix_words.h"
#include "live/mix/viewer_mixer_preview.h"
#include "mixer/viewer_routes.h"
#include "panels/rebuild_counts.h"
#include "theme/drag_reorder.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Later: a rebuild may start from a signal of one of these widgets.
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

QLabel* hint(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("Caption"));
    label->setContentsMargins(8, 2, 0, 4);
    label->setWordWrap(true);
    return label;
}

}  // namespace

QJsonObject QuilletMixDialog::audioOf(const QString& sourceId) const {
    return core_.readers().source(sourceId).value(QStringLiteral("audio")).toObject();
}

QStringList QuilletMixDialog::selectedSources() const {
    QStringList ids;
    for (const QJsonValue& one : plan_.value(QStringLiteral("routes")).toArray()) {
        const QString id = one.toObject().value(QStringLiteral("source")).toString();
        if (selection_.contains(id)) {
            ids.append(id);
        }
    }
    return ids;
}

void QuilletMixDialog::setSelected(const QString& sourceId, bool selected) {
    if (selected) {
        selection_.insert(sourceId);
    } else {
        selection_.remove(sourceId);
    }
    rebuild();
}

void QuilletMixDialog::selectSources(const QStringList& names) {
    for (const QJsonValue& one : plan_.value(QStringLiteral("routes")).toArray()) {
        const QString id = one.toObject().value(QStringLiteral("source")).toString();
        if (names.contains(core_.readers().source(id).value(QStringLiteral("name")).toString())) {
            selection_.insert(id);
        }
    }
    rebuild();
}

QStringList QuilletMixDialog::slidersOrder() const {
    const QString transitions = plan_.value(QStringLiteral("transitions_id")).toString();
    QStringList order;
    for (const QJsonValue& one : plan_.value(QStringLiteral("routes")).toArray()) {
        const QString id = one.toObject().value(QStringLiteral("source")).toString();
        if (id != transitions) {
            order.append(id);
        }
    }
    return order;
}

void QuilletMixDialog::apply(const QString& label, const QJsonArray& commands) {
    if (!commands.isEmpty()) {
        core_.transact(label, commands);
    }
}

void QuilletMixDialog::rebuild() {
    rebuildCounts()[QStringLiteral("viewer-mix")] += 1;
    plan_ = viewerMixPlanFor(core_);
    fingerprint_ = planFingerprint(plan_, core_.readers().collection(), live(), selection_);
    const int scrolled = scroll_->verticalScrollBar() ? scroll_->verticalScrollBar()->value() : 0;
    reorder_->clear();
    clearLayout(listLayout_);
    buildList();
    preview_->showPlan(plan_);
    vodLabel_->setText(vodLineText(plan_));
    updateBitrate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    scroll_->verticalScrollBar()->setValue(scrolled);
    QTimer::singleShot(0, this, [this, scrolled] { scroll_->verticalScrollBar()->setValue(scrolled); });
}

void QuilletMixDialog::buildList() {
    const QJsonArray routes = plan_.value(QStringLiteral("routes")).toArray();
    const QJsonArray groups = core_.readers().collection().value(QStringLiteral("audio_groups")).toArray();
    const QString transitions = plan_.value(QStringLiteral("transitions_id")).toString();
    QWidget* banner = bannerText_->parentWidget();
    if (live()) {
        bannerText_->setText(tr("You're live. Names, folders, VOD choices and where sliders start change for "
                                "viewers now; anything that adds, removes or moves a track applies the next time "
                                "you go live."));
        quilletButton_->hide();
        banner->show();
    } else {
        banner->hide();
    }
    budgetLabel_->setText(sliderBudgetText(plan_));
    const QStringList selected = selectedSources();
    bulkBar_->setVisible(!selected.isEmpty());
    bulkCount_->setText(tr("%n selected", nullptr, static_cast<int>(selected.size())));
    auto* moveTo = bulkBar_->findChild<QComboBox*>(QStringLiteral("QuilletMoveTo"));
    moveTo->clear();
    moveTo->addItem(tr("Move to…"));
    moveTo->addItem(tr("No folder"), QStringLiteral("-"));
    for (const QJsonValue& one : groups) {
        moveTo->addItem(one.toObject().value(QStringLiteral("name")).toString(),
                        one.toObject().value(QStringLiteral("id")).toString());
    }
    moveTo->addItem(tr("New folder…"), QStringLiteral("+folder"));
    moveTo->addItem(tr("New send…"), QStringLiteral("+send"));

    QList<QJsonObject> loose;
    QHash<QString, QList<QJsonObject>> inGroup;
    for (const QJsonValue& one : routes) {
        const QJsonObject route = one.toObject();
        const QString id = route.value(QStringLiteral("source")).toString();
        const QString group = id == transitions ? QString() : audioOf(id).value(QStringLiteral("group")).toString();
        if (group.isEmpty()) {
            loose.append(route);
        } else {
            inGroup[group].append(route);
        }
    }
    if (routes.isEmpty()) {
        auto* empty = new QLabel(tr("No sources with sound yet. Microphones, music and media with audio show up here."));
        empty->setObjectName(QStringLiteral("EmptyState"));
        empty->setWordWrap(true);
        empty->setAlignment(Qt::AlignCenter);
        listLayout_->addWidget(empty);
    }
    if (!loose.isEmpty() || (!routes.isEmpty() && !groups.isEmpty())) {
        QVBoxLayout* rows = nullptr;
        QFrame* zone = zoneFrame(rows);
        auto* label = new QLabel(tr("Not in a folder").toUpper());
        label->setObjectName(QStringLiteral("SectionLabel"));
        label->setContentsMargins(8, 2, 0, 2);
        rows->addWidget(label);
        reorder_->addGroup(rows, QString(), zone);
        if (loose.isEmpty()) {
            rows->addWidget(hint(tr("Drag a source here to take it out of its folder.")));
        }
        for (const QJsonObject& route : loose) {
            sourceRow(route, groups, rows);
        }
        listLayout_->addWidget(zone);
    }
    for (const QJsonValue& one : groups) {
        const QJsonObject group = one.toObject();
        QVBoxLayout* rows = nullptr;
        QFrame* zone = groupZone(group, rows);
        const QString id = group.value(QStringLiteral("id")).toString();
        reorder_->addGroup(rows, id, zone);
        const QList<QJsonObject> members = inGroup.value(id);
        if (members.isEmpty()) {
            rows->addWidget(hint(tr("Empty: drag a source here, choose this group on a source, or select sources and Move to.")));
        }
        for (const QJsonObject& route : members) {
            sourceRow(route, groups, rows);
        }
        listLayout_->addWidget(zone);
    }
    listLayout_->addStretch(1);
}

QFrame* QuilletMixDialog::zoneFrame(QVBoxLayout*& rows) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("QuilletGroup"));
    rows = new QVBoxLayout(frame);
    rows->setContentsMargins(6, 6, 6, 6);
    rows->setSpacing(2);
    return frame;
}

QFrame* QuilletMixDialog::groupZone(const QJsonObject& group, QVBoxLayout*& rows) {
    QFrame* frame = zoneFrame(rows);
    const bool send = group.value(QStringLiteral("kind")).toString() == QLatin1String("send");
    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 2, 2, 2);
    header->setSpacing(8);
    auto* icon = new QLabel;
    icon->setPixmap(ThemeManager::instance()
                        .icon(send ? QStringLiteral("audio-lines") : QStringLiteral("folder-open"))
                        .pixmap(16, 16));
    header->addWidget(icon);
    auto* name = new QLabel(group.value(QStringLiteral("name")).toString());
    name->setObjectName(QStringLiteral("QuilletGroupName"));
    name->setTextFormat(Qt::PlainText);
    header->addWidget(name);
    auto* kind = new QLabel(send ? tr("Send: one slider for all of them") : tr("Folder: each keeps its own slider"));
    kind->setObjectName(QStringLiteral("Caption"));
    header->addWidget(kind);
    header->addStretch(1);
    auto update = [this, group](const QString& member, const QJsonValue& value, const QString& label) {
        QJsonObject changed = group;
        changed.insert(member, value);
        apply(label, QJsonArray{QJsonObject{{"cmd", "update_audio_group"}, {"group", changed}}});
    };
    if (send) {
        auto* vod = new QComboBox;
        vod->setObjectName(QStringLiteral("QuilletSendVod"));
        for (const char* key : {"public", "public_drop_vod"}) {
            vod->addItem(visibilityLabel(QLatin1String(key)), QLatin1String(key));
        }
        vod->setCurrentIndex(std::max(0, vod->findData(group.value(QStringLiteral("send_visibility")).toString(QStringLiteral("public")))));
        vod->setToolTip(tr("A send always has a slider; choose whether it's in the VOD"));
        connect(vod, &QComboBox::activated, this, [vod, update](int index) {
            update(QStringLiteral("send_visibility"), vod->itemData(index).toString(), tr("Send's VOD choice"));
        });
        header->addWidget(vod);
    }
    auto button = [header](const char* iconName, const QString& tip, const char* objectName) {
        auto* made = new QToolButton;
        made->setObjectName(QLatin1String(objectName));
        made->setIcon(ThemeManager::instance().icon(QLatin1String(iconName)));
        made->setAutoRaise(true);
        made->setToolTip(tip);
        header->addWidget(made);
        return made;
    };
    QToolButton* kindButton =
        button(send ? "folder-open" : "audio-lines",
               send ? tr("Make it a folder (each source gets its own slider again)") : tr("Make it a send (one slider for all of them)"),
               "QuilletGroupKind");
    connect(kindButton, &QToolButton::clicked, this, [update, send] {
        update(QStringLiteral("kind"), send ? QStringLiteral("folder") : QStringLiteral("send"),
               send ? tr("Make it a folder") : tr("Make it a send"));
    });
    QToolButton* rename = button("pencil-line", tr("Rename (viewers see the new name, live too)"), "QuilletGroupRename");
    connect(rename, &QToolButton::clicked, this, [this, group, update] {
        bool ok = false;
        const QString name = QInputDialog::getText(this, tr("Rename"), tr("Name:"), QLineEdit::Normal,
                                                   group.value(QStringLiteral("name")).toString(), &ok)
                                 .trimmed();
        if (ok && !name.isEmpty()) {
            update(QStringLiteral("name"), name, tr("Rename group"));
        }
    });
    QToolButton* remove = button("trash-2", tr("Delete the group (its sources stay, out of any folder)"), "QuilletGroupDelete");
    connect(remove, &QToolButton::clicked, this, [this, group] {
        apply(tr("Delete group"),
              QJsonArray{QJsonObject{{"cmd", "delete_audio_group"}, {"id", group.value(QStringLiteral("id"))}}});
    });
    rows->addLayout(header);
    return frame;
}

void QuilletMixDialog::scheduleRefresh() {
    if (refreshPending_) {
        return;
    }
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshPending_ = false;
        // Never under a held button or a drag: the rows would vanish from under the pointer.
        if (QGuiApplication::mouseButtons() != Qt::NoButton || reorder_->draggedRow() != nullptr) {
            QTimer::singleShot(150, this, &QuilletMixDialog::scheduleRefresh);
            return;
        }
        const QJsonObject fresh = viewerMixPlanFor(core_);
        if (planFingerprint(fresh, core_.readers().collection(), live(), selection_) != fingerprint_) {
            rebuild();
        }
    });
}

void QuilletMixDialog::dropSource(const QString& sourceId, const QString& zone, int index) {
    QStringList order = slidersOrder();
    const int old = static_cast<int>(order.indexOf(sourceId));
    if (old < 0) {
        return;
    }
    QStringList members;
    for (const QString& id : order) {
        if (id != sourceId && audioOf(id).value(QStringLiteral("group")).toString() == zone) {
            members.append(id);
        }
    }
    order.removeAt(old);
    int at = 0;
    if (index < members.size()) {
        at = static_cast<int>(order.indexOf(members.at(std::max(0, index))));
    } else if (!members.isEmpty()) {
        at = static_cast<int>(order.indexOf(members.last())) + 1;
    } else {
        at = std::min(old, static_cast<int>(order.size()));
    }
    order.insert(at, sourceId);
    QJsonArray commands;
    const bool regroup = audioOf(sourceId).value(QStringLiteral("group")).toString() != zone;
    if (regroup) {
        commands.append(setAudioCommand(sourceId, QStringLiteral("group"),
                                        zone.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(zone)));
    }
    for (int i = 0; i < order.size(); ++i) {
        if (audioOf(order[i]).value(QStringLiteral("sort_order")).toInt(0) != i + 1) {
            commands.append(setAudioCommand(order[i], QStringLiteral("sort_order"), i + 1));
        }
    }
    apply(!regroup ? tr("Reorder") : (zone.isEmpty() ? tr("Out of the folder") : tr("Into the group")), commands);
}

void QuilletMixDialog::moveSource(const QString& sourceId, int delta) {
    QStringList order = slidersOrder();
    const int at = static_cast<int>(order.indexOf(sourceId));
    if (at < 0 || at + delta < 0 || at + delta >= order.size()) {
        return;
    }
    order.swapItemsAt(at, at + delta);
    QJsonArray commands;
    for (int i = 0; i < order.size(); ++i) {
        commands.append(setAudioCommand(order[i], QStringLiteral("sort_order"), i + 1));
    }
    apply(delta < 0 ? tr("Move up") : tr("Move down"), commands);
}

QString QuilletMixDialog::newGroup(const QString& kind) {
    const bool send = kind == QLatin1String("send");
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, send ? tr("New send") : tr("New folder"),
                              send ? tr("The send's name (viewers see it on its slider):")
                                   : tr("The folder's name (viewers see it over its sliders):"),
                              QLineEdit::Normal, send ? tr("Friends") : tr("Voice"), &ok)
            .trimmed();
    if (!ok || name.isEmpty()) {
        return {};
    }
    const QString id = CoreClient::newId();
    QJsonObject command{{"cmd", "create_audio_group"}, {"id", id}, {"name", name}, {"kind", send ? "send" : "folder"}};
    if (send) {
        command.insert(QStringLiteral("send_visibility"), QStringLiteral("public"));
    }
    return core_.transact(send ? tr("New send") : tr("New folder"), QJsonArray{command}) ? id : QString();
}

void QuilletMixDialog::setVisibility(const QStringList& sourceIds, const QString& visibility) {
    const QString transitions = plan_.value(QStringLiteral("transitions_id")).toString();
    QJsonArray commands;
    for (const QString& id : sourceIds) {
        commands.append(id == transitions
                            ? QJsonObject{{"cmd", "set_transition_audio"}, {"visibility", visibility}}
                            : setAudioCommand(id, QStringLiteral("visibility"), visibility));
    }
    apply(sourceIds.size() < 2 ? tr("Viewer mix")
                               : tr("Viewer mix for %n sources", nullptr, static_cast<int>(sourceIds.size())),
          commands);
}

void QuilletMixDialog::moveToGroup(const QStringList& sourceIds, const QString& groupId) {
    const QString transitions = plan_.value(QStringLiteral("transitions_id")).toString();
    QJsonArray commands;
    for (const QString& id : sourceIds) {
        if (id != transitions) {
            commands.append(setAudioCommand(id, QStringLiteral("group"),
                                            groupId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(groupId)));
        }
    }
    apply(groupId.isEmpty() ? tr("Out of the folder") : tr("Into the group"), commands);
}

}  // namespace tandra
