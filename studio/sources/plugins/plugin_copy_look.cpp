// "Copy look from" in a plug-in's window: the look settings (those the schema marks "look") of
// another layer of the same plug-in type, copied in one undoable step.

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "sources/plugins/plugin_look.h"
#include "sources/plugins/plugin_section.h"
#include "sources/source_types.h"
#include "theme/theme_manager.h"

namespace tandra {

void PluginSection::updateCopyLook() {
    if (windowContext_.isEmpty() || lookKeyList_.isEmpty()) {
        if (lookRow_) {
            lookRow_->hide();
        }
        return;
    }
    if (!lookRow_) {
        lookRow_ = new QWidget;
        auto* row = new QHBoxLayout(lookRow_);
        row->setContentsMargins(0, 0, 0, 4);
        lookLabel_ = new QLabel(tr("Look"));
        lookButton_ = new QPushButton(tr("Copy look from"));
        lookButton_->setObjectName(QStringLiteral("CopyLookButton"));
        lookButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        lookButton_->setStyleSheet(QStringLiteral(
            "QPushButton#CopyLookButton { text-align: left; padding-left: 10px; padding-right: 28px; }"));
        // Dressed as a menu button: a chevron at its right end.
        lookButton_->setProperty("menuButton", true);
        auto* chevron = new QLabel(lookButton_);
        chevron->setObjectName(QStringLiteral("MenuChevron"));
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* inside = new QHBoxLayout(lookButton_);
        inside->setContentsMargins(0, 0, 10, 0);
        inside->addStretch(1);
        inside->addWidget(chevron, 0, Qt::AlignVCenter);
        const auto dress = [button = lookButton_.data(), chevron] {
            button->setIcon(ThemeManager::instance().icon(QStringLiteral("palette")));
            chevron->setPixmap(
                ThemeManager::instance().icon(QStringLiteral("chevron-down")).pixmap(14, 14));
        };
        dress();
        ThemeManager::onRestyle(lookButton_, dress, dress);
        auto* menu = new QMenu(lookButton_);
        connect(lookButton_, &QPushButton::clicked, this, [this, menu] {
            menu->clear();
            for (const auto& [id, name] : copyLookCandidates(core_.readers().collection(), typeId_,
                                                             nodeId_)) {
                QString text = name;
                connect(menu->addAction(text.replace('&', QStringLiteral("&&"))),
                        &QAction::triggered, this,
                        [this, id = id, name = name] { copyLookFrom(id, name); });
            }
            menu->setMinimumWidth(lookButton_->width());
            menu->popup(lookButton_->mapToGlobal(lookButton_->rect().bottomLeft()));
        });
        row->addWidget(lookLabel_);
        row->addWidget(lookButton_, 1);
        layout_->insertWidget(0, lookRow_);
        alignLabels();
    }
    lookRow_->show();
    const bool any =
        !copyLookCandidates(core_.readers().collection(), typeId_, nodeId_).isEmpty();
    lookButton_->setEnabled(any);
    lookButton_->setToolTip(
        any ? tr("Copies the look settings (light, exposure, effects…) from another layer of "
                 "this kind.")
            : tr("No other %1 layers").arg(typeDisplayName(typeId_)));
}

void PluginSection::copyLookFrom(const QString& id, const QString& name) {
    const QJsonArray commands =
        lookCommands(core_.readers().collection(), nodeId_, id, lookKeyList_);
    if (!commands.isEmpty()) {
        core_.transact(tr("Copy look from %1").arg(name), commands);
    }
}

}  // namespace tandra
