#include "theme/fold_header.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolButton>

namespace tandra::fold {
namespace {

std::function<QIcon(const QString&)>& iconProvider() {
    static std::function<QIcon(const QString&)> provider;
    return provider;
}

// The first label named "SectionLabel" in the layout, depth first through nested layouts.
QLabel* findSectionLabel(QLayout* layout, bool* direct, int* index) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (auto* label = qobject_cast<QLabel*>(item->widget());
            label && label->objectName() == QLatin1String("SectionLabel")) {
            if (direct) {
                *direct = true;
                *index = i;
            }
            return label;
        }
        if (item->layout()) {
            if (QLabel* inner = findSectionLabel(item->layout(), nullptr, nullptr)) {
                if (direct) {
                    *direct = false;
                }
                return inner;
            }
        }
    }
    return nullptr;
}

}  // namespace

Header::Header(const QString& key, QWidget* parent) : QWidget(parent), key_(key) {
    setObjectName(QStringLiteral("InspectorFoldHeader"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(4);
    chevron_ = new QToolButton(this);
    chevron_->setObjectName(QStringLiteral("InspectorFoldChevron"));
    chevron_->setIconSize(QSize(14, 14));
    chevron_->setFixedSize(20, 20);
    chevron_->setAutoRaise(true);
    chevron_->setFocusPolicy(Qt::NoFocus);
    connect(chevron_, &QToolButton::clicked, this, &Header::toggleRequested);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("Caption"));
    caption_->setTextFormat(Qt::PlainText);
    caption_->hide();
    row_->addWidget(chevron_, 0, Qt::AlignVCenter);
    refresh();
}

Header::~Header() = default;

void Header::setIconProvider(std::function<QIcon(const QString&)> provider) {
    iconProvider() = std::move(provider);
}

void Header::setFolded(bool folded) {
    if (folded != folded_) {
        folded_ = folded;
        refresh();
    }
}

QString Header::caption() const {
    return caption_->text();
}

void Header::setCaption(const QString& text) {
    if (text != caption_->text()) {
        caption_->setText(text);
        refresh();
    }
}

void Header::adoptLabel(QWidget* label) {
    sectionLabel_ = qobject_cast<QLabel*>(label);
    label->setVisible(true);
    row_->addWidget(label, 0, Qt::AlignVCenter);
    row_->addWidget(caption_, 0, Qt::AlignVCenter);
    row_->addStretch(1);
    refresh();
}

void Header::adoptRow(QHBoxLayout* row) {
    bool direct = false;
    int index = 0;
    sectionLabel_ = findSectionLabel(row, &direct, &index);
    row_->addLayout(row, 1);
    row->insertWidget(sectionLabel_ && direct ? index + 1 : 0, caption_, 0, Qt::AlignVCenter);
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (button == chevron_) {
            continue;
        }
        connect(button, &QAbstractButton::pressed, this, [this] {
            if (folded_) {
                emit toggleRequested();
            }
        });
    }
    refresh();
}

void Header::refresh() {
    const QString iconName =
        folded_ ? QStringLiteral("chevron-right") : QStringLiteral("chevron-down");
    QIcon icon = iconProvider() ? iconProvider()(iconName) : QIcon();
    if (icon.isNull()) {
        icon = style()->standardIcon(folded_ ? QStyle::SP_ArrowRight : QStyle::SP_ArrowDown);
    }
    chevron_->setIcon(icon);
    const QString tip = folded_ ? tr("Unfold") : tr("Fold");
    setToolTip(tip);
    chevron_->setToolTip(tip);
    caption_->setVisible(folded_ && !caption_->text().isEmpty());
    const QString name = sectionLabel_ ? sectionLabel_->text() : key_;
    setAccessibleName(name);
    chevron_->setAccessibleName(tip + QLatin1Char(' ') + name);
    if (!folded_) {
        setAccessibleDescription(tr("Unfolded"));
    } else if (caption_->text().isEmpty()) {
        setAccessibleDescription(tr("Folded"));
    } else {
        setAccessibleDescription(tr("Folded, %1").arg(caption_->text()));
    }
}

void Header::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void Header::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit toggleRequested();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void Header::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit toggleRequested();
            return;
        case Qt::Key_Left:
            if (!folded_) {
                emit toggleRequested();
            }
            return;
        case Qt::Key_Right:
            if (folded_) {
                emit toggleRequested();
            }
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void Header::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    keyboardFocus_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                     reason == Qt::ShortcutFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void Header::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    update();
    QWidget::focusOutEvent(event);
}

void Header::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (hasFocus() && keyboardFocus_) {
        QStylePainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(0, 0, -1, -1);
        option.backgroundColor = palette().color(QPalette::Window);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}

void Header::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    connect(menu.addAction(folded_ ? tr("Unfold") : tr("Fold")), &QAction::triggered, this,
            &Header::toggleRequested);
    menu.addSeparator();
    connect(menu.addAction(tr("Fold all")), &QAction::triggered, this,
            [this] { emit foldAllRequested(true); });
    connect(menu.addAction(tr("Unfold all")), &QAction::triggered, this,
            [this] { emit foldAllRequested(false); });
    menu.exec(event->globalPos());
}

}  // namespace tandra::fold
