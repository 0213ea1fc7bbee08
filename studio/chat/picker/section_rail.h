#pragma once
// The emote picker's strip of section entries, down the left of the grid or along its top:
// pressing one jumps to that section, and the grid's topmost section is marked current.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>

#include "chat/chat_core.h"
#include "chat/picker/picker_catalogue.h"

class QPainter;

namespace tandra::chat {

struct RailEntry {
    QString key;
    QString title;
    QString kind;
    QJsonObject icon;
    QColor accent;
    bool locked = false;
};

class SectionRail : public QWidget {
  public:
    SectionRail(bool vertical, QWidget* parent = nullptr);

    std::function<void(const QString& key)> onEntryClicked;

    // Where the entries' emote pictures come from.
    void setCore(const ChatCoreEntries& core) { core_ = core; }
    void setEntries(const QList<RailEntry>& entries, const PickerStyle& style);
    void setCurrent(const QString& key);
    int entryAt(QPoint point) const;
    QRect entryRect(int index) const;
    int scrollOffset() const { return scrollOffset_; }
    const QString& current() const { return current_; }
    // Every "image" icon of a shown rail has its picture (asking for the missing ones).
    bool iconsReady() const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void drawRailDisc(QPainter& painter, const QRectF& r, const RailEntry& entry, bool active, bool hovered) const;
    // The core gave up loading the picture lately.
    bool pictureFailed(const QString& url) const;
    int minimumOffset() const;
    int extent() const;

    ChatCoreEntries core_;
    bool vertical_ = true;
    bool discs_ = false;
    QList<RailEntry> entries_;
    PickerStyle style_;
    QString current_;
    int hoverIndex_ = -1;
    int scrollOffset_ = 0;
};

}  // namespace tandra::chat
