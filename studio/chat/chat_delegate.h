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

#include "chat/rows/emote_pictures.h"
#include "chat/rows/row_html.h"

namespace tandra::chat {

struct RowLayout {
    std::shared_ptr<QTextDocument> document;
    QStringList keys;
    // The frames the last paint showed, to tell whether the next tick changes anything.
    FrameList frames;
    int width = 0;
    double textHeight = 0;
};

class ChatDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    explicit ChatDelegate(QObject* parent = nullptr);

    void setFontPx(int px);
    int fontPx() const { return fontPx_; }
    void setShowPlatforms(bool on);
    void setAlternate(bool on) { alternate_ = on; }
    bool alternate() const { return alternate_; }
    void setNaturalSize(PictureSize size) { naturalSize_ = std::move(size); }
    // Where the rows' pictures come from (none: transparent placeholders).
    void setPictures(EmotePictures* pictures) { pictures_ = pictures; }
    void setFailedRecently(std::function<bool(const QString&)> failed) {
        failedRecently_ = std::move(failed);
    }
    // Whether a paint since the last call showed something that moves.
    bool takeAnimated();
    bool animated() const { return animated_; }
    // 0 still, 1 moving but unchanged, 2 changed since its last paint (repaint it).
    int advanceAnimation(const QJsonObject& event, int width, qint64 nowMs) const;
    // A fixed clock for pictures of rows made for remote clients (0: the system clock).
    void setChatClock(qint64 ms) { clock_ = ms; }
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
    // An emote's or badge strip's title under the pointer shows the picture popup.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    int emoteHeight() const;
    // Where a row's text starts within its rectangle (cards and announcements sit further in).
    QPoint textOrigin(const QJsonObject& event, const QRect& rect) const;
    // The title and picture key under a point of the row (relative to the row's rectangle).
    bool pictureAt(const QJsonObject& event, int width, QPoint at, QString* title, QString* key) const;

  private:
    int fontPx_ = 13;
    bool showPlatforms_ = false;
    bool alternate_ = false;
    PictureSize naturalSize_;
    EmotePictures* pictures_ = nullptr;
    std::function<bool(const QString&)> failedRecently_;
    mutable bool animated_ = false;
    qint64 clock_ = 0;
    qint64 now() const;
    mutable QHash<qint64, RowLayout> cache_;
};

}  // namespace tandra::chat
