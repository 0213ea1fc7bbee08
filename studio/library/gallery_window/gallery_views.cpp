#include "library/gallery_window/gallery_views.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "library/gallery/gallery_finding.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

QColor token(const char* name) {
    return ThemeManager::instance().color(QString::fromLatin1(name));
}

int number(const char* name) {
    return ThemeManager::instance().number(QString::fromLatin1(name));
}

QPen borderPen(const char* colour) {
    return QPen(token(colour), number("metric.border"), Qt::SolidLine);
}

// Scales the picture to cover the rectangle; `centreVertically` off keeps its top on the top.
void fillScaled(QPainter& painter, const QRectF& rect, const QImage& image, bool centreVertically) {
    const QSizeF size = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
    const double x = rect.left() + (rect.width() - size.width()) / 2;
    const double y = centreVertically ? rect.top() + (rect.height() - size.height()) / 2 : rect.top();
    painter.drawImage(QRectF(QPointF(x, y), size), image);
}

QPainterPath roundedPath(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void paintGlyph(QPainter& painter, const QString& name, const QRect& square, QIcon::Mode mode, bool accent) {
    ThemeManager::instance().icon(name, accent).paint(&painter, square, Qt::AlignCenter, mode, QIcon::Off);
}

// The card's words are the gallery dialog's, so its chips compare with the dialog's state texts.
QString cardText(const char* text) {
    return QCoreApplication::translate("tandra::GalleryDialog", text);
}

bool activatesAt(const QWidget& widget, const QMouseEvent& event) {
    return event.button() == Qt::LeftButton && widget.rect().contains(event.position().toPoint());
}

}  // namespace

QFont sizedFont(const QFont& base, double pixelSize, int weight) {
    QFont font(base);
    font.setPixelSize(std::max(1, static_cast<int>(std::round(pixelSize))));
    if (weight > 0) {
        font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    }
    return font;
}

QString logoInitials(const QString& name) {
    QString initials;
    for (const QString& part : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        initials += part.left(1).toUpper();
        if (initials.size() >= 2) {
            break;
        }
    }
    return initials.isEmpty() ? QStringLiteral("?") : initials;
}

QPixmap iconTile(const QPixmap& source, QSize size, double ratio, bool lightSurface) {
    if (source.isNull()) {
        return {};
    }
    const QString key = QStringLiteral("tandra-icon:%1:%2x%3:%4:%5")
                            .arg(source.cacheKey())
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio, 0, 'g', 16)
                            .arg(lightSurface ? 1 : 0);
    QPixmap tile;
    if (QPixmapCache::find(key, &tile)) {
        return tile;
    }
    const QSize device(static_cast<int>(std::round(size.width() * ratio)),
                       static_cast<int>(std::round(size.height() * ratio)));
    QPixmap scaled = source.scaled(device, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(1);
    tile = QPixmap(device);
    tile.fill(Qt::transparent);
    {
        QPainter painter(&tile);
        painter.drawPixmap((device.width() - scaled.width()) / 2, (device.height() - scaled.height()) / 2, scaled);
    }
    tile.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, tile);
    return tile;
}

GalleryCard::GalleryCard(const QJsonObject& item, std::function<QImage()> art,
                         std::function<QPixmap(QSize, double)> icon, std::function<QString()> status,
                         QWidget* parent)
    : QWidget(parent),
      isBeta([] { return false; }),
      notice([] { return QString(); }),
      isNew([] { return false; }),
      item(item),
      art(std::move(art)),
      icon(std::move(icon)),
      status(std::move(status)) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(item.value("name").toString());
    setAccessibleDescription(item.value("summary").toString());
    setProperty("itemId", item.value("id").toString());
}

void GalleryCard::mouseReleaseEvent(QMouseEvent* event) {
    if (activate && activatesAt(*this, *event)) {
        activate();
    }
}

void GalleryCard::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (activate && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GalleryCard::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void GalleryCard::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void GalleryCard::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    update();
}

void GalleryCard::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    update();
}

void GalleryCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const bool hot = underMouse() || hasFocus();
    const double radius = number("radius.panel") + 6;
    QRectF card = QRectF(rect()).adjusted(4, 2, -4, -8);
    if (hot) {
        card.translate(0, -2);
    }
    painter.setPen(Qt::NoPen);
    for (int i = 1; i <= 6; ++i) {
        const double step = 0.5 * i;
        painter.setBrush(QColor(0, 0, 0, hot ? 10 : 5));
        painter.drawRoundedRect(card.adjusted(1 - step, 0.9 * i, step - 1, 0.9 * i), radius + step, radius + step);
    }
    const QPainterPath body = roundedPath(card, radius);
    painter.fillPath(body, token("color.surface.card"));
    const QRectF artArea(card.left(), card.top(), card.width(), card.width() * 10 * 0.0625);
    painter.save();
    QPainterPath artPath;
    artPath.addRect(artArea);
    painter.setClipPath(body.intersected(artPath));
    const QImage picture = art ? art() : QImage();
    if (picture.isNull()) {
        painter.fillRect(artArea, token("color.surface.sunken"));
        const int side = static_cast<int>(artArea.height() / 3);
        const QPoint centre(static_cast<int>(artArea.center().x()), static_cast<int>(artArea.center().y()));
        paintGlyph(painter, gallery::categoryIcon(item.value("category").toString()),
                   QRect(centre.x() - side / 2, centre.y() - side / 2, side, side), QIcon::Disabled, false);
    } else {
        fillScaled(painter, artArea, picture, false);
    }
    painter.restore();
    painter.setPen(borderPen("color.divider"));
    painter.drawLine(artArea.bottomLeft(), artArea.bottomRight());

    const QFont chipFont = sizedFont(font(), number("font.size.caption"), number("font.weight.semibold"));
    const QFontMetrics chipMetrics(chipFont);
    const QString chip = status ? status() : QString();
    if (!chip.isEmpty()) {
        painter.setFont(chipFont);
        const int w = chipMetrics.horizontalAdvance(chip);
        const QRectF box(artArea.right() - 12 - w - 20, artArea.top() + 12, w + 20, chipMetrics.height() + 8);
        QColor fill = token("color.surface.overlay");
        fill.setAlphaF(0.94F);
        painter.setBrush(fill);
        painter.setPen(borderPen("color.border"));
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        const char* ink = chip == cardText("Withdrawn") ? "color.danger"
                          : (chip == cardText("In use") || chip == cardText("Update")) ? "color.accent.strong"
                                                                            : "color.text";
        painter.setPen(token(ink));
        painter.drawText(box, Qt::AlignCenter, chip);
    }
    if (isNew && isNew()) {
        painter.setFont(chipFont);
        const QString text = cardText("New");
        const int w = chipMetrics.horizontalAdvance(text);
        const QRectF box(artArea.left() + 12, artArea.top() + 12, w + 20, chipMetrics.height() + 8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(token("color.accent"));
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.setPen(token("color.accent.text"));
        painter.drawText(box, Qt::AlignCenter, text);
    }

    const int x0 = static_cast<int>(card.left()) + 16;
    const int width = static_cast<int>(card.width()) - 32;
    int y = static_cast<int>(artArea.bottom()) + 14;
    const QFont titleFont = sizedFont(font(), number("font.size.body") + 3, number("font.weight.semibold"));
    const QFontMetrics titleMetrics(titleFont);
    const int titleHeight = titleMetrics.height();
    int tx = x0;
    const QPixmap iconPixmap = icon ? icon(QSize(24, 24), devicePixelRatioF()) : QPixmap();
    if (!iconPixmap.isNull()) {
        painter.drawPixmap(x0, y + (titleHeight - 24) / 2, iconPixmap);
        tx = x0 + 32;
    }
    const int room = width + x0 - tx;
    const bool beta = isBeta && isBeta();
    const int betaWidth = chipMetrics.horizontalAdvance(cardText("Beta")) + 14;
    const QString name =
        titleMetrics.elidedText(item.value("name").toString(), Qt::ElideRight, beta ? room - betaWidth - 8 : room);
    painter.setFont(titleFont);
    painter.setPen(token("color.text"));
    painter.drawText(QRect(tx, y, room, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, name);
    if (beta) {
        const int chipHeight = chipMetrics.height() + 4;
        const QRectF box(tx + titleMetrics.horizontalAdvance(name) + 8, y + (titleHeight - chipHeight) / 2,
                         betaWidth, chipHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(token("color.accent"));
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.setFont(chipFont);
        painter.setPen(token("color.accent.text"));
        painter.drawText(box, Qt::AlignCenter, cardText("Beta"));
    }

    y += titleHeight + 4;
    const QFont rowFont = sizedFont(font(), number("font.size.small"), number("font.weight.regular"));
    const QFontMetrics rowMetrics(rowFont);
    const int rowHeight = rowMetrics.height();
    const QJsonObject publisher = item.value("publisher").toObject();
    tx = x0;
    if (publisher.value("first_party").toBool() || publisher.contains("key")) {
        paintGlyph(painter, QStringLiteral("badge-check"), QRect(tx, y + (rowHeight - 14) / 2, 14, 14),
                   QIcon::Normal, true);
        tx += 19;
    }
    QString kind = gallery::categoryTitle(item.value("category").toString());
    kind.chop(1);
    const QJsonObject theme = item.value("theme").toObject();
    if (!theme.isEmpty()) {
        kind = theme.value("appearance").toString() == QLatin1String("light") ? cardText("Light theme")
                                                                               : cardText("Dark theme");
    }
    painter.setFont(rowFont);
    painter.setPen(token("color.text.secondary"));
    const int rowRoom = width + x0 - tx;
    painter.drawText(QRect(tx, y, rowRoom, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     rowMetrics.elidedText(publisher.value("name").toString() + QStringLiteral("  \u00B7  ") + kind,
                                           Qt::ElideRight, rowRoom));

    y += rowHeight + 6;
    painter.setFont(font());
    const QFontMetrics bodyMetrics(font());
    const int bodyHeight = bodyMetrics.height();
    const QString note = notice ? notice() : QString();
    if (note.isEmpty()) {
        painter.drawText(QRect(x0, y, width, bodyHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         bodyMetrics.elidedText(item.value("summary").toString(), Qt::ElideRight, width));
    } else {
        paintGlyph(painter, QStringLiteral("circle-alert"), QRect(x0, y + (bodyHeight - 16) / 2, 16, 16),
                   QIcon::Normal, false);
        painter.setPen(token("color.text"));
        painter.drawText(QRect(x0 + 22, y, width - 22, bodyHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         bodyMetrics.elidedText(note, Qt::ElideRight, width - 22));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(borderPen(hot ? "color.border.strong" : "color.border"));
    painter.drawPath(body);
    if (hasFocus()) {
        painter.setPen(QPen(token("color.focus"), 2));
        painter.drawRoundedRect(card.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    }
}

GalleryCardGrid::GalleryCardGrid(int minCardWidth, QWidget* parent)
    : QWidget(parent), minCardWidth_(minCardWidth) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int GalleryCardGrid::columns(int width) const {
    return std::max(1, (width + spacing_) / (minCardWidth_ + spacing_));
}

int GalleryCardGrid::cardWidth(int width) const {
    const int count = columns(width);
    return (width - (count - 1) * spacing_) / count;
}

int GalleryCardGrid::cardHeight(int width) const {
    return static_cast<int>(std::round(cardWidth(width) * 10 * 0.0625)) + 98;
}

void GalleryCardGrid::addCard(QWidget* card) {
    card->setParent(this);
    cards_.append(card);
    relayout();
    updateGeometry();
}

void GalleryCardGrid::relayout() {
    if (cards_.isEmpty()) {
        return;
    }
    const int w = width();
    const int count = columns(w);
    const int cw = cardWidth(w);
    const int ch = cardHeight(w);
    for (int i = 0; i < cards_.size(); ++i) {
        cards_[i]->setGeometry((i % count) * (cw + spacing_), (i / count) * (ch + spacing_), cw, ch);
        cards_[i]->show();
    }
}

QSize GalleryCardGrid::sizeHint() const {
    return {minCardWidth_, heightForWidth(3 * minCardWidth_ + 2 * spacing_)};
}

QSize GalleryCardGrid::minimumSizeHint() const {
    return {minCardWidth_, 0};
}

int GalleryCardGrid::heightForWidth(int width) const {
    if (cards_.isEmpty()) {
        return 0;
    }
    const int count = columns(width);
    const int rows = (static_cast<int>(cards_.size()) - 1 + count) / count;
    return rows * cardHeight(width) + (rows - 1) * spacing_;
}

bool GalleryCardGrid::hasHeightForWidth() const {
    return true;
}

void GalleryCardGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

ArtView::ArtView(std::function<QImage()> image, QSize size, QWidget* parent)
    : QWidget(parent), image_(std::move(image)) {
    setFixedSize(size);
    setAttribute(Qt::WA_Hover);
}

void ArtView::mouseReleaseEvent(QMouseEvent* event) {
    if (activate && activatesAt(*this, *event)) {
        activate();
    }
}

void ArtView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (activate) {
        setCursor(Qt::PointingHandCursor);
    }
    update();
}

void ArtView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    update();
}

void ArtView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const double radius = number("radius.panel") + 4;
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QImage picture = image_ ? image_() : QImage();
    painter.save();
    painter.setClipPath(roundedPath(area, radius));
    if (picture.isNull()) {
        painter.fillRect(area, token("color.surface.sunken"));
    } else {
        fillScaled(painter, area, picture, false);
    }
    painter.restore();
    if (picture.isNull() && !glyph.isEmpty()) {
        const int side = std::min(width(), height()) / 4;
        paintGlyph(painter, glyph, QRect(width() / 2 - side / 2, height() / 2 - side / 2, side, side),
                   QIcon::Disabled, false);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(borderPen(underMouse() && activate ? "color.border.strong" : "color.border"));
    painter.drawRoundedRect(area, radius, radius);
}

BannerView::BannerView(std::function<QImage()> image, QWidget* parent)
    : QWidget(parent), image_(std::move(image)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumHeight(120);
}

QSize BannerView::sizeHint() const {
    return {1200, 300};
}

int BannerView::heightForWidth(int width) const {
    return std::clamp(width / 4, 120, 300);
}

bool BannerView::hasHeightForWidth() const {
    return true;
}

void BannerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const double radius = number("radius.panel") + 4;
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QImage picture = image_ ? image_() : QImage();
    painter.save();
    painter.setClipPath(roundedPath(area, radius));
    if (picture.isNull()) {
        QLinearGradient gradient(area.topLeft(), area.bottomRight());
        QColor accent = token("color.accent");
        accent.setAlphaF(0.55F);
        gradient.setColorAt(0, accent);
        gradient.setColorAt(1, token("color.surface.sunken"));
        painter.fillRect(area, gradient);
    } else {
        fillScaled(painter, area, picture, true);
    }
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(borderPen("color.border"));
    painter.drawRoundedRect(area, radius, radius);
}

LogoView::LogoView(std::function<QImage()> image, const QString& name, int side, QWidget* parent)
    : QWidget(parent), image_(std::move(image)), name_(name) {
    setFixedSize(side, side);
}

void LogoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
    const double radius = area.width() * 0.22;
    const QImage picture = image_ ? image_() : QImage();
    painter.save();
    painter.setClipPath(roundedPath(area, radius));
    if (picture.isNull()) {
        painter.fillRect(area, token("color.accent"));
        QFont initials = font();
        initials.setPixelSize(std::max(1, static_cast<int>(area.height() * 0.38)));
        initials.setWeight(QFont::DemiBold);
        painter.setFont(initials);
        painter.setPen(token("color.accent.text"));
        painter.drawText(area, Qt::AlignCenter, logoInitials(name_));
    } else {
        fillScaled(painter, area, picture, true);
    }
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(token("color.surface"), 3));
    painter.drawRoundedRect(area, radius, radius);
}

IconArtView::IconArtView(std::function<QPixmap(QSize, double)> pixmap, QSize size, QWidget* parent)
    : QWidget(parent), pixmap_(std::move(pixmap)) {
    setFixedSize(size);
    if (pixmap_(size, devicePixelRatioF()).isNull()) {
        hide();
    }
}

void IconArtView::refresh() {
    setVisible(!pixmap_(size(), devicePixelRatioF()).isNull());
    update();
}

void IconArtView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap_(size(), devicePixelRatioF()));
}

}  // namespace tandra
