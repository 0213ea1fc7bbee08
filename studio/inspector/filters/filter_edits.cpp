// The filters section's commands: each change of the chain is one batch.

#include <QColorDialog>
#include <QFileDialog>
#include <QSlider>
#include <QTimer>

#include <utility>

#include "core/core_client.h"
#include "core/gesture_keys.h"
#include "inspector/filters/filter_commands.h"
#include "inspector/filters/filters_section.h"

namespace tandra {

void FiltersSection::send(const QString& label, const QJsonObject& command,
                          const QString& coalesce) {
    client_->transact(label, QJsonArray{command}, coalesce);
}

void FiltersSection::addFilterOfType(const QString& typeId, const QString& variant) {
    QString maskFile;
    if (typeId == "tandra.filter.mask") {
        maskFile =
            QFileDialog::getOpenFileName(this, tr("Mask picture"), QString(),
                                         tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
        if (maskFile.isEmpty()) {
            return;
        }
    }
    const QString follow = typeId == "tandra.filter.ambient"
                               ? firstFollowCandidate(client_->readers().collection(), ownerId_)
                               : QString();
    const FilterStart start = filterStart(typeId, variant, maskFile, follow);
    const QString name = uniqueFilterName(start.baseName, owner().value("filters").toArray());
    send(start.undoLabel, addFilterCommand(ownerId_, CoreClient::newId(), typeId, name,
                                           start.values, start.enabled));
}

void FiltersSection::addFilter(const QString& typeId, const QString& baseName) {
    const QString name = uniqueFilterName(baseName, owner().value("filters").toArray());
    send(tr("Add %1").arg(baseName),
         addFilterCommand(ownerId_, CoreClient::newId(), typeId, name, {}, true));
}

void FiltersSection::removeFilter(const QString& filterId) {
    send(tr("Remove filter"), {{"cmd", "remove_filter"}, {"filter", filterId}});
}

void FiltersSection::moveFilter(const QString& filterId, int toIndex) {
    send(tr("Reorder filters"),
         {{"cmd", "move_filter"}, {"filter", filterId}, {"to_index", toIndex}});
}

void FiltersSection::moveFilterEarlier(const QString& filterId) {
    const int index = filterIndex(filterId);
    if (index >= 1) {
        moveFilter(filterId, index - 1);
    }
}

void FiltersSection::moveFilterLater(const QString& filterId) {
    const int index = filterIndex(filterId);
    if (index >= 0) {
        moveFilter(filterId, index + 1);
    }
}

void FiltersSection::setFilterEnabled(const QString& filterId, bool enabled) {
    send(enabled ? tr("Turn filter on") : tr("Turn filter off"),
         {{"cmd", "set_filter_enabled"}, {"filter", filterId}, {"enabled", enabled}});
}

void FiltersSection::setFilterProperty(const QString& filterId, const QString& key,
                                       const QJsonValue& value, const QString& label) {
    send(label,
         {{"cmd", "set_filter_property"}, {"filter", filterId}, {"key", key}, {"value", value}},
         filterCoalesceKey(filterId, key));
}

void FiltersSection::commitFilterProperty(const QString& filterId, const QString& key,
                                          const QJsonValue& value, const QString& label) {
    queued_.removeIf(
        [&](const QueuedEdit& edit) { return edit.filterId == filterId && edit.key == key; });
    // The choice that ends a colour being picked joins the picking's step.
    const quint64 gesture = std::exchange(gesture_, 0);
    send(label,
         {{"cmd", "set_filter_property"}, {"filter", filterId}, {"key", key}, {"value", value}},
         gesture != 0 ? filterGestureKey(gesture, filterId, key) : filterCoalesceKey(filterId, key));
    client_->settle();
}

void FiltersSection::queueFilterProperty(const QString& filterId, const QString& key,
                                         const QJsonValue& value, const QString& label) {
    bool merged = false;
    for (QueuedEdit& edit : queued_) {
        if (edit.filterId == filterId && edit.key == key) {
            edit.value = value;
            merged = true;
            break;
        }
    }
    if (!merged) {
        queued_ << QueuedEdit{filterId, key, label, value};
    }
    if (flushTimer_ == nullptr) {
        flushTimer_ = new QTimer(this);
        flushTimer_->setSingleShot(true);
        flushTimer_->setInterval(16);
        connect(flushTimer_, &QTimer::timeout, this, &FiltersSection::flushQueuedEdits);
    }
    if (!flushTimer_->isActive()) {
        flushTimer_->start();
    }
}

void FiltersSection::endGesture() {
    // The control's own release handler ran first and sent what it had; what is still queued
    // goes with the next flush, which closes the gesture itself.
    if (queued_.isEmpty()) {
        gesture_ = 0;
    }
}

void FiltersSection::flushQueuedEdits() {
    if (flushTimer_ != nullptr) {
        flushTimer_->stop();
    }
    // A slider held down, or a colour being picked: the steps go live, the release settles.
    bool held = false;
    for (QSlider* slider : findChildren<QSlider*>()) {
        held = held || slider->isSliderDown();
        connect(slider, &QSlider::sliderReleased, this, &FiltersSection::endGesture, Qt::UniqueConnection);
    }
    for (QColorDialog* dialog : findChildren<QColorDialog*>()) {
        held = held || dialog->isVisible();
        connect(dialog, &QDialog::finished, this, &FiltersSection::endGesture, Qt::UniqueConnection);
    }
    // One gesture is one undo step however long it pauses: its edits, the release's included,
    // carry the gesture's own key.
    if (held && gesture_ == 0) {
        gesture_ = nextGesture();
    }
    const quint64 gesture = std::exchange(gesture_, held ? gesture_ : 0);
    const QList<QueuedEdit> edits = std::exchange(queued_, {});
    for (const QueuedEdit& edit : edits) {
        const QJsonArray commands{QJsonObject{{"cmd", "set_filter_property"},
                                              {"filter", edit.filterId},
                                              {"key", edit.key},
                                              {"value", edit.value}}};
        const QString coalesce = gesture != 0 ? filterGestureKey(gesture, edit.filterId, edit.key)
                                              : filterCoalesceKey(edit.filterId, edit.key);
        if (held) {
            client_->transactLive(edit.label, commands, coalesce);
        } else {
            client_->transact(edit.label, commands, coalesce);
        }
    }
    if (!held) {
        client_->settle();
    }
}

}  // namespace tandra
