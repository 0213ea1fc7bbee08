#include "widgets/font_picker.h"

#include <QLineEdit>
#include <QPainter>
#include <QScreen>

#include <algorithm>

#include "theme/theme_manager.h"
#include "widgets/font_catalog.h"
#include "widgets/font_popup.h"
#include "widgets/preview_font.h"

namespace tandra {

namespace {

constexpr int popupHeight = 460;

}  // namespace

FontPicker::FontPicker(QWidget* parent) : QToolButton(parent) {
    setObjectName("FontPicker");
    setCursor(Qt::PointingHandCursor);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setAccessibleName(tr("Font"));
    connect(this, &QToolButton::clicked, this, &FontPicker::openPopup);
    FontCatalog::instance().preload();
}

FontPicker::~FontPicker() = default;

void FontPicker::setFamily(const QString& family) {
    family_ = family.isEmpty() ? QStringLiteral("Inter") : family;
    setToolTip(family_);
    update();
}

QSize FontPicker::sizeHint() const {
    const QFontMetrics metrics(font());
    return {160, std::max(30, metrics.ascent() + metrics.descent() + 14)};
}

QPoint FontPicker::popupPosition(const QRect& picker, QSize popup, const QRect& area) {
    int x = picker.left();
    int y = picker.bottom() + 1 + 4;
    if (area.isValid()) {
        if (y + popup.height() > area.bottom()) {
            y = picker.top() - popup.height() - 4;
        }
        x = std::max(area.left(), std::min(x, area.right() - popup.width()));
    }
    return {x, y};
}

void FontPicker::openPopup() {
    auto* popup = new FontPopup(family_, this);
    popup_ = popup;
    connect(popup, &FontPopup::chosen, this, [this](const QString& family) {
        if (family != family_) {
            setFamily(family);
            emit familyChosen(family);
        }
    });
    const QSize size(std::max(width(), 340), popupHeight);
    const QRect global(mapToGlobal(QPoint(0, 0)), this->size());
    const QScreen* on = screen();
    popup->resize(size);
    popup->move(popupPosition(global, size, on ? on->availableGeometry() : QRect()));
    popup->show();
    popup->search()->setFocus();
}

void FontPicker::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    const ThemeManager& theme = ThemeManager::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(theme.color(QStringLiteral("color.text")));
    const QFont face = previewFont(family_, 14);
    painter.setFont(face);
    const QRect room = rect().adjusted(10, 0, -28, 0);
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(face).elidedText(family_, Qt::ElideRight, room.width()));
    painter.setPen(QPen(theme.color(QStringLiteral("color.text.secondary")), 1.5, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    const double cx = width() - 15;
    const double cy = height() * 0.5;
    const QPointF chevron[] = {{cx - 4, cy - 2}, {cx, cy + 2}, {cx + 4, cy - 2}};
    painter.drawPolyline(chevron, 3);
}

}  // namespace tandra
