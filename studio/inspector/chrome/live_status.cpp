// The shared status line of a live source's form (a camera, a capture, a Spout or NDI receiver):
// its text comes from the window's status-text hook, at each refresh and at most every 100 ms
// while the preview draws; a camera offers "Reconnect" when its text asks for it, and an NDI
// source the sender the core suggests.

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "chat/rows/long_words.h"
#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "inspector/form_fit.h"
#include "inspector/inspector_panel.h"
#include "settings/home_network_prompt.h"
#include "inspector/receivers/ndi_discovery.h"
#include "inspector/typed_values.h"
#include "theme/theme_manager.h"
#include "widgets/form_sizing.h"

namespace tandra {

void InspectorPanel::setStatusTextHook(StatusTextHook hook) {
    statusTextHook_ = std::move(hook);
    refreshLiveStatus();
}

void InspectorPanel::scheduleLiveStatus() {
    if (liveTimer_ == nullptr) {
        liveTimer_ = new QTimer(this);
        liveTimer_->setSingleShot(true);
        liveTimer_->setInterval(100);
        connect(liveTimer_, &QTimer::timeout, this, &InspectorPanel::refreshLiveStatus);
    }
    if (!liveTimer_->isActive()) {
        liveTimer_->start();
    }
}

QWidget* InspectorPanel::addStatusRow(QFormLayout* block, QToolButton* button) {
    auto* line = new QWidget(block->parentWidget());
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* label = new QLabel(line);
    label->setObjectName(QStringLiteral("Muted"));
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    if (button != nullptr) {
        button->setParent(line);
        button->hide();
        layout->addWidget(button, 0, Qt::AlignTop);
    }
    liveStatus_ = label;
    block->addRow(tr("Status"), line);
    return line;
}

void InspectorPanel::addCameraStatusRow(QFormLayout* block) {
    auto* reconnect = new QToolButton;
    reconnect->setObjectName(QStringLiteral("CameraReconnect"));
    reconnect->setText(tr("Reconnect"));
    reconnect->setIcon(ThemeManager::instance().icon(QStringLiteral("plug")));
    reconnect->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    reconnect->setToolTip(tr("Use the matching device that's connected now"));
    connect(reconnect, &QToolButton::clicked, this, [this] {
        const QString error = client_.reconnectSource(currentNode().value("id").toString());
        if (error.isEmpty()) {
            if (reconnect_) {
                reconnect_->hide();
            }
            QTimer::singleShot(0, this, [this] { rebuild(); });
        } else if (liveStatus_) {
            liveStatus_->setText(error);
        }
    });
    reconnect_ = reconnect;
    addStatusRow(block, reconnect);
}

void InspectorPanel::refreshLiveStatus() {
    const QJsonObject node = currentNode();
    const QString sourceId = node.value("id").toString();
    if (liveStatus_ && statusTextHook_) {
        // A long word (the id of a display on another computer) wraps anywhere rather than
        // widening the form past the dock, which would cut its right column.
        const QString text = chat::breakableText(statusTextHook_(sourceId));
        if (text != liveStatus_->text()) {
            liveStatus_->setText(text);
            if (wrappedHeightsStale(formHost_)) {
                queueRefit();
            }
        }
    }
    if (reconnect_ && liveStatus_) {
        reconnect_->setVisible(
            core_capture_needs_reconnect(
                QString(liveStatus_->text()).remove(QChar(0x200B)).toUtf8().constData()) != 0);
    }
    if (ndiUse_) {
        // The sender the core would use instead of the stored one, offered while there is one.
        const QJsonObject values = recordValues(node);
        const QJsonObject receiving =
            ndiSenderInfo(storedText(values, "ndi_name"), storedText(values, "bandwidth"));
        ndiSuggestion_ = receiving.value("suggest").toString();
        ndiUse_->setToolTip(tr("Use “%1” instead").arg(ndiSuggestion_));
        ndiUse_->setVisible(!ndiSuggestion_.isEmpty());
        // Looking for the sender this long usually means the firewall keeps other PCs away.
        const bool looking =
            !receiving.value("connected").toBool() &&
            receiving.value("error").toString().startsWith(QLatin1String("Looking for"));
        if (!looking) {
            ndiLookingSinceMs_ = 0;
        } else if (ndiLookingSinceMs_ == 0) {
            ndiLookingSinceMs_ = ndiClockMs();
        } else if (ndiClockMs() - ndiLookingSinceMs_ >= 20000 && ndiPrompt_) {
            ndiPrompt_->searchStalled();
        }
    }
    refreshWebPageState();
}

}  // namespace tandra
