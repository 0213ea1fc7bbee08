#pragma once
// The drawing the library window's rows, cards, fallback button and add-pictures dialog share:
// the chequered backdrop, a picture's thumbnail (a film icon for a video), badges and chips, and
// the two delegates that paint a row of the list layout and a card of the year layout.

#include <QFont>
#include <QStyledItemDelegate>

class QPainter;

namespace tandra::dynlib {

// The data roles of a row or card.
enum ItemRole {
    ItemIdRole = Qt::UserRole + 1,
    ItemSummaryRole = 276,
    ItemFileRole = 277,
    ItemStateRole = 278,     // "now", "preview" or empty
    ItemDarkHintRole = 279,  // rows
    ItemNumberRole = 280,    // cards: the place from 1; 0 for the fallback card
};

// A colour of the theme in effect, by token.
QColor themeColor(const char* token);
// Whichever of the theme's text and window colours reads best on the background (a tie: text).
QColor readableOn(const QColor& background);

// The font's point size times `factor`; a font in pixels stays as it is.
QFont scaledFont(const QFont& font, double factor);
void paintChecker(QPainter& painter, const QRectF& rect);
// The backdrop, then a film icon for a video, the picture fitted in less 6 px each way, or an
// alert icon for a named file that gives no picture.
void paintThumbnail(QPainter& painter, const QRectF& rect, const QString& file, double radius);
// A rounded chip of `fill` with its text in whichever of the text and window colours reads best.
void paintChip(QPainter& painter, const QRectF& rect, const QString& text, const QColor& fill);

class CardDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class RowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace tandra::dynlib
