#include "theme/long_menu.h"

#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QToolTip>
#include <QWidgetAction>
#include <algorithm>

namespace tandra {
namespace ui {
namespace {

constexpr int kPrevious = -2;
constexpr int kNext = -3;

struct MenuGridCell {
    QPointer<QAction> action;
    QString sectionTitle;
};

using Page = QList<int>;

// The long-menu record of one menu, its child named "tandraLongMenu".
class LongMenuState : public QObject {
  public:
    using QObject::QObject;
    ~LongMenuState() override = default;

    QPointer<QAction> firstTrailingAction;
    int maxColumns = 3;
    QList<QPointer<QAction>> movedActions;
    QPointer<QWidgetAction> gridAction;
    QRect builtFor;
};

LongMenuState* findState(QMenu* menu) {
    return menu ? dynamic_cast<LongMenuState*>(menu->findChild<QObject*>(
                      QStringLiteral("tandraLongMenu"), Qt::FindDirectChildrenOnly))
                : nullptr;
}

QString plainText(const QAction* action) {
    return action->text().remove(QLatin1Char('&'));
}

QSize pageButtonSize(QMenu* menu) {
    QAction probe(menu);
    QSize size;
    for (const QString& text : {QWidget::tr("‹ Previous"), QWidget::tr("Next ›")}) {
        probe.setText(text);
        size = size.expandedTo(menuItemSize(menu, &probe, 0, false));
    }
    return size;
}

int separatorHeight(QMenu* menu) {
    QAction separator(menu);
    separator.setSeparator(true);
    return menuItemSize(menu, &separator, 0, false).height();
}

QList<Page> paginateCells(const QList<MenuGridCell>& cells, int rows, int columns) {
    QList<Page> pages;
    Page page;
    int column = 0;
    int row = 0;
    const auto advanceColumn = [&] {
        row = 0;
        if (++column == columns) {
            pages.append(page);
            page.clear();
            column = 0;
        }
    };
    for (int i = 0; i < cells.size(); ++i) {
        if (!cells[i].sectionTitle.isEmpty() && rows > 1 && row == rows - 1) {
            while (page.size() < (column + 1) * rows) {
                page.append(-1);
            }
            advanceColumn();
        }
        page.append(i);
        if (++row == rows) {
            advanceColumn();
        }
    }
    if (!page.isEmpty()) {
        while (page.size() < rows * columns) {
            page.append(-1);
        }
        pages.append(page);
    }
    if (pages.isEmpty()) {
        pages.append(Page(rows * columns, -1));
    }
    return pages;
}

// The cells of a long menu's head, shown in columns and pages inside one widget item.
class MenuGrid : public QWidget {
  public:
    MenuGrid(QMenu* menu, QWidgetAction* action, QList<MenuGridCell> cells, int iconColumn,
             bool checkable)
        : menu_(menu),
          gridAction_(action),
          cells_(std::move(cells)),
          iconColumn_(iconColumn),
          checkable_(checkable) {
        setObjectName(QStringLiteral("LongMenuGrid"));
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        for (int i = 0; i < cells_.size(); ++i) {
            if (!cells_[i].sectionTitle.isEmpty()) {
                auto* label = new QLabel(cells_[i].sectionTitle, this);
                label->setObjectName(QStringLiteral("SectionLabel"));
                label->setContentsMargins(12, 8, 12, 2);
                label->hide();
                sectionLabels_.insert(i, label);
            }
        }
        menu_->installEventFilter(this);
        QObject::connect(menu_, &QMenu::hovered, this, [this](QAction* hovered) {
            if (hovered == gridAction_ && currentSlot_ == -1 && !mouseInside_) {
                const QList<int> entries = navigableSlots();
                if (!entries.isEmpty()) {
                    currentSlot_ = entries.first();
                }
                update();
            }
        });
        QObject::connect(menu_, &QMenu::aboutToShow, this, [this] { mouseInside_ = false; });
        QObject::connect(menu_, &QMenu::aboutToHide, this, [this] { mouseInside_ = false; });
    }

    QSize naturalLabelSize(int cell) const { return sectionLabels_.value(cell)->sizeHint(); }

    void setGridShape(int rows, int columns, QSize cellSize) {
        rows_ = std::max(rows, 1);
        columns_ = std::max(columns, 1);
        cellSize_ = cellSize;
        pages_ = paginateCells(cells_, rows_, columns_);
        if (pages_.size() == 1) {
            int highest = 0;
            for (int s = 0; s < pages_[0].size(); ++s) {
                if (pages_[0][s] >= 0) {
                    highest = std::max(highest, s / rows_);
                }
            }
            columns_ = std::max(highest + 1, 1);
            pages_[0].resize(rows_ * columns_);
        }
        pagerButton_ = pageButtonSize(menu_);
        separatorHeight_ = separatorHeight(menu_);
        setPage(std::max(std::min(page_, int(pages_.size()) - 1), 0));
        updateGeometry();
    }

    QSize sizeHint() const override {
        int width = columns_ * cellSize_.width();
        int height = rows_ * cellSize_.height();
        if (pages_.size() >= 2) {
            const int count = int(pages_.size());
            QAction probe(menu_);
            probe.setText(QWidget::tr("%1 of %2").arg(count).arg(count));
            width = std::max(
                width, menuItemSize(menu_, &probe, 0, false).width() + 2 * pagerButton_.width());
            height += std::max(cellSize_.height(), pagerButton_.height()) + separatorHeight_;
        }
        return {width, height};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Queries.
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int page() const { return page_; }
    int pageCount() const { return int(pages_.size()); }
    QAction* currentAction() const { return actionAt(currentSlot_); }
    QList<QAction*> pageActions() const {
        QList<QAction*> actions;
        for (int s = 0; s < pages_[page_].size(); ++s) {
            if (QAction* action = itemAction(s)) {
                actions.append(action);
            }
        }
        return actions;
    }
    QRect cellRectOf(QAction* action) const {
        for (int s = 0; s < pages_[page_].size(); ++s) {
            if (action && itemAction(s) == action) {
                return slotRect(s);
            }
        }
        return {};
    }
    QRect previousRect() const { return pages_.size() > 1 ? buttonRect(true) : QRect(); }
    QRect nextRect() const { return pages_.size() > 1 ? buttonRect(false) : QRect(); }

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const int slot = hitTest(help->pos());
            QAction* action = slot >= 0 ? itemAction(slot) : nullptr;
            if (action && menu_->toolTipsVisible() && !action->toolTip().isEmpty() &&
                action->toolTip() != plainText(action)) {
                QToolTip::showText(help->globalPos(), action->toolTip(), this, slotRect(slot));
            } else {
                QToolTip::hideText();
            }
            return true;
        }
        return QWidget::event(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // While the menu is destroyed it is no menu any more: leave its last events alone.
        if (watched == menu_ && qobject_cast<QMenu*>(watched) &&
            menu_->activeAction() == gridAction_) {
            if (event->type() == QEvent::KeyPress) {
                auto* key = static_cast<QKeyEvent*>(event);
                key->accept();
                keyPressEvent(key);
                return key->isAccepted();
            }
            if (event->type() == QEvent::ShortcutOverride) {
                switch (static_cast<QKeyEvent*>(event)->key()) {
                    case Qt::Key_Space:
                    case Qt::Key_Return:
                    case Qt::Key_Enter:
                    case Qt::Key_Home:
                    case Qt::Key_End:
                    case Qt::Key_Left:
                    case Qt::Key_Up:
                    case Qt::Key_Right:
                    case Qt::Key_Down:
                    case Qt::Key_PageUp:
                    case Qt::Key_PageDown:
                        event->accept();
                        return true;
                    default:
                        break;
                }
            }
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyle* style = menu_->style();
        const bool active = menu_->activeAction() == gridAction_;
        for (int s = 0; s < pages_[page_].size(); ++s) {
            QAction* action = itemAction(s);
            if (!action) {
                continue;
            }
            QStyleOptionMenuItem option;
            menuItemOption(&option, menu_, action, iconColumn_, checkable_,
                           active && s == currentSlot_);
            option.rect = slotRect(s);
            option.menuRect = rect();
            style->drawControl(QStyle::CE_MenuItem, &option, &painter, menu_);
        }
        if (pages_.size() < 2) {
            return;
        }
        const auto drawItem = [&](QAction* action, const QRect& area, bool selected) {
            QStyleOptionMenuItem option;
            menuItemOption(&option, menu_, action, 0, false, selected);
            option.rect = area;
            option.menuRect = rect();
            style->drawControl(QStyle::CE_MenuItem, &option, &painter, menu_);
        };
        QAction separator(menu_);
        separator.setSeparator(true);
        drawItem(&separator, QRect(0, rows_ * cellSize_.height(), width(), separatorHeight_),
                 false);
        QAction previous(QWidget::tr("‹ Previous"), menu_);
        previous.setEnabled(page_ > 0);
        drawItem(&previous, buttonRect(true), active && currentSlot_ == kPrevious);
        QAction next(QWidget::tr("Next ›"), menu_);
        next.setEnabled(page_ + 1 < pages_.size());
        drawItem(&next, buttonRect(false), active && currentSlot_ == kNext);
        QAction indicator(QWidget::tr("%1 of %2").arg(page_ + 1).arg(pages_.size()), menu_);
        indicator.setEnabled(false);
        const QSize natural = menuItemSize(menu_, &indicator, 0, false);
        const int y0 = footerTop();
        drawItem(&indicator,
                 QRect((width() - natural.width()) / 2, y0, natural.width(), height() - y0), false);
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        placeSectionLabels();
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() != Qt::NoButton) {
            pressed_ = true;
        }
        mouseInside_ = true;
        int slot = hitTest(event->position());
        if (!isSelectable(slot) && !isEnabledButton(slot)) {
            slot = -1;
        }
        if (slot != currentSlot_) {
            setCurrentSlot(slot);
        }
        if (slot != -1 && !hasFocus()) {
            setFocus(Qt::MouseFocusReason);
        }
        event->ignore();
    }
    void mousePressEvent(QMouseEvent* event) override {
        pressed_ = true;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (!pressed_ || event->button() != Qt::LeftButton) {
            return;
        }
        pressed_ = false;
        const int slot = hitTest(event->position());
        if (isSelectable(slot) || isEnabledButton(slot)) {
            activateSlot(slot);
        }
    }
    void leaveEvent(QEvent*) override {
        mouseInside_ = false;
        update();
    }
    void focusInEvent(QFocusEvent* event) override {
        const QList<int> entries = navigableSlots();
        if (!entries.isEmpty() && event->reason() == Qt::TabFocusReason) {
            setCurrentSlot(entries.first());
        } else if (!entries.isEmpty() && event->reason() == Qt::BacktabFocusReason) {
            setCurrentSlot(entries.last());
        }
        update();
    }
    void focusOutEvent(QFocusEvent*) override { update(); }

    void keyPressEvent(QKeyEvent* event) override {
        if (menu_->activeAction() != gridAction_) {
            event->ignore();
            return;
        }
        const QList<int> entries = navigableSlots();
        switch (event->key()) {
            case Qt::Key_Space:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (currentSlot_ == -1) {
                    event->ignore();
                } else {
                    activateSlot(currentSlot_);
                }
                return;
            case Qt::Key_Home:
            case Qt::Key_End:
                if (!entries.isEmpty()) {
                    setCurrentSlot(event->key() == Qt::Key_Home ? entries.first() : entries.last());
                }
                return;
            case Qt::Key_Left:
            case Qt::Key_Right:
                if (!moveSideways(event->key() == Qt::Key_Right, entries)) {
                    event->ignore();
                }
                return;
            case Qt::Key_Up:
            case Qt::Key_Down:
                if (!moveUpDown(event->key() == Qt::Key_Down, entries)) {
                    event->ignore();
                }
                return;
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: {
                const int target = page_ + (event->key() == Qt::Key_PageDown ? 1 : -1);
                if (target >= 0 && target < pages_.size()) {
                    setPage(target);
                    const QList<int> now = navigableSlots();
                    if (!now.isEmpty()) {
                        setCurrentSlot(now.first());
                    }
                }
                return;
            }
            default:
                break;
        }
        const QString text = event->text().trimmed();
        const bool plain =
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (!plain || text.size() != 1 || !text[0].isPrint() || !typeAhead(text[0])) {
            event->ignore();
        }
    }

  private:
    QAction* actionAt(int slot) const {
        if (slot < 0 || slot >= pages_[page_].size()) {
            return nullptr;
        }
        const int cell = pages_[page_][slot];
        return cell >= 0 ? cells_[cell].action.data() : nullptr;
    }
    QAction* itemAction(int slot) const {
        if (slot < 0 || slot >= pages_[page_].size() || pages_[page_][slot] < 0) {
            return nullptr;
        }
        const MenuGridCell& cell = cells_[pages_[page_][slot]];
        return cell.sectionTitle.isEmpty() ? cell.action.data() : nullptr;
    }
    bool isSelectable(int slot) const {
        QAction* action = itemAction(slot);
        return action && action->isEnabled() && action->isVisible();
    }
    bool isEnabledButton(int slot) const {
        return pages_.size() > 1 &&
               ((slot == kPrevious && page_ > 0) || (slot == kNext && page_ + 1 < pages_.size()));
    }
    int columnWidth() const { return width() / columns_; }
    int footerTop() const { return rows_ * cellSize_.height() + separatorHeight_; }
    QRect slotRect(int s) const {
        return {columnWidth() * (s / rows_), cellSize_.height() * (s % rows_), columnWidth(),
                cellSize_.height()};
    }
    QRect buttonRect(bool previous) const {
        const int y0 = footerTop();
        const int x = previous ? 0 : width() - pagerButton_.width();
        return {x, y0, pagerButton_.width(), height() - y0};
    }
    int hitTest(QPointF position) const {
        const QPoint at = position.toPoint();
        if (pages_.size() > 1) {
            if (buttonRect(true).contains(at)) {
                return kPrevious;
            }
            if (buttonRect(false).contains(at)) {
                return kNext;
            }
        }
        if (at.y() < 0 || at.y() >= rows_ * cellSize_.height() || at.x() < 0 || at.x() >= width()) {
            return -1;
        }
        const int column = std::min(at.x() / std::max(columnWidth(), 1), columns_ - 1);
        return at.y() / std::max(cellSize_.height(), 1) + column * rows_;
    }
    QList<int> navigableSlots() const {
        QList<int> entries;
        for (int s = 0; s < pages_[page_].size(); ++s) {
            if (isSelectable(s)) {
                entries.append(s);
            }
        }
        if (pages_.size() > 1 && page_ > 0) {
            entries.append(kPrevious);
        }
        if (pages_.size() > 1 && page_ + 1 < pages_.size()) {
            entries.append(kNext);
        }
        return entries;
    }
    void setCurrentSlot(int slot) {
        currentSlot_ = slot;
        update();
        if (QAction* action = actionAt(slot)) {
            action->activate(QAction::Hover);
            emit menu_->hovered(action);
        }
    }
    void setPage(int page) {
        page_ = page;
        if (currentSlot_ >= 0 && !isSelectable(currentSlot_)) {
            currentSlot_ = -1;
        } else if (currentSlot_ < -1 && !isEnabledButton(currentSlot_)) {
            currentSlot_ = -1;
            if (pages_.size() >= 2) {
                currentSlot_ = page_ > 0 ? kPrevious : (page_ + 1 < pages_.size() ? kNext : -1);
            }
        }
        placeSectionLabels();
        update();
    }
    void placeSectionLabels() {
        for (QLabel* label : std::as_const(sectionLabels_)) {
            label->hide();
        }
        for (int s = 0; s < pages_[page_].size(); ++s) {
            if (QLabel* label = sectionLabels_.value(pages_[page_][s])) {
                label->setGeometry(slotRect(s));
                label->show();
            }
        }
    }
    void activateSlot(int slot) {
        if (slot == kPrevious || slot == kNext) {
            setPage(page_ + (slot == kNext ? 1 : -1));
            if (!isEnabledButton(slot)) {
                currentSlot_ = page_ >= 1 ? kPrevious : (isEnabledButton(kNext) ? kNext : -1);
            } else {
                currentSlot_ = slot;
            }
            update();
            return;
        }
        const QPointer<QAction> action = itemAction(slot);
        if (!action) {
            return;
        }
        QList<QPointer<QMenu>> chain{QPointer<QMenu>(menu_)};
        for (QWidget* up = menu_->parentWidget(); auto* parent = qobject_cast<QMenu*>(up);
             up = up->parentWidget()) {
            chain.append(parent);
        }
        for (int i = 0; i < 32 && QApplication::activePopupWidget(); ++i) {
            QApplication::activePopupWidget()->close();
        }
        for (const QPointer<QMenu>& menu : chain) {
            if (menu && menu->isVisible()) {
                menu->hide();
            }
        }
        if (!action) {
            return;
        }
        action->activate(QAction::Trigger);
        for (const QPointer<QMenu>& menu : chain) {
            if (menu && action) {
                emit menu->triggered(action);
            }
        }
    }
    bool moveSideways(bool right, const QList<int>& entries) {
        if (currentSlot_ == kPrevious || currentSlot_ == kNext) {
            const int target = currentSlot_ == kPrevious && right ? kNext
                               : currentSlot_ == kNext && !right  ? kPrevious
                                                                  : 0;
            if (target != 0 && entries.contains(target)) {
                setCurrentSlot(target);
                return true;
            }
            return false;
        }
        if (currentSlot_ < 0) {
            return false;
        }
        const int column = currentSlot_ / rows_ + (right ? 1 : -1);
        const int row = currentSlot_ % rows_;
        if (column < 0 || column >= columns_) {
            return false;
        }
        for (int distance = 0; distance < rows_; ++distance) {
            for (const int r : {row - distance, row + distance}) {
                if (r >= 0 && r < rows_ && isSelectable(column * rows_ + r)) {
                    setCurrentSlot(column * rows_ + r);
                    return true;
                }
            }
        }
        return false;
    }
    bool moveUpDown(bool down, const QList<int>& entries) {
        if (entries.isEmpty()) {
            return false;
        }
        const int at = int(entries.indexOf(currentSlot_));
        int target = at < 0 ? (down ? 0 : int(entries.size()) - 1) : at + (down ? 1 : -1);
        if (target < 0 || target >= entries.size()) {
            if (menuHasOtherItem()) {
                return false;
            }
            target = down ? 0 : int(entries.size()) - 1;
        }
        setCurrentSlot(entries[target]);
        return true;
    }
    bool menuHasOtherItem() const {
        for (QAction* action : menu_->actions()) {
            if (action != gridAction_ && action->isVisible() && action->isEnabled() &&
                !action->isSeparator() && !qobject_cast<QWidgetAction*>(action)) {
                return true;
            }
        }
        return false;
    }
    bool typeAhead(QChar letter) {
        const int perPage = rows_ * columns_;
        const int total = int(pages_.size()) * perPage;
        const int start = currentSlot_ >= 0 ? page_ * perPage + currentSlot_ + 1 : 0;
        for (int step = 0; step < total; ++step) {
            const int index = (start + step) % total;
            const int cell = pages_[index / perPage].value(index % perPage, -1);
            if (cell < 0 || !cells_[cell].sectionTitle.isEmpty()) {
                continue;
            }
            QAction* action = cells_[cell].action;
            if (action && action->isEnabled() &&
                plainText(action).startsWith(letter, Qt::CaseInsensitive)) {
                if (index / perPage != page_) {
                    setPage(index / perPage);
                }
                setCurrentSlot(index % perPage);
                return true;
            }
        }
        return false;
    }

    QMenu* menu_;
    QWidgetAction* gridAction_;
    QList<MenuGridCell> cells_;
    QHash<int, QLabel*> sectionLabels_;
    int iconColumn_;
    bool checkable_;
    QList<Page> pages_{Page{}};
    int rows_ = 1;
    int columns_ = 1;
    QSize cellSize_;
    QSize pagerButton_;
    int separatorHeight_ = 0;
    int page_ = 0;
    int currentSlot_ = -1;
    bool pressed_ = false;
    bool mouseInside_ = false;
};

void restoreLongMenu(QMenu* menu, LongMenuState* state) {
    if (!state->gridAction) {
        return;
    }
    QAction* before = nullptr;
    if (state->firstTrailingAction && menu->actions().contains(state->firstTrailingAction)) {
        before = state->firstTrailingAction;
    }
    menu->removeAction(state->gridAction);
    delete state->gridAction.data();
    for (const QPointer<QAction>& action : std::as_const(state->movedActions)) {
        if (action) {
            menu->insertAction(before, action);
        }
    }
    state->movedActions.clear();
    state->builtFor = QRect();
}

// A grid deleted from outside (the menu cleared): the moved actions the menu owns and no widget
// shows go, as clearing the menu would have deleted them.
void dropOrphans(QMenu* menu, LongMenuState* state) {
    if (state->gridAction || state->movedActions.isEmpty()) {
        return;
    }
    for (const QPointer<QAction>& action : std::as_const(state->movedActions)) {
        if (action && action->parent() == menu && action->associatedObjects().isEmpty()) {
            delete action.data();
        }
    }
    state->movedActions.clear();
    state->builtFor = QRect();
}

MenuGrid* gridOf(QMenu* menu) {
    LongMenuState* state = findState(menu);
    return state && state->gridAction ? static_cast<MenuGrid*>(state->gridAction->defaultWidget())
                                      : nullptr;
}

LongMenuState* ensureState(QMenu* menu, bool* created = nullptr) {
    LongMenuState* state = findState(menu);
    if (created) {
        *created = !state;
    }
    if (!state) {
        state = new LongMenuState(menu);
        state->setObjectName(QStringLiteral("tandraLongMenu"));
    }
    return state;
}

}  // namespace
}  // namespace ui

QString sectionLabelText(QAction* action) {
    auto* widgetAction = qobject_cast<QWidgetAction*>(action);
    QWidget* widget = widgetAction ? widgetAction->defaultWidget() : nullptr;
    if (!widget) {
        return {};
    }
    auto* label = qobject_cast<QLabel*>(widget);
    if (!label || label->objectName() != QLatin1String("SectionLabel")) {
        label = widget->findChild<QLabel*>(QStringLiteral("SectionLabel"));
    }
    return label ? label->text() : QString();
}

int iconColumnWidth(QMenu* menu, const QList<QAction*>& actions) {
    for (QAction* action : actions) {
        if (action->isVisible() && action->isIconVisibleInMenu() && !action->icon().isNull()) {
            return menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu) + 4;
        }
    }
    return 0;
}

bool hasCheckableItems(const QList<QAction*>& actions) {
    return std::any_of(actions.begin(), actions.end(),
                       [](QAction* a) { return a->isVisible() && a->isCheckable(); });
}

MenuFrameMargins menuFrameMargins(QMenu* menu) {
    menu->ensurePolished();
    QStyleOption option;
    option.initFrom(menu);
    QStyle* style = menu->style();
    const int vertical = style->pixelMetric(QStyle::PM_MenuVMargin, &option, menu);
    const int horizontal = style->pixelMetric(QStyle::PM_MenuHMargin, &option, menu);
    const int panel = style->pixelMetric(QStyle::PM_MenuPanelWidth, &option, menu);
    const QMargins contents = menu->contentsMargins();
    return {vertical + contents.top() + panel, vertical + contents.bottom() + panel,
            horizontal + contents.left() + panel, horizontal + contents.right() + panel,
            style->pixelMetric(QStyle::PM_MenuDesktopFrameWidth, &option, menu)};
}

void menuItemOption(QStyleOptionMenuItem* option, QMenu* menu, QAction* action, int iconColumn,
                    bool checkable, bool selected) {
    option->initFrom(menu);
    option->palette = menu->palette();
    option->state = QStyle::State_None;
    if (menu->window()->isActiveWindow()) {
        option->state |= QStyle::State_Active;
    }
    if (menu->isEnabled() && action->isEnabled()) {
        option->state |= QStyle::State_Enabled;
    } else {
        option->palette.setCurrentColorGroup(QPalette::Disabled);
    }
    if (selected) {
        option->state |= QStyle::State_Selected;
    }
    option->font = action->font().resolve(menu->font());
    option->fontMetrics = QFontMetrics(option->font);
    option->menuHasCheckableItems = checkable;
    if (!action->isCheckable()) {
        option->checkType = QStyleOptionMenuItem::NotCheckable;
    } else if (action->actionGroup() && action->actionGroup()->isExclusive()) {
        option->checkType = QStyleOptionMenuItem::Exclusive;
    } else {
        option->checkType = QStyleOptionMenuItem::NonExclusive;
    }
    option->checked = action->isChecked();
    if (action->isSeparator()) {
        option->menuItemType = QStyleOptionMenuItem::Separator;
    } else if (action->menu()) {
        option->menuItemType = QStyleOptionMenuItem::SubMenu;
    } else if (menu->defaultAction() == action) {
        option->menuItemType = QStyleOptionMenuItem::DefaultItem;
    } else {
        option->menuItemType = QStyleOptionMenuItem::Normal;
    }
    if (action->isIconVisibleInMenu()) {
        option->icon = action->icon();
    }
    QString text = action->text();
    if (!text.contains(QLatin1Char('\t')) && !action->shortcut().isEmpty()) {
        text += QLatin1Char('\t') + action->shortcut().toString(QKeySequence::NativeText);
    }
    option->text = text;
    option->maxIconWidth = iconColumn;
    option->reservedShortcutWidth = 0;
    option->menuRect = menu->rect();
}

QSize menuItemSize(QMenu* menu, QAction* action, int iconColumn, bool checkable) {
    if (auto* widgetAction = qobject_cast<QWidgetAction*>(action)) {
        if (QWidget* widget = widgetAction->defaultWidget()) {
            return widget->sizeHint()
                .expandedTo(widget->minimumSize())
                .boundedTo(widget->maximumSize());
        }
    }
    QStyleOptionMenuItem option;
    menuItemOption(&option, menu, action, iconColumn, checkable, false);
    QSize content;
    if (!action->isSeparator()) {
        const QString text = option.text.section(QLatin1Char('\t'), 0, 0);
        const int width =
            option.fontMetrics
                .boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, text)
                .width();
        int height = std::max(option.fontMetrics.height(), menu->fontMetrics().height());
        if (!option.icon.isNull()) {
            height = std::max(height,
                              menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu));
        }
        content = {width, height};
    }
    return menu->style()->sizeFromContents(QStyle::CT_MenuItem, &option, content, menu);
}

bool rebuildLongMenu(QMenu* menu, const QRect& available) {
    if (!menu) {
        return false;
    }
    ui::LongMenuState* state = ui::ensureState(menu);
    ui::dropOrphans(menu, state);
    if (state->gridAction && state->builtFor == available) {
        return true;
    }
    ui::restoreLongMenu(menu, state);
    const QList<QAction*> all = menu->actions();
    const qsizetype split =
        state->firstTrailingAction ? all.indexOf(state->firstTrailingAction.data()) : -1;
    const QList<QAction*> head = split >= 0 ? all.mid(0, split) : all;
    const QList<QAction*> tail = split >= 0 ? all.mid(split) : QList<QAction*>();
    const int iconColumn = iconColumnWidth(menu, all);
    const bool checkable = hasCheckableItems(all);
    const MenuFrameMargins margins = menuFrameMargins(menu);
    const int availableHeight =
        available.height() - 2 * margins.desktopFrame - margins.top - margins.bottom;
    const int availableWidth =
        available.width() - 2 * margins.desktopFrame - margins.left - margins.right;
    int total = 0;
    int tailHeight = 0;
    for (QAction* action : all) {
        if (action->isVisible()) {
            const int h = menuItemSize(menu, action, iconColumn, checkable).height();
            total += h;
            tailHeight += tail.contains(action) ? h : 0;
        }
    }
    if (total <= availableHeight) {
        return false;
    }
    QList<ui::MenuGridCell> cells;
    for (QAction* action : head) {
        if (!action->isVisible() || action->isSeparator()) {
            continue;
        }
        if (qobject_cast<QWidgetAction*>(action)) {
            const QString title = sectionLabelText(action);
            if (title.isEmpty()) {
                return false;
            }
            cells.append(ui::MenuGridCell{action, title});
        } else {
            cells.append(ui::MenuGridCell{action, {}});
        }
    }
    while (!cells.isEmpty() && !cells.last().sectionTitle.isEmpty()) {
        cells.removeLast();
    }
    if (cells.isEmpty()) {
        return false;
    }
    auto* gridAction = new QWidgetAction(menu);
    const int cellCount = int(cells.size());
    auto* grid = new ui::MenuGrid(menu, gridAction, cells, iconColumn, checkable);
    gridAction->setDefaultWidget(grid);
    QSize natural;
    for (int i = 0; i < cellCount; ++i) {
        natural =
            natural.expandedTo(cells[i].sectionTitle.isEmpty()
                                   ? menuItemSize(menu, cells[i].action, iconColumn, checkable)
                                   : grid->naturalLabelSize(i));
    }
    const int h = std::max(natural.height(), 1);
    const int fit = availableWidth / std::max(natural.width(), 1);
    const int columnLimit = std::max(std::min(state->maxColumns, fit), 1);
    const QSize button = ui::pageButtonSize(menu);
    const int footer = std::max(button.height(), h) + ui::separatorHeight(menu);
    const int mostRows = std::max((availableHeight - tailHeight) / h, 1);
    int rows = 0;
    int columns = 0;
    for (int c = 1; c <= columnLimit && rows == 0; ++c) {
        for (int r = std::max((cellCount + c - 1) / c, 1); r <= mostRows; ++r) {
            if (ui::paginateCells(cells, r, c).size() == 1) {
                rows = r;
                columns = c;
                break;
            }
        }
    }
    if (rows == 0) {
        rows = std::max((availableHeight - footer - tailHeight) / h, 1);
        columns = columnLimit;
    }
    grid->setGridShape(rows, columns, QSize(natural.width(), h));
    for (QAction* action : head) {
        state->movedActions.append(action);
        menu->removeAction(action);
    }
    menu->insertAction(tail.isEmpty() ? nullptr : tail.first(), gridAction);
    state->gridAction = gridAction;
    state->builtFor = available;
    return true;
}

void makeMenuLong(QMenu* menu, QAction* firstTrailing, int maxColumns) {
    if (!menu) {
        return;
    }
    bool created = false;
    ui::LongMenuState* state = ui::ensureState(menu, &created);
    if (created) {
        QObject::connect(menu, &QMenu::aboutToShow, state, [menu] {
            QScreen* screen = nullptr;
            if (auto* parent = qobject_cast<QMenu*>(menu->parentWidget());
                parent && parent->isVisible() && parent->screen()) {
                screen = parent->screen();
            }
            if (!screen) {
                screen = QGuiApplication::screenAt(QCursor::pos());
            }
            if (!screen) {
                screen = menu->screen();
            }
            if (screen) {
                rebuildLongMenu(menu, screen->availableGeometry());
            }
        });
    }
    state->firstTrailingAction = firstTrailing;
    state->maxColumns = std::clamp(maxColumns, 1, 6);
}

QWidget* longMenuGrid(QMenu* menu) {
    return ui::gridOf(menu);
}

QWidgetAction* longMenuGridAction(QMenu* menu) {
    ui::LongMenuState* state = ui::findState(menu);
    return state ? state->gridAction.data() : nullptr;
}

QRect longMenuCellRect(QMenu* menu, QAction* action) {
    ui::MenuGrid* grid = ui::gridOf(menu);
    return grid ? grid->cellRectOf(action) : QRect();
}

QAction* longMenuCurrentAction(QMenu* menu) {
    ui::MenuGrid* grid = ui::gridOf(menu);
    return grid ? grid->currentAction() : nullptr;
}

LongMenuSnapshot longMenuSnapshot(QMenu* menu) {
    ui::MenuGrid* grid = ui::gridOf(menu);
    if (!grid) {
        return {};
    }
    return {grid->columns(), grid->rows(), grid->page(), grid->pageCount(), grid->pageActions()};
}

QRect longMenuPreviousButton(QMenu* menu) {
    ui::MenuGrid* grid = ui::gridOf(menu);
    return grid ? grid->previousRect() : QRect();
}

QRect longMenuNextButton(QMenu* menu) {
    ui::MenuGrid* grid = ui::gridOf(menu);
    return grid ? grid->nextRect() : QRect();
}

}  // namespace tandra
