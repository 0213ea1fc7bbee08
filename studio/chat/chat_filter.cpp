#include "chat/chat_filter.h"

#include <QSettings>

#include "chat/chat_events.h"
#include "chat/chat_model.h"

namespace tandra::chat {

QString eventShowKey(const QString& kind) {
    if (kind == QLatin1String("sub") || kind == QLatin1String("resub") ||
        kind == QLatin1String("gift_sub")) {
        return QStringLiteral("chat/show/subs");
    }
    if (kind == QLatin1String("follow")) {
        return QStringLiteral("chat/show/follows");
    }
    if (kind == QLatin1String("raid")) {
        return QStringLiteral("chat/show/raids");
    }
    if (kind == QLatin1String("support")) {
        return QStringLiteral("chat/show/support");
    }
    if (kind == QLatin1String("redemption")) {
        return QStringLiteral("chat/show/redemptions");
    }
    return QStringLiteral("chat/show/cards");
}

ChatFilter::ChatFilter(int mode, QObject* parent) : QSortFilterProxyModel(parent), mode_(mode) {}

void ChatFilter::setMode(int mode) {
    mode_ = mode;
    invalidateFilter();
}

void ChatFilter::setPlatform(const QString& key) {
    platform_ = key;
    invalidateFilter();
}

void ChatFilter::setSearch(const QString& text) {
    search_ = text.trimmed();
    invalidateFilter();
}

void ChatFilter::setSourceModel(QAbstractItemModel* model) {
    if (chat_ != nullptr) {
        disconnect(clearPoints_);
    }
    QSortFilterProxyModel::setSourceModel(model);
    chat_ = qobject_cast<ChatModel*>(model);
    if (chat_ != nullptr) {
        clearPoints_ = connect(chat_, &ChatModel::clearPointsChanged, this, [this] {
            if (mode_ != 2) {
                invalidateFilter();
            }
        });
    }
}

bool ChatFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QJsonObject event = sourceModel()
                                  ->index(sourceRow, 0, sourceParent)
                                  .data(ChatModel::EventRole)
                                  .toJsonObject();
    if (!platform_.isEmpty() && jsonText(event, QStringLiteral("platform")) != platform_) {
        return false;
    }
    if (mode_ != 2 && chat_ != nullptr && chat_->isCleared(event)) {
        return false;
    }
    if (!search_.isEmpty()) {
        const QJsonObject author = event.value(QStringLiteral("author")).toObject();
        const QString fields[] = {jsonText(event, QStringLiteral("text")),
                                  jsonText(event, QStringLiteral("title")),
                                  jsonText(author, QStringLiteral("display")),
                                  jsonText(author, QStringLiteral("login"))};
        bool found = false;
        for (const QString& field : fields) {
            found = found || field.contains(search_, Qt::CaseInsensitive);
        }
        if (!found) {
            return false;
        }
    }
    const bool isEvent = isEventMessage(event);
    if (isEvent && !QSettings().value(eventShowKey(messageKind(event)), true).toBool()) {
        return false;
    }
    return mode_ == 0 || (mode_ == 1 && !isEvent) || (mode_ == 2 && isEvent);
}

}  // namespace tandra::chat
