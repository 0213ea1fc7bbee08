#include "chat/chat_delegate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QAbstractItemView>
#include <QHelpEvent>
#include <QTextCursor>
#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QLinearGradient>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>

#include "chat/chat_events.h"
#include "chat/chat_model.h"
#include "chat/message_html.h"
#include "chat/rows/card_design.h"
#include "chat/rows/event_cards.h"
#include "chat/rows/frame_effect.h"
#include "chat/rows/picture_popup.h"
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
    context.failedRecently = failedRecently_;
    const QString html = rowHtml(event, context, layout.keys);
    layout.document = std::make_shared<QTextDocument>();
    QFont font = QApplication::font();
    font.setPixelSize(fontPx_);
    layout.document->setDefaultFont(font);
    layout.document->setDocumentMargin(0);
    // Inside a frame the text is near-white whatever the theme.
    layout.document->setDefaultStyleSheet(
        QStringLiteral("body { color: %1; }")
            .arg(isFrameEffect(dockEffect(event))
                     ? QStringLiteral("#f4f4f5")
                     : ThemeManager::instance().color(QStringLiteral("color.text")).name()));
    // Every picture is registered before the text is laid out, so the document never looks for
    // a file of that name.
    const int emoteSide = int(std::lround(fontPx_ * 1.75));
    if (pictures_ != nullptr) {
        pictures_->addEmotePictures(layout.document.get(), layout.keys, emoteSide, nullptr, now());
    } else {
        QImage blank(emoteSide, emoteSide, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        for (int n = 0; n < layout.keys.size(); ++n) {
            layout.document->addResource(QTextDocument::ImageResource,
                                         QUrl(QStringLiteral("tandra-emote:%1").arg(n)), blank);
        }
    }
    layout.document->setHtml(html);
    const QJsonObject effect = dockEffect(event);
    const double scale = fontPx_ / 14.0;
    const QMarginsF insets = frameEffectInsets(effect, scale);
    layout.document->setTextWidth(
        isEventMessage(event) ? std::max(40, width - cardTextInset(event))
        : messageKind(event) == QLatin1String("announcement") ? std::max(40, width - 35)
        : isFrameEffect(effect)
            ? std::max(1.0, width - 12 - insets.left() - insets.right())
            : std::max(1, width - 2 * sidePadding));

    layout.textHeight = layout.document->size().height();
    return *cache_.insert(id, layout);
}

int ChatDelegate::rowHeight(const QJsonObject& event, int width) const {
    if (const int card = cardHeight(event, width - 12, fontPx_ / 14.0); card > 0) {
        return card + 8;
    }
    const RowLayout& layout = rowLayout(event, width);
    const QString kind = messageKind(event);
    const QJsonObject effect = dockEffect(event);
    if (!isEventMessage(event) && isFrameEffect(effect)) {
        const double scale = fontPx_ / 14.0;
        const QMarginsF insets = frameEffectInsets(effect, scale);
        return int(std::ceil(insets.top() + insets.bottom())) + 2 * frameEffectExtent(effect, scale) +
               int(std::ceil(layout.textHeight));
    }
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
    const double scale = fontPx_ / 14.0;
    if (cardHeight(event, rect.width() - 12, scale) > 0) {
        painter->save();
        painter->setClipRect(rect);
        EmotePictures* pictures = pictures_;
        const CardPictures lookUp = [pictures](const QString& source, qint64 clockMs) {
            return pictures != nullptr ? pictures->emoteFrame(source, clockMs) : QImage();
        };
        if (paintCard(painter, QRectF(rect.adjusted(6, 4, -6, -4)), event, scale, now(), lookUp)) {
            animated_ = true;
        }
        painter->restore();
        return;
    }
    const RowLayout& layout = rowLayout(event, rect.width());
    const ThemeManager& theme = ThemeManager::instance();
    painter->save();
    painter->setClipRect(rect);
    const QPoint origin = textOrigin(event, rect);
    if (isEventMessage(event)) {
        const CardDesign design = paintedCardDesign(event);
        const QRectF card = cardRect(rect);
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(card, 8, 8);
        if (design.valid && design.colors.size() >= 2) {
            const auto [from, to] = gradientLine(card, design.angle);
            QLinearGradient gradient(from, to);
            for (int i = 0; i < design.colors.size(); ++i) {
                gradient.setColorAt(double(i) / (design.colors.size() - 1), design.colors.at(i));
            }
            painter->fillPath(shape, gradient);
        } else if (design.valid) {
            painter->fillPath(shape, design.colors.first());
        } else {
            painter->fillPath(shape, theme.color(QStringLiteral("color.surface.card")));
            QPainterPath bar;
            bar.addRoundedRect(QRectF(card.left() + 12, card.top() + 8, 4, card.height() - 16), 2, 2);
            painter->fillPath(bar, eventAccentColor(event));
        }
        if (design.valid && design.borderWidth > 0 && design.borderColor.isValid()) {
            painter->strokePath(shape, QPen(design.borderColor, design.borderWidth));
        }
    } else if (messageKind(event) == QLatin1String("announcement")) {
        // A card washed in the accent with the accent's bar down its left edge.
        const QRectF card = QRectF(rect).adjusted(6, 3, -6, -3);
        const QColor accent = eventAccentColor(event);
        QColor wash = accent;
        wash.setAlpha(36);
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(card, 8, 8);
        painter->fillPath(shape, wash);
        painter->save();
        painter->setClipPath(shape, Qt::IntersectClip);
        painter->fillRect(QRectF(card.left(), card.top(), 3, card.height()), accent);
        painter->restore();
    } else if (isFrameEffect(dockEffect(event))) {
        const QJsonObject effect = dockEffect(event);
        const double scale = fontPx_ / 14.0;
        const int extent = frameEffectExtent(effect, scale);
        const qint64 age = now() - qint64(event.value(QStringLiteral("ts")).toDouble());
        if (paintFrameEffect(painter, QRectF(rect.adjusted(6, extent, -6, -extent)), effect, scale, age)) {
            animated_ = true;
        }
    } else if (alternateRow) {
        painter->fillRect(rect, theme.color(QStringLiteral("color.surface.sunken")));
    }
    if (pictures_ != nullptr && !layout.keys.isEmpty()) {
        RowLayout& shown = cache_[eventId(event)];
        shown.frames.clear();
        if (pictures_->addEmotePictures(shown.document.get(), shown.keys,
                                        int(std::lround(fontPx_ * 1.75)), &shown.frames, now())) {
            animated_ = true;
        }
    }
    painter->translate(origin);
    QAbstractTextDocumentLayout::PaintContext context;
    const CardDesign design = paintedCardDesign(event);
    context.palette.setColor(QPalette::Text, design.valid ? design.textColor
                                                          : theme.color(QStringLiteral("color.text")));
    layout.document->documentLayout()->draw(painter, context);
    painter->restore();
}

QPoint ChatDelegate::textOrigin(const QJsonObject& event, const QRect& rect) const {
    if (isEventMessage(event)) {
        return cardTextArea(rect, paintedCardDesign(event)).topLeft();
    }
    const QJsonObject effect = dockEffect(event);
    if (isFrameEffect(effect)) {
        const double scale = fontPx_ / 14.0;
        const QMarginsF insets = frameEffectInsets(effect, scale);
        return rect.topLeft() + QPoint(6 + int(std::lround(insets.left())),
                                       frameEffectExtent(effect, scale) + int(std::lround(insets.top())));
    }
    const bool announcement = messageKind(event) == QLatin1String("announcement");
    return rect.topLeft() + (announcement ? QPoint(19, 9) : QPoint(sidePadding, 3));
}

int ChatDelegate::emoteHeight() const {
    return int(std::lround(1.75 * fontPx_));
}

bool ChatDelegate::pictureAt(const QJsonObject& event, int width, QPoint at, QString* title,
                             QString* key) const {
    const RowLayout& layout = rowLayout(event, width);
    const QPointF inText = QPointF(at - textOrigin(event, QRect(0, 0, width, rowHeight(event, width))));
    const int position = layout.document->documentLayout()->hitTest(inText, Qt::ExactHit);
    if (position < 0) {
        return false;
    }
    QTextCursor cursor(layout.document.get());
    cursor.setPosition(position);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QTextCharFormat format = cursor.charFormat();
    if (!format.isImageFormat()) {
        return false;
    }
    const QString name = format.toImageFormat().name();
    if (!name.startsWith(QLatin1String("tandra-emote:"))) {
        return false;
    }
    const int n = name.mid(13).toInt();
    if (n < 0 || n >= layout.keys.size() || format.toolTip().isEmpty()) {
        return false;
    }
    *title = format.toolTip();
    QString picture = layout.keys.at(n);
    if (picture.startsWith(QLatin1String("stack:"))) {
        picture = picture.mid(6).section(QLatin1Char('\n'), 0, 0);
    }
    *key = picture;
    return true;
}

bool ChatDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                             const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    QString title;
    QString key;
    const QJsonObject row = index.data(ChatModel::EventRole).toJsonObject();
    if (!pictureAt(row, option.rect.width(), event->pos() - option.rect.topLeft(), &title, &key)) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QImage picture = pictures_ != nullptr ? pictures_->emoteFrame(key, now()) : QImage();
    showPicturePopup(title, picture, 3 * emoteHeight(), event->globalPos());
    return true;
}

qint64 ChatDelegate::now() const {
    return clock_ != 0 ? clock_ : QDateTime::currentMSecsSinceEpoch();
}

bool ChatDelegate::takeAnimated() {
    const bool was = animated_;
    animated_ = false;
    return was;
}

int ChatDelegate::advanceAnimation(const QJsonObject& event, int width, qint64 nowMs) const {
    const auto found = cache_.constFind(eventId(event));
    if (found == cache_.constEnd() || found->width != width || found->frames.isEmpty() ||
        pictures_ == nullptr) {
        return 0;
    }
    for (const auto& [address, frame] : found->frames) {
        const int current = address == QLatin1String("tandra-rotation-clock")
                                ? rotationClock(nowMs)
                                : pictures_->frameIndex(address, nowMs, false);
        if (current != frame) {
            return 2;
        }
    }
    return 1;
}

void ChatDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const QJsonObject event = index.data(ChatModel::EventRole).toJsonObject();
    paintRow(painter, option.rect, event, alternate_ && index.row() % 2 == 1);
}

}  // namespace tandra::chat
