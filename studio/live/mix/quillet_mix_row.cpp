// One source row of the viewer-mix window: what viewers get of the source, its folder or send,
// where the viewers' slider starts and the rest of its own choices.

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/core_client.h"
#include "live/mix/quillet_mix_dialog.h"
#include "live/mix/viewer_mix_words.h"
#include "mixer/viewer_routes.h"
#include "mixer/vod_badge.h"
#include "sources/source_types.h"
#include "theme/drag_handle.h"
#include "theme/drag_reorder.h"
#include "theme/theme_manager.h"

namespace tandra {

void QuilletMixDialog::sourceRow(const QJsonObject& route, const QJsonArray& groups, QVBoxLayout* zone) {
    const ThemeManager& theme = ThemeManager::instance();
    const QString id = route.value(QStringLiteral("source")).toString();
    const bool transitions = id == plan_.value(QStringLiteral("transitions_id")).toString();
    const QJsonObject record = core_.readers().source(id);
    const QJsonObject audio = record.value(QStringLiteral("audio")).toObject();
    const QString visibility = transitions ? plan_.value(QStringLiteral("transition_visibility")).toString()
                                           : audio.value(QStringLiteral("visibility")).toString(QStringLiteral("public"));
    const QString name = transitions ? tr("Transitions (stinger sounds)") : record.value(QStringLiteral("name")).toString();

    auto* row = new QFrame;
    row->setObjectName(QStringLiteral("QuilletRow"));
    row->setProperty("selected", selection_.contains(id));
    row->setProperty("sourceId", id);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 6, 6, 6);
    layout->setSpacing(8);
    auto* select = new QCheckBox;
    select->setObjectName(QStringLiteral("QuilletRowSelect"));
    select->setChecked(selection_.contains(id));
    select->setAccessibleName(tr("Select %1").arg(name));
    auto* icon = new QLabel;
    icon->setPixmap((transitions ? theme.icon(QStringLiteral("film"))
                                 : sourceTypeIcon(record.value(QStringLiteral("type_id")).toString()))
                        .pixmap(16, 16));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* nameLabel = new QLabel(name);
    nameLabel->setTextFormat(Qt::PlainText);
    nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(nameLabel);
    QString tip;
    QString routeText = viewerRouteText(route.value(QStringLiteral("route")).toObject(), groups, &tip);
    if (route.value(QStringLiteral("stem")).toBool()) {
        routeText += tr(", Cutter+ stem");
    }
    auto* routeLine = new QLabel(routeText);
    routeLine->setObjectName(QStringLiteral("Caption"));
    routeLine->setToolTip(tip);
    texts->addWidget(routeLine);
    const QJsonObject routeObject = route.value(QStringLiteral("route")).toObject();
    QToolButton* badge = makeVodBadge(&core_, id, routeObject.value(QStringLiteral("route")).toString(),
                                      route.value(QStringLiteral("in_vod")).toBool(),
                                      audioGroupName(groups, routeObject.value(QStringLiteral("group")).toString()));
    badge->ensurePolished();
    badge->setFixedWidth(std::max(badge->sizeHint().width(),
                                  badge->fontMetrics().horizontalAdvance(tr("Live only")) + 24));
    auto* viewers = new QComboBox;
    viewers->setObjectName(QStringLiteral("QuilletVisibility"));
    viewers->setMinimumWidth(236);
    for (const QString& key : visibilityKeys()) {
        viewers->addItem(visibilityLabel(key), key);
        viewers->setItemData(viewers->count() - 1, visibilityExplanation(key), Qt::ToolTipRole);
    }
    viewers->setCurrentIndex(std::max(0, viewers->findData(visibility)));
    viewers->setAccessibleName(tr("What viewers get from %1").arg(name));

    if (transitions) {
        layout->addSpacing(12);
    }
    // The grip: a drag's start the keyboard reaches too (Alt+arrows move the row).
    auto* grip = new DragHandle(row, Qt::Vertical, row);
    grip->setAccessibleName(tr("Reorder %1").arg(name));
    layout->addWidget(grip);
    layout->addWidget(select);
    layout->addWidget(icon);
    layout->addLayout(texts, 1);
    layout->addWidget(badge);
    layout->addWidget(viewers);
    connect(select, &QCheckBox::toggled, this, [this, id](bool on) { setSelected(id, on); });
    connect(viewers, &QComboBox::activated, this,
            [this, id, viewers](int index) { setVisibility({id}, viewers->itemData(index).toString()); });
    if (transitions) {
        auto* all = new QLabel(tr("all stingers"));
        all->setObjectName(QStringLiteral("Caption"));
        all->setToolTip(tr("Every stinger's sound plays through this one channel."));
        all->setFixedWidth(layout->spacing() + 168);
        layout->addWidget(all);
        zone->addWidget(row);
        return;
    }

    auto* folder = new QComboBox;
    folder->setObjectName(QStringLiteral("QuilletFolder"));
    folder->setFixedWidth(140);
    folder->addItem(tr("No folder"), QString());
    for (const QJsonValue& one : groups) {
        const QJsonObject group = one.toObject();
        const bool send = group.value(QStringLiteral("kind")).toString() == QLatin1String("send");
        folder->addItem(theme.icon(send ? QStringLiteral("audio-lines") : QStringLiteral("folder-open")),
                        group.value(QStringLiteral("name")).toString(), group.value(QStringLiteral("id")).toString());
    }
    folder->addItem(tr("New folder…"), QStringLiteral("+folder"));
    folder->addItem(tr("New send…"), QStringLiteral("+send"));
    folder->setCurrentIndex(std::max(0, folder->findData(audio.value(QStringLiteral("group")).toString())));
    folder->setAccessibleName(tr("Folder or send for %1").arg(name));
    layout->addWidget(folder);
    connect(folder, &QComboBox::activated, this, [this, id, folder](int index) {
        const QString data = folder->itemData(index).toString();
        if (data.startsWith(QLatin1Char('+'))) {
            const QString made = newGroup(data.mid(1));
            if (made.isEmpty()) {
                rebuild();
            } else {
                moveToGroup({id}, made);
            }
            return;
        }
        moveToGroup({id}, data);
    });

    auto* more = new QToolButton;
    more->setObjectName(QStringLiteral("QuilletMore"));
    more->setIcon(theme.icon(QStringLiteral("ellipsis")));
    more->setAutoRaise(true);
    more->setPopupMode(QToolButton::InstantPopup);
    more->setToolTip(tr("More"));
    more->setFixedWidth(28);
    auto* menu = new QMenu(more);
    QMenu* start = menu->addMenu(tr("Viewers' slider starts at"));
    const double volume = audio.value(QStringLiteral("viewer_volume")).toDouble(1.0);
    auto set = [this, id](const QString& field, const QJsonValue& value, const QString& label) {
        core_.transact(label, QJsonArray{setAudioCommand(id, field, value)});
    };
    for (const int percent : {100, 75, 50, 25}) {
        QAction* action = start->addAction(tr("%1%").arg(percent));
        action->setCheckable(true);
        action->setChecked(std::abs(volume * 100 - percent) <= 0.5);
        connect(action, &QAction::triggered, this, [set, percent] {
            set(QStringLiteral("viewer_volume"), percent / 100.0, tr("Viewers start at"));
        });
    }
    QAction* muted = menu->addAction(tr("Viewers' slider starts muted"));
    muted->setCheckable(true);
    muted->setChecked(audio.value(QStringLiteral("viewer_muted")).toBool());
    connect(muted, &QAction::triggered, this,
            [set](bool checked) { set(QStringLiteral("viewer_muted"), checked, tr("Viewers start muted")); });
    menu->addSeparator();
    QAction* stem = menu->addAction(tr("Record as an Cutter+ stem"));
    stem->setCheckable(true);
    stem->setChecked(audio.value(QStringLiteral("stem")).toBool(true));
    stem->setToolTip(tr("With Cutter+, a source mixed with others is also recorded on its own for your editor"));
    connect(stem, &QAction::triggered, this,
            [set](bool checked) { set(QStringLiteral("stem"), checked, tr("Cutter+ stem")); });
    menu->addSeparator();
    connect(menu->addAction(theme.icon(QStringLiteral("chevron-up")), tr("Move up (gets a slider sooner)")),
            &QAction::triggered, this, [this, id] { moveSource(id, -1); });
    connect(menu->addAction(theme.icon(QStringLiteral("chevron-down")), tr("Move down")), &QAction::triggered, this,
            [this, id] { moveSource(id, 1); });
    connect(menu->addAction(theme.icon(QStringLiteral("sparkles")), tr("Smart default for this source")),
            &QAction::triggered, this, [this, id] { apply(tr("Smart default"), smartDefaults({id}, false)); });
    more->setMenu(menu);
    layout->addWidget(more);
    zone->addWidget(row);
    // The grip, the icon and the name start a drag: the row moves in the slider order or to
    // another zone.
    reorder_->track(row, id, zone, {grip, icon, nameLabel});
}

}  // namespace tandra
