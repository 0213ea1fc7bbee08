#include "mixer/monitor_button.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "mixer/monitoring.h"
#include "theme/theme_manager.h"

namespace tandra {

MonitorButton::MonitorButton(const QString& sourceId, const QString& name, QWidget* parent)
    : QToolButton(parent) {
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setAccessibleName(tr("Monitoring for %1").arg(name));
    auto* menu = new QMenu(this);
    menu->setToolTipsVisible(true);
    for (const QString& key : monitorModeKeys()) {
        QAction* action = menu->addAction(monitorModeText(key));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, key] { emit modeChosen(key); });
        modes_.append(action);
    }
    menu->addSection(tr("Heard in headphones"));
    auto* group = new QActionGroup(menu);
    const QString tips[] = {
        tr("Follows Settings › Audio › Headphones play only what's on air."),
        tr("Heard in your headphones whichever scene is on air."),
        tr("Heard in your headphones only while a scene on air has it, fading with the "
           "transition: what viewers hear. The Studio-mode preview isn't on air.")};
    const QStringList keys = monitorWhenKeys();
    for (int i = 0; i < keys.size(); ++i) {
        QAction* action = menu->addAction(monitorWhenText(i, false));
        action->setCheckable(true);
        action->setObjectName(QStringLiteral("MonitorWhen-%1").arg(keys[i]));
        action->setProperty("source", sourceId);
        action->setToolTip(tips[i]);
        group->addAction(action);
        const QString key = keys[i];
        connect(action, &QAction::triggered, this, [this, key] { emit policyChosen(key); });
        policies_.append(action);
    }
    menu->addSeparator();
    connect(menu->addAction(tr("Monitor sends…")), &QAction::triggered, this,
            &MonitorButton::sendsWanted);
    connect(menu, &QMenu::aboutToShow, this, &MonitorButton::aboutToShowMenu);
    setMenu(menu);
}

QList<QAction*> MonitorButton::modeActions() const {
    QList<QAction*> actions;
    for (const auto& action : modes_) {
        actions.append(action);
    }
    return actions;
}

QList<QAction*> MonitorButton::policyActions() const {
    QList<QAction*> actions;
    for (const auto& action : policies_) {
        actions.append(action);
    }
    return actions;
}

void MonitorButton::showState(const QJsonObject& audio, bool headphonesOnAir) {
    const QString mode = audio.value("monitor").toString(QStringLiteral("off"));
    const QString policy = audio.value("monitor_when").toString(QStringLiteral("setting"));
    const QStringList policyKeys = monitorWhenKeys();
    for (int i = 0; i < policies_.size(); ++i) {
        if (policies_[i]) {
            policies_[i]->setChecked(policyKeys[i] == policy);
            policies_[i]->setText(monitorWhenText(i, headphonesOnAir));
        }
    }
    if (policyKeys.indexOf(policy) < 0) {
        // No policy of the three: none is checked.
        for (const auto& action : policies_) {
            if (action && action->actionGroup()) {
                action->actionGroup()->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
                action->setChecked(false);
                action->actionGroup()->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
            }
        }
    }
    setIcon(ThemeManager::instance().icon(QStringLiteral("headphones"), monitorHeard(audio)));
    const QStringList modeKeys = monitorModeKeys();
    for (int i = 0; i < modes_.size(); ++i) {
        if (modes_[i]) {
            modes_[i]->setChecked(modeKeys[i] == mode);
        }
    }
    setToolTip(monitorTooltip(audio, headphonesOnAir));
    shown_ = monitorSignature(audio, headphonesOnAir);
}

void MonitorButton::refresh(const QJsonObject& audio, bool headphonesOnAir) {
    if (monitorSignature(audio, headphonesOnAir) != shown_) {
        showState(audio, headphonesOnAir);
    }
}

}  // namespace tandra
