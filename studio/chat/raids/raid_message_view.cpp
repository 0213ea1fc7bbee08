#include "chat/raids/raid_message_view.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

#include <cmath>

#include "chat/message_html.h"
#include "chat/rows/emote_pictures.h"
#include "theme/theme_manager.h"

namespace tandra::chat {

MessageView::MessageView(const ChatCoreEntries& core) : core_(core), document_(new QTextDocument(this)) {
    setObjectName(QStringLiteral("RaidMessagePreview"));
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document_->setDocumentMargin(0);
}

int MessageView::emoteLineHeight() const {
    return std::max(20, fontMetrics().height() * 3 / 2);
}

int MessageView::textWidth() const {
    return std::max(120, width() - 20);
}

void MessageView::setParts(const QJsonArray& parts) {
    parts_ = parts;
    rebuild();
}

void MessageView::setPlainText(const QString& text) {
    parts_ = text.isEmpty() ? QJsonArray() : QJsonArray{QJsonObject{{"t", "text"}, {"text", text}}};
    rebuild();
}

void MessageView::rebuild() {
    emoteUrls_.clear();
    HtmlPictures pictures;
    pictures.baseHeight = emoteLineHeight();
    pictures.ratio = devicePixelRatioF();
    html_ = partsHtml(parts_, pictures, emoteUrls_);
    document_->setDefaultFont(font());
    document_->setHtml(html_);
    EmotePictures(core_).addEmotePictures(document_, emoteUrls_, emoteLineHeight(), nullptr, 0);
    relayout();
}

void MessageView::relayout() {
    document_->setTextWidth(textWidth());
    setFixedHeight(int(std::ceil(document_->size().height())) + 20);
    update();
}

void MessageView::reloadImages() {
    if (emoteUrls_.isEmpty()) {
        return;
    }
    EmotePictures(core_).addEmotePictures(document_, emoteUrls_, emoteLineHeight(), nullptr, 0);
    update();
}

QSize MessageView::sizeHint() const {
    QTextDocument measure;
    measure.setDocumentMargin(0);
    measure.setDefaultFont(font());
    measure.setHtml(html_);
    measure.setTextWidth(textWidth());
    return {width(), int(std::ceil(measure.size().height())) + 20};
}

void MessageView::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    relayout();
}

void MessageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const ThemeManager& theme = ThemeManager::instance();
    painter.setPen(QPen(theme.color(QStringLiteral("color.border")), 1));
    painter.setBrush(theme.color(QStringLiteral("color.surface.sunken")));
    painter.drawRoundedRect(r, 8, 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.color(QStringLiteral("color.accent")));
    painter.drawRoundedRect(QRectF(r.left(), r.top() + 6, 3, r.height() - 12), 1.5, 1.5);
    painter.translate(10, 10);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, theme.color(parts_.isEmpty() ? QStringLiteral("color.text.tertiary")
                                                                          : QStringLiteral("color.text")));
    document_->documentLayout()->draw(&painter, context);
}

}  // namespace tandra::chat
