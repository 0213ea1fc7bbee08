#include "chat/picker/emote_grid.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "chat/picker/artwork_cache.h"
#include "theme/theme_manager.h"

namespace tandra::chat {

QString emoteVariantUrl(const QStringList& variants, double devicePixels) {
    if (variants.isEmpty()) {
        return {};
    }
    for (int i = 0; i < variants.size(); ++i) {
        if (devicePixels <= 30.0 * std::pow(2.0, i)) {
            return variants.at(i);
        }
    }
    return variants.last();
}

EmoteGrid::EmoteGrid(const ChatCoreEntries& core, QWidget* parent)
    : QAbstractScrollArea(parent), core_(core) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_Hover);
    verticalScrollBar()->setSingleStep(24);
    clock_.start();
    motion_ = emoteMotionEnabled();
    frameTimer_.setInterval(40);
    QObject::connect(&frameTimer_, &QTimer::timeout, viewport(), [this] { viewport()->update(); });
    revisionTimer_.setInterval(120);
    QObject::connect(&revisionTimer_, &QTimer::timeout, this, [this] {
        if (core_.emoteRevision != nullptr && core_.emoteRevision() != seenRevision_) {
            seenRevision_ = core_.emoteRevision();
            viewport()->update();
        }
        if (!waitingForImages_) {
            revisionTimer_.stop();
        }
    });
    prefetchTimer_.setSingleShot(true);
    prefetchTimer_.setInterval(110);
    QObject::connect(&prefetchTimer_, &QTimer::timeout, this, [this] { prefetchVisible(); });
}

int EmoteGrid::headerHeight(const GridSection& section) const {
    if (section.crossPlatform) {
        return 36;
    }
    const QString header = section.style != nullptr ? section.style->header : QString();
    return header == QLatin1String("caps") || header == QLatin1String("plain") ? 28 : 34;
}

void EmoteGrid::relayout() {
    rows_.clear();
    cells_.clear();
    const int width = viewport()->width();
    int y = 4;
    static const PickerStyle fallback;
    for (int i = 0; i < sections_.size(); ++i) {
        const GridSection& section = sections_.at(i);
        if (section.emotes.isEmpty() && !section.crossPlatform) {
            continue;
        }
        const PickerStyle& style = section.style != nullptr ? *section.style : fallback;
        if (i > 0) {
            y += section.crossPlatform ? 6 : 4;
        }
        if (section.headerless) {
            y += 4;
        } else {
            const int h = headerHeight(section);
            rows_.append({y, h, i, 0, 0, true});
            y += h;
        }
        const int cols = std::max(1, (width - 20 + style.gap) / (style.cell + style.gap));
        for (int start = 0; start < section.emotes.size(); start += cols) {
            const int n = std::min(cols, int(section.emotes.size()) - start);
            const int first = int(cells_.size());
            for (int c = 0; c < n; ++c) {
                cells_.append({section.emotes.at(start + c), &style, int(rows_.size()), c});
            }
            rows_.append({y, style.cell, i, first, n, false});
            y += style.cell + style.gap;
        }
        y += 6;
    }
    contentHeight_ = y + 6;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight_ - viewport()->height()));
}

void EmoteGrid::setSections(const QList<GridSection>& sections, bool keepPosition) {
    const int position = verticalScrollBar()->value();
    sections_ = sections;
    hoverIndex_ = -1;
    currentIndex_ = -1;
    pressedIndex_ = -1;
    relayout();
    verticalScrollBar()->setValue(keepPosition ? position : 0);
    reportedSection_.clear();
    reportSection();
    // The first prefetch runs on the next turn of the event loop.
    QTimer::singleShot(0, this, [this] { prefetchVisible(); });
    viewport()->update();
}

void EmoteGrid::scrollToSection(const QString& key) {
    for (const GridRow& row : rows_) {
        if (row.header && sections_.at(row.section).key == key) {
            verticalScrollBar()->setValue(row.y - 4);
            return;
        }
    }
}

void EmoteGrid::takeFocus() {
    if (cells_.isEmpty()) {
        return;
    }
    setFocus(Qt::OtherFocusReason);
    keyboardFocus_ = true;
    setCurrentIndex(firstVisibleCell());
}

void EmoteGrid::hoverCell(int index) {
    hoverIndex_ = index >= 0 && index < cells_.size() ? index : -1;
    viewport()->update();
}

const PickerEmote* EmoteGrid::currentEmote() const {
    if (hoverIndex_ >= 0 && hoverIndex_ < cells_.size()) {
        return cells_.at(hoverIndex_).emote;
    }
    if (currentIndex_ >= 0 && currentIndex_ < cells_.size()) {
        return cells_.at(currentIndex_).emote;
    }
    return nullptr;
}

QRect EmoteGrid::cellRect(int index) const {
    const GridCell& cell = cells_.at(index);
    return {10 + cell.column * (cell.style->cell + cell.style->gap), rows_.at(cell.row).y,
            cell.style->cell, cell.style->cell};
}

void EmoteGrid::setCurrentIndex(int index) {
    if (index < 0 || index >= cells_.size()) {
        return;
    }
    currentIndex_ = index;
    hoverIndex_ = -1;
    const QRect r = cellRect(index);
    const int row = cells_.at(index).row;
    int top = r.y();
    if (row > 0 && rows_.at(row - 1).header) {
        top = rows_.at(row - 1).y;
    }
    const int v = verticalScrollBar()->value();
    const int h = viewport()->height();
    if (top < v) {
        verticalScrollBar()->setValue(top);
    } else if (v + h < r.bottom() + 8) {
        verticalScrollBar()->setValue(r.bottom() - h + 8);
    }
    if (onHoverChanged) {
        onHoverChanged(currentEmote());
    }
    viewport()->update();
}

int EmoteGrid::firstVisibleCell() const {
    const int v = verticalScrollBar()->value();
    for (int i = 0; i < cells_.size(); ++i) {
        if (rows_.at(cells_.at(i).row).y >= v) {
            return i;
        }
    }
    return 0;
}

int EmoteGrid::hitTest(QPoint content) const {
    for (const GridRow& row : rows_) {
        if (row.header || content.y() < row.y || content.y() >= row.y + row.height) {
            continue;
        }
        const GridCell& first = cells_.at(row.firstCell);
        if (content.x() < 10) {
            return -1;
        }
        const int col = (content.x() - 10) / (first.style->cell + first.style->gap);
        return col < row.count ? row.firstCell + col : -1;
    }
    return -1;
}

int EmoteGrid::nearestCellInNextRow(int index, int direction) const {
    if (index < 0 || index >= cells_.size()) {
        return -1;
    }
    const double centre = cellRect(index).center().x() + 0.5;
    for (int r = cells_.at(index).row + direction; r >= 0 && r < rows_.size(); r += direction) {
        const GridRow& row = rows_.at(r);
        if (row.header) {
            continue;
        }
        int best = -1;
        double bestDistance = 0;
        for (int c = row.firstCell; c < row.firstCell + row.count; ++c) {
            const double distance = std::abs(cellRect(c).center().x() + 0.5 - centre);
            if (best < 0 || distance < bestDistance) {
                best = c;
                bestDistance = distance;
            }
        }
        return best;
    }
    return -1;
}

QList<int> EmoteGrid::visibleCells() const {
    const int v = verticalScrollBar()->value();
    const int h = viewport()->height();
    QList<int> shown;
    for (int i = 0; i < cells_.size(); ++i) {
        const GridRow& row = rows_.at(cells_.at(i).row);
        if (v < row.y + row.height && row.y < v + h) {
            shown.append(i);
        }
    }
    return shown;
}

void EmoteGrid::reportSection() {
    const int v = verticalScrollBar()->value();
    QString key;
    for (const GridRow& row : rows_) {
        if (row.y + row.height > v) {
            key = sections_.at(row.section).key;
            break;
        }
    }
    if (key != reportedSection_) {
        reportedSection_ = key;
        if (onSectionChanged) {
            onSectionChanged(key);
        }
    }
}

void EmoteGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint() + QPoint(0, verticalScrollBar()->value());
    const int index = hitTest(at);
    if (index < 0) {
        return;
    }
    if (event->button() == Qt::LeftButton) {
        currentIndex_ = pressedIndex_ = index;
    } else if (event->button() == Qt::RightButton && onContextMenu) {
        onContextMenu(cells_.at(index).emote, event->globalPosition().toPoint());
    }
}

void EmoteGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint() + QPoint(0, verticalScrollBar()->value());
    const int index = hitTest(at);
    if (event->button() == Qt::LeftButton && index >= 0 && index == pressedIndex_ && onActivated) {
        onActivated(cells_.at(index).emote);
    }
    pressedIndex_ = -1;
}

void EmoteGrid::mouseMoveEvent(QMouseEvent* event) {
    keyboardFocus_ = false;
    const int index = hitTest(event->position().toPoint() + QPoint(0, verticalScrollBar()->value()));
    if (index == hoverIndex_) {
        return;
    }
    hoverIndex_ = index;
    setCursor(index >= 0 && cells_.at(index).emote->locked.isEmpty() ? Qt::PointingHandCursor
                                                                     : Qt::ArrowCursor);
    if (onHoverChanged) {
        onHoverChanged(currentEmote());
    }
    viewport()->update();
}

void EmoteGrid::leaveEvent(QEvent* event) {
    QAbstractScrollArea::leaveEvent(event);
    if (hoverIndex_ >= 0) {
        hoverIndex_ = -1;
        if (onHoverChanged) {
            onHoverChanged(currentEmote());
        }
        viewport()->update();
    }
}

void EmoteGrid::keyPressEvent(QKeyEvent* event) {
    if (cells_.isEmpty()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    keyboardFocus_ = true;
    const int a = currentIndex_ >= 0 ? currentIndex_ : firstVisibleCell();
    const int n = int(cells_.size());
    const auto page = [&](int d) {
        const GridRow& row = rows_.at(cells_.at(a).row);
        const int m = hitTest(QPoint(cellRect(a).center().x(), row.y + row.height / 2 + d));
        setCurrentIndex(m >= 0 ? m : (d > 0 ? n - 1 : 0));
    };
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (onActivated) {
                onActivated(cells_.at(a).emote);
            }
            return;
        case Qt::Key_Left:
            setCurrentIndex(std::max(a - 1, 0));
            return;
        case Qt::Key_Right:
            setCurrentIndex(std::min(a + 1, n - 1));
            return;
        case Qt::Key_Up: {
            const int m = nearestCellInNextRow(a, -1);
            if (m >= 0) {
                setCurrentIndex(m);
            } else if (onExitTop) {
                onExitTop();
            }
            return;
        }
        case Qt::Key_Down:
            setCurrentIndex(std::max(a, nearestCellInNextRow(a, 1)));
            return;
        case Qt::Key_Home:
            setCurrentIndex(0);
            return;
        case Qt::Key_End:
            setCurrentIndex(n - 1);
            return;
        case Qt::Key_PageUp:
            page(-viewport()->height());
            return;
        case Qt::Key_PageDown:
            page(viewport()->height());
            return;
        default:
            break;
    }
    if (event->key() == Qt::Key_D && event->modifiers() & Qt::ControlModifier) {
        if (onToggleFavourite) {
            onToggleFavourite(cells_.at(a).emote);
        }
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && onTextTyped) {
        onTextTyped(text);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void EmoteGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    prefetchTimer_.start();
}

void EmoteGrid::scrollContentsBy(int, int) {
    viewport()->update();
    prefetchTimer_.start();
    reportSection();
}

QString EmoteGrid::pictureUrl(const GridCell& cell) const {
    return emoteVariantUrl(cell.emote->urls, cell.style->emote * viewport()->devicePixelRatioF());
}

void EmoteGrid::prefetchVisible() {
    if (cells_.isEmpty()) {
        return;
    }
    // What is on screen and one more screen below.
    const int v = verticalScrollBar()->value();
    const int h = viewport()->height();
    for (const GridCell& cell : cells_) {
        const GridRow& row = rows_.at(cell.row);
        if (row.y + row.height >= v && row.y <= v + 2 * h && cell.emote->glyph.isEmpty()) {
            requestEmoteImage(core_, pictureUrl(cell));
        }
    }
    revisionTimer_.start();
    waitingForImages_ = true;
    viewport()->update();
}

bool EmoteGrid::picturesReady() const {
    for (int index : visibleCells()) {
        const GridCell& cell = cells_.at(index);
        if (!cell.emote->glyph.isEmpty() || cell.emote->urls.isEmpty()) {
            continue;
        }
        const QByteArray url = pictureUrl(cell).toUtf8();
        if (core_.emoteImageInfo == nullptr ||
            core_.emoteImageInfo(url.constData(), 0, 0, nullptr, nullptr, nullptr, nullptr) == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace tandra::chat
