#include "chat/rows/remote_rows.h"

#include <QPainter>

#include <algorithm>

#include "chat/chat_delegate.h"

namespace tandra::chat {

RemoteRows renderChatRows(const ChatDelegate& delegate, const QJsonArray& rows, int width) {
    RemoteRows result;
    width = std::clamp(width, 1, 4096);
    const int first = std::max(0, int(rows.size()) - remoteRowCap);
    QList<int> heights;
    int total = 0;
    for (int i = first; i < rows.size(); ++i) {
        heights.append(delegate.rowHeight(rows.at(i).toObject(), width));
        total += heights.last();
    }
    result.picture = QImage(width, std::max(1, total), QImage::Format_ARGB32_Premultiplied);
    result.picture.fill(Qt::transparent);
    QPainter painter(&result.picture);
    int top = 0;
    for (int i = first; i < rows.size(); ++i) {
        const QJsonObject row = rows.at(i).toObject();
        const int h = heights.at(i - first);
        delegate.paintRow(&painter, QRect(0, top, width, h), row,
                          row.value(QStringLiteral("_alt")).toBool());
        top += h;
        ++result.painted;
    }
    return result;
}

}  // namespace tandra::chat
