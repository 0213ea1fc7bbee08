#pragma once
// Paints the chat rows: each row's rich text laid out once per width and kept by event id, on a
// plain or alternating background, with its emotes as pictures of the document.

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QStyledItemDelegate>
#include <QTextDocument>

#include <functional>
#include <memory>

#include "chat/rows/row_html.h"

namespace tandra::chat {

struct RowLayout {
    std::shared_ptr<QTextDocument> document;
    QStringList keys;
    int width = 0;
    double textHeight = 0;
};

class ChatDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    // The picture for a key of a row's document at that size (a transparent placeholder while
    // the core loads it).
    using PictureFor = std::function<QImage(const QString& key, const QSize& size)>;

    explicit ChatDelegate(QObject* parent = nullptr);

    void setFontPx(int px);
    int fontPx() const { return fontPx_; }
    void setShowPlatforms(bool on);
    void setAlternate(bool on) { alternate_ = on; }
    void setNaturalSize(PictureSize size) { naturalSize_ = std::move(size); }
    void setPictures(PictureFor pictures) { pictures_ = std::move(pictures); }
    void forgetRow(qint64 eventId) { cache_.remove(eventId); }
    void clearCache() { cache_.clear(); }

    const RowLayout& rowLayout(const QJsonObject& event, int width) const;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // Draws one row into a rectangle of its own (the remote pictures of rows use this).
    void paintRow(QPainter* painter, const QRect& rect, const QJsonObject& event,
                  bool alternateRow) const;
    int rowHeight(const QJsonObject& event, int width) const;

  private:
    int fontPx_ = 13;
    bool showPlatforms_ = false;
    bool alternate_ = false;
    PictureSize naturalSize_;
    PictureFor pictures_;
    mutable QHash<qint64, RowLayout> cache_;
};

}  // namespace tandra::chat
