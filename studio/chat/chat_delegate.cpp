#include "chat/chat_delegate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>

#include "chat/chat_events.h"
#include "chat/chat_model.h"
#include "theme/theme_manager.h"

namespace tandra::chat {

namespace {

constexpr int sidePadding = 6;

}  // namespace

ChatDelegate::ChatDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void ChatDelegate::setFontPx(int px) {
    if (px != fontPx_) {
        cache_.clear();
    }
    fontPx_ = px;
}

void ChatDelegate::setShowPlatforms(bool on) {
    if (on != showPlatforms_) {
        showPlatforms_ = on;
        cache_.clear();
    }
}

const RowLayout& ChatDelegate::rowLayout(const QJsonObject& event, int width) const {
    const qint64 id = eventId(event);
    auto found = cache_.find(id);
    if (found != cache_.end() && found->width == width) {
        return *found;
    }
    RowLayout layout;
    layout.width = width;
    RowHtmlContext context;
    context.fontPx = fontPx_;
    context.showPlatforms = showPlatforms_;
    context.ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
    context.naturalSize = naturalSize_;
    const QString html = rowHtml(event, context, layout.keys);
    layout.document = std::make_shared<QTextDocument>();
    QFont font = QApplication::font();
    font.setPixelSize(fontPx_);
    layout.document->setDefaultFont(font);
    layout.document->setDocumentMargin(0);
    layout.document->setDefaultStyleSheet(
        QStringLiteral("body { color: %1; }")
            .arg(ThemeManager::instance().color(QStringLiteral("color.text")).name()));
    // Every picture is registered before the text is laid out, so the document never looks for
    // a file of that name.
    static const QRegularExpression sized(
        QStringLiteral("src='tandra-emote:(\\d+)' width='([0-9.]+)' height='([0-9.]+)'"));
    auto matches = sized.globalMatch(html);
    while (matches.hasNext()) {
        const auto match = matches.next();
        const int n = match.captured(1).toInt();
        const QSize size(std::max(1, int(std::ceil(match.captured(2).toDouble()))),
                         std::max(1, int(std::ceil(match.captured(3).toDouble()))));
        QImage picture;
        if (pictures_ && n < layout.keys.size()) {
            picture = pictures_(layout.keys.at(n), size);
        }
        if (picture.isNull()) {
            picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
        }
        layout.document->addResource(QTextDocument::ImageResource,
                                     QUrl(QStringLiteral("tandra-emote:%1").arg(n)), picture);
    }
    layout.document->setHtml(html);
    layout.document->setTextWidth(std::max(1, width - 2 * sidePadding));
    layout.textHeight = layout.document->size().height();
    return *cache_.insert(id, layout);
}

int ChatDelegate::rowHeight(const QJsonObject& event, int width) const {
    const RowLayout& layout = rowLayout(event, width);
    const QString kind = messageKind(event);
    const bool roomy = isEventMessage(event) || kind == QLatin1String("announcement");
    return int(std::ceil(layout.textHeight)) + (roomy ? 18 : 6);
}

QSize ChatDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QJsonObject event = index.model() != nullptr
                                  ? index.data(ChatModel::EventRole).toJsonObject()
                                  : QJsonObject();
    const int width = option.rect.width() >= 1 ? option.rect.width() : 300;
    return {option.rect.width(), rowHeight(event, width)};
}

void ChatDelegate::paintRow(QPainter* painter, const QRect& rect, const QJsonObject& event,
                            bool alternateRow) const {
    const RowLayout& layout = rowLayout(event, rect.width());
    const ThemeManager& theme = ThemeManager::instance();
    painter->save();
    painter->setClipRect(rect);
    if (isEventMessage(event)) {
        painter->fillRect(rect.adjusted(4, 2, -4, -2), theme.color(QStringLiteral("color.surface.card")));
    } else if (alternateRow) {
        painter->fillRect(rect, theme.color(QStringLiteral("color.surface.sunken")));
    }
    const bool roomy = isEventMessage(event) ||
                       messageKind(event) == QLatin1String("announcement");
    painter->translate(rect.left() + sidePadding, rect.top() + (roomy ? 9 : 3));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, theme.color(QStringLiteral("color.text")));
    layout.document->documentLayout()->draw(painter, context);
    painter->restore();
}

void ChatDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const QJsonObject event = index.data(ChatModel::EventRole).toJsonObject();
    paintRow(painter, option.rect, event, alternate_ && index.row() % 2 == 1);
}

}  // namespace tandra::chat
