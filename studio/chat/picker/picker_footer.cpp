#include "chat/picker/picker_footer.h"

#include <QPainter>
#include <QToolButton>

#include <cmath>

#include "chat/picker/artwork_cache.h"
#include "chat/picker/emote_grid.h"
#include "theme/theme_manager.h"

namespace tandra::chat {

PickerFooter::PickerFooter(const ChatCoreEntries& core, QWidget* parent) : QWidget(parent), core_(core) {
    setFixedHeight(56);
    starButton_ = new QToolButton(this);
    starButton_->setAutoRaise(true);
    starButton_->setIconSize(QSize(18, 18));
    starButton_->setFixedSize(30, 30);
    starButton_->setCursor(Qt::PointingHandCursor);
    starButton_->hide();
    connect(starButton_, &QToolButton::clicked, this, [this] {
        if (onStarClicked) {
            onStarClicked();
        }
    });
    frameTimer_.setInterval(40);
    connect(&frameTimer_, &QTimer::timeout, this, [this] { update(); });
    clock_.start();
}

void PickerFooter::showEmote(const PickerEmote* emote, bool favourite, const QString& note) {
    emote_ = emote != nullptr ? *emote : PickerEmote();
    shown_ = emote != nullptr;
    note_ = note;
    starButton_->setVisible(shown_ && emote_.locked.isEmpty());
    starButton_->setIcon(ThemeManager::instance().icon(QStringLiteral("star"), favourite));
    starButton_->setToolTip(favourite ? tr("Remove from favorites (Ctrl+D)") : tr("Add to favorites (Ctrl+D)"));
    update();
}

void PickerFooter::setHint(const QString& text) {
    hint_ = text;
    update();
}

void PickerFooter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    starButton_->move(width() - starButton_->width() - 10, (height() - starButton_->height()) / 2);
}

void PickerFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const ThemeManager& theme = ThemeManager::instance();
    painter.fillRect(QRect(0, 0, width(), 1), theme.color(QStringLiteral("color.divider")));
    if (!shown_) {
        QFont font = this->font();
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(theme.color(QStringLiteral("color.text.tertiary")));
        painter.drawText(rect().adjusted(14, 0, -14, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, hint_);
        frameTimer_.stop();
        return;
    }
    const double ratio = devicePixelRatioF();
    const auto device = [ratio](int n) { return int(std::lround(n * ratio)); };
    const QRectF tile(12, (height() - 40) / 2.0, 40, 40);
    QColor wash = theme.color(QStringLiteral("color.text"));
    wash.setAlpha(10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawRoundedRect(tile, 8, 8);
    const bool glyph = !emote_.glyph.isEmpty();
    if (glyph) {
        const QPixmap picture = glyphPixmap(emote_.glyph, device(32));
        painter.drawPixmap(tile.adjusted(4, 4, -4, -4), picture, QRectF(picture.rect()));
        frameTimer_.stop();
    } else {
        const QString url = emoteVariantUrl(emote_.urls, 34 * ratio);
        requestEmoteImage(core_, url);
        bool animated = false;
        const QPixmap picture =
            emoteImagePixmap(core_, url, device(34), device(38), animate_ ? clock_.elapsed() : 0, &animated);
        if (!picture.isNull()) {
            const QSizeF shown = QSizeF(picture.size()) / ratio;
            painter.setOpacity(emote_.locked.isEmpty() ? 1.0 : 0.45);
            painter.drawPixmap(QRectF(tile.center().x() - shown.width() / 2, tile.center().y() - shown.height() / 2,
                                      shown.width(), shown.height()),
                               picture, QRectF(picture.rect()));
            painter.setOpacity(1.0);
        }
        if (!picture.isNull() && animated && animate_) {
            if (!frameTimer_.isActive()) {
                frameTimer_.start();
            }
        } else {
            frameTimer_.stop();
        }
    }
    const int textWidth = starButton_->isVisible() ? starButton_->x() - 68 : width() - 74;
    QFont nameFont = font();
    nameFont.setPixelSize(13);
    nameFont.setWeight(QFont::DemiBold);
    painter.setFont(nameFont);
    painter.setPen(theme.color(QStringLiteral("color.text")));
    const QString name = glyph ? emote_.detail : emote_.code;
    painter.drawText(QRect(62, 9, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, textWidth));
    QStringList parts;
    const QString first = glyph ? emote_.code : emote_.detail;
    if (!first.isEmpty()) {
        parts.append(first);
    }
    if (!emote_.locked.isEmpty()) {
        parts.append(emote_.locked);
    }
    if (!note_.isEmpty()) {
        parts.append(note_);
    }
    QFont detailFont = font();
    detailFont.setPixelSize(11);
    painter.setFont(detailFont);
    painter.setPen(theme.color(emote_.locked.isEmpty() ? QStringLiteral("color.text.secondary")
                                                       : QStringLiteral("color.warning")));
    painter.drawText(QRect(62, 29, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(detailFont).elidedText(parts.join(QStringLiteral("  ·  ")), Qt::ElideRight, textWidth));
}

}  // namespace tandra::chat
