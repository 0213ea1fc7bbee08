#include "widgets/font_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include "theme/theme_manager.h"

namespace tandra {

FontDelegate::FontDelegate(const QString& current, QObject* parent)
    : QStyledItemDelegate(parent), current_(current) {}

FontDelegate::~FontDelegate() = default;

QSize FontDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    return {200, index.data(Qt::UserRole).toBool() ? 28 : 40};
}

void FontDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const ThemeManager& theme = ThemeManager::instance();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (index.data(Qt::UserRole).toBool()) {
        QFont font = QApplication::font();
        font.setPixelSize(11);
        font.setWeight(QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        painter->setFont(font);
        painter->setPen(theme.color(QStringLiteral("color.text.tertiary")));
        painter->drawText(option.rect.adjusted(14, 0, -14, -4), Qt::AlignLeft | Qt::AlignBottom,
                          text.toUpper());
        painter->restore();
        return;
    }
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    if (selected || hovered) {
        QPainterPath back;
        back.addRoundedRect(QRectF(option.rect.adjusted(6, 2, -6, -2)), 8, 8);
        painter->fillPath(back, theme.color(selected ? QStringLiteral("color.accent")
                                                     : QStringLiteral("color.surface.raised")));
    }
    const QColor ink =
        theme.color(selected ? QStringLiteral("color.accent.text") : QStringLiteral("color.text"));
    painter->setPen(ink);
    const QFont font = index.data(Qt::FontRole).value<QFont>();
    painter->setFont(font);
    const QRect room = option.rect.adjusted(18, 0, -40, 0);
    painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(text, Qt::ElideRight, room.width()));
    if (text == current_) {
        QPen tick(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(tick);
        const double x = option.rect.right() - 22;
        const double cy = option.rect.center().y();
        const QPointF points[] = {{x - 5, cy}, {x - 1.5, cy + 3.5}, {x + 5, cy - 4}};
        painter->drawPolyline(points, 3);
    }
    painter->restore();
}

}  // namespace tandra
