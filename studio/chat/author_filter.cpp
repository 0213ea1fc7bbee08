#include "chat/author_filter.h"

#include "chat/chat_events.h"
#include "chat/chat_model.h"

namespace tandra::chat {

AuthorFilter::AuthorFilter(const QString& platform, const QString& authorId, QObject* parent)
    : QSortFilterProxyModel(parent), platform_(platform), authorId_(authorId) {}

bool AuthorFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QJsonObject event = sourceModel()
                                  ->index(sourceRow, 0, sourceParent)
                                  .data(ChatModel::EventRole)
                                  .toJsonObject();
    return jsonText(event, QStringLiteral("platform")) == platform_ &&
           jsonText(event.value(QStringLiteral("author")).toObject(), QStringLiteral("id")) ==
               authorId_ &&
           !isEventMessage(event);
}

}  // namespace tandra::chat
