#include "mixer/visibility_combo.h"

#include <QCoreApplication>
#include <QMenu>
#include <QSignalBlocker>

#include <algorithm>

#include "mixer/viewer_routes.h"

namespace tandra {

VisibilityCombo::VisibilityCombo(const QString& currentKey, QWidget* parent) : QComboBox(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const QStringList keys = visibilityKeys();
    for (int i = 0; i < keys.size(); ++i) {
        addItem(visibilityLabel(keys[i]), keys[i]);
        setItemData(i, visibilityExplanation(keys[i]), Qt::ToolTipRole);
    }
    setCurrentIndex(static_cast<int>(std::max<qsizetype>(0, keys.indexOf(currentKey))));
    setToolTip(visibilityTip(this->currentKey()));
    connect(this, &QComboBox::currentIndexChanged, this,
            [this] { setToolTip(visibilityTip(this->currentKey())); });
}

QString VisibilityCombo::currentKey() const { return currentData(Qt::UserRole).toString(); }

void VisibilityCombo::setShortLabels(bool on) {
    if (on == shortLabels_) {
        return;
    }
    shortLabels_ = on;
    relabel(on);
    updateGeometry();
}

void VisibilityCombo::showPopup() {
    if (shortLabels_) {
        relabel(false);
    }
    QComboBox::showPopup();
}

void VisibilityCombo::hidePopup() {
    QComboBox::hidePopup();
    if (shortLabels_) {
        relabel(true);
    }
}

void VisibilityCombo::relabel(bool shortLabels) {
    const bool wasBlocked = blockSignals(true);
    for (int i = 0; i < std::min(count(), 5); ++i) {
        const QString key = itemData(i, Qt::UserRole).toString();
        setItemText(i, shortLabels ? visibilityShortLabel(key) : visibilityLabel(key));
    }
    blockSignals(wasBlocked);
}

QString visibilityTip(const QString& key) {
    return visibilityLabel(key) + QStringLiteral(": ") + visibilityExplanation(key);
}

void addForViewersMenu(QMenu* menu, const QString& currentKey,
                       const std::function<void(const QString&)>& chosen) {
    QMenu* viewers = menu->addMenu(QCoreApplication::translate("MixerPanel", "For viewers"));
    viewers->setToolTipsVisible(true);
    for (const QString& key : visibilityKeys()) {
        QAction* action = viewers->addAction(visibilityLabel(key));
        action->setToolTip(visibilityExplanation(key));
        action->setCheckable(true);
        action->setChecked(key == currentKey);
        QObject::connect(action, &QAction::triggered, viewers, [chosen, key] { chosen(key); });
    }
}

}  // namespace tandra
