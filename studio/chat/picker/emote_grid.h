#pragma once
// The scrolling body of the emote picker: section headers and rows of square emote cells in the
// look of the tab they come from, with hover, a keyboard-current cell and callbacks for what the
// user does.

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QTimer>

#include <functional>

#include "chat/chat_core.h"
#include "chat/picker/picker_catalogue.h"

class QPainter;
class QRectF;

namespace tandra::chat {

struct GridSection {
    QString key;
    QString title;
    QString kind;
    QString note;
    QString platform;
    QJsonObject icon;
    bool locked = false;
    const PickerStyle* style = nullptr;
    QList<const PickerEmote*> emotes;
    bool crossPlatform = false;
    bool headerless = false;
};

struct GridRow {
    int y = 0;
    int height = 0;
    int section = 0;
    int firstCell = 0;
    int count = 0;
    bool header = false;
};

struct GridCell {
    const PickerEmote* emote = nullptr;
    const PickerStyle* style = nullptr;
    int row = 0;
    int column = 0;
};

// The picture for a cell of that many device pixels: variant i serves up to 30 x 2^i.
QString emoteVariantUrl(const QStringList& variants, double devicePixels);
// A white lock on a dark disc filling `box` (locked emotes, locked sections and rail entries).
void drawLockBadge(QPainter& painter, const QRectF& box);

class EmoteGrid : public QAbstractScrollArea {
  public:
    explicit EmoteGrid(const ChatCoreEntries& core, QWidget* parent = nullptr);

    std::function<void(const PickerEmote*)> onActivated;
    std::function<void(const PickerEmote*, QPoint)> onContextMenu;
    std::function<void(const PickerEmote*)> onHoverChanged;
    std::function<void(const QString&)> onSectionChanged;
    std::function<void()> onExitTop;
    std::function<void(const QString&)> onTextTyped;
    std::function<void(const PickerEmote*)> onToggleFavourite;
    QString emptyText;
    // An icon descriptor shown above the empty text; none when empty.
    QJsonObject emptyIcon;

    void setSections(const QList<GridSection>& sections, bool keepPosition);
    void scrollToSection(const QString& key);
    void takeFocus();
    // Makes the cell (or none, for -1) the hovered one, as the pointer would.
    void hoverCell(int index);
    const PickerEmote* currentEmote() const;
    void setCurrentIndex(int index);
    int currentIndex() const { return currentIndex_; }
    int firstVisibleCell() const;
    int hitTest(QPoint content) const;
    QRect cellRect(int index) const;
    int nearestCellInNextRow(int index, int direction) const;
    QList<int> visibleCells() const;
    const QList<GridSection>& sections() const { return sections_; }
    const QList<GridCell>& cells() const { return cells_; }
    const QList<GridRow>& rows() const { return rows_; }
    int contentHeight() const { return contentHeight_; }
    // Every picture of the cells on screen is decoded (the self-checks wait for it).
    bool picturesReady() const;
    // Asks the core for the pictures on screen and one screen below.
    void prefetchVisible();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void relayout();
    int headerHeight(const GridSection& section) const;
    // At `side` logical pixels high, at most `cell` - 2 wide.
    QPixmap picture(const PickerEmote& emote, int side, int cell, qint64 timeMs, bool* animated);
    void drawSectionHeader(QPainter& painter, const GridSection& section, const QRect& rect, double ratio,
                           qint64 timeMs) const;
    void drawEmoteTip(QPainter& painter, int index, int scroll) const;
    void drawEmptyState(QPainter& painter) const;
    QString pictureUrl(const GridCell& cell) const;
    void reportSection();

    ChatCoreEntries core_;
    QList<GridSection> sections_;
    QList<GridRow> rows_;
    QList<GridCell> cells_;
    int contentHeight_ = 0;
    int hoverIndex_ = -1;
    int currentIndex_ = -1;
    int pressedIndex_ = -1;
    bool keyboardFocus_ = false;
    QString reportedSection_;
    quint64 seenRevision_ = 0;
    QTimer frameTimer_;
    QTimer revisionTimer_;
    QTimer prefetchTimer_;
    QElapsedTimer clock_;
    // Read once when the grid is made: animated emotes move only while it is on.
    bool motion_ = true;
    // The last paint drew a placeholder for a picture still loading.
    bool waitingForImages_ = false;
};

}  // namespace tandra::chat
