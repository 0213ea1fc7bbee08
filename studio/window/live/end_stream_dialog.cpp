#include "window/live/end_stream_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "mixer/enter_guard.h"
#include "theme/platform_marks.h"

namespace tandra {
namespace {

void repolishTree(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        child->style()->unpolish(child);
        child->style()->polish(child);
    }
}

}  // namespace

QString EndStreamDialog::endButtonText(int ticked, int total) {
    if (ticked < total && total > 1) {
        return QCoreApplication::translate("QObject", "End %1 of %2").arg(ticked).arg(total);
    }
    return QCoreApplication::translate("QObject", "End stream");
}

QString EndStreamDialog::joinWithAnd(const QStringList& names) {
    if (names.size() < 2) {
        return names.value(0);
    }
    return QCoreApplication::translate("QObject", "%1 and %2")
        .arg(names.mid(0, names.size() - 1).join(QStringLiteral(", ")), names.last());
}

EndStreamDialog::EndStreamDialog(const QList<endplan::Row>& plan, const QStringList& preselected,
                                 QWidget* parent)
    : QDialog(parent), plan_(plan) {
    setObjectName(QStringLiteral("EndStreamDialog"));
    setWindowTitle(tr("End stream"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(12);
    auto* title = new QLabel(tr("End the stream where?"));
    title->setObjectName(QStringLiteral("DialogTitle"));
    title->setWordWrap(true);
    layout->addWidget(title);
    auto* intro = new QLabel(tr("You're live in %1 places. Untick the ones that should keep going.").arg(plan_.size()));
    intro->setObjectName(QStringLiteral("Muted"));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    const bool anyVertical = std::any_of(plan_.cbegin(), plan_.cend(), [](const auto& row) { return row.vertical; });
    const bool anyHorizontal = std::any_of(plan_.cbegin(), plan_.cend(), [](const auto& row) { return !row.vertical; });
    const bool canvasTags = anyVertical && anyHorizontal;
    const qreal ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;

    list_ = new QWidget;
    list_->setObjectName(QStringLiteral("EndStreamList"));
    auto* rows = new QVBoxLayout(list_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    for (int i = 0; i < plan_.size(); ++i) {
        const endplan::Row& one = plan_[i];
        auto* row = new QFrame;
        row->setObjectName(QStringLiteral("GoLiveDest"));
        row->setFrameShape(QFrame::StyledPanel);
        row->setCursor(Qt::PointingHandCursor);
        row->setProperty("rowIndex", i);
        row->installEventFilter(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(14, 10, 14, 10);
        line->setSpacing(12);
        auto* tick = new QCheckBox;
        tick->setObjectName(QStringLiteral("EndStreamTick"));
        tick->setProperty("selection", one.key);
        tick->setChecked(preselected.isEmpty() || preselected.contains(one.key));
        tick->setAccessibleName(tr("End %1").arg(one.label));
        line->addWidget(tick);
        auto* logo = new QLabel;
        logo->setObjectName(QStringLiteral("GoLiveLogo"));
        logo->setFixedSize(34, 34);
        logo->setAlignment(Qt::AlignCenter);
        const QString picture = platformMarkPath(one.raidPlatform);
        if (!one.raidPlatform.isEmpty() && QFile::exists(picture)) {
            QPixmap pixmap = QPixmap(picture).scaled(QSize(22, 22) * ratio, Qt::KeepAspectRatio,
                                                     Qt::SmoothTransformation);
            pixmap.setDevicePixelRatio(ratio);
            logo->setPixmap(pixmap);
        }
        line->addWidget(logo);
        auto* texts = new QVBoxLayout;
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(2);
        auto* name = new QLabel(one.label);
        name->setObjectName(QStringLiteral("GoLiveDestName"));
        name->setTextFormat(Qt::PlainText);
        texts->addWidget(name);
        if (!one.detail.isEmpty()) {
            auto* detail = new QLabel(one.detail);
            detail->setObjectName(QStringLiteral("GoLiveDestSub"));
            detail->setTextFormat(Qt::PlainText);
            detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            detail->setToolTip(one.detail);
            texts->addWidget(detail);
        }
        line->addLayout(texts, 1);
        if (canvasTags) {
            auto* tag = new QLabel(one.vertical ? tr("Vertical") : tr("Horizontal"));
            tag->setObjectName(QStringLiteral("GoLiveDestSub"));
            tag->setProperty("canvasTag", true);
            line->addWidget(tag);
        }
        connect(tick, &QCheckBox::toggled, this, &EndStreamDialog::refresh);
        rows->addWidget(row);
        ticks_.append(tick);
        rows_.append(row);
    }
    rows->addStretch(1);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("EndStreamScroll"));
    scroll_->setWidget(list_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroll_, 1);
    hint_ = new QLabel;
    hint_->setObjectName(QStringLiteral("Muted"));
    hint_->setWordWrap(true);
    layout->addWidget(hint_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    auto* keep = new QPushButton(tr("Keep streaming"));
    keep->setObjectName(QStringLiteral("EndStreamKeep"));
    buttons->addWidget(keep);
    end_ = new QPushButton(endButtonText(0, 0));
    end_->setObjectName(QStringLiteral("EndStreamEnd"));
    end_->setProperty("variant", QStringLiteral("primary"));
    buttons->addWidget(end_);
    layout->addLayout(buttons);
    connect(keep, &QPushButton::clicked, this, &QDialog::reject);
    connect(end_, &QPushButton::clicked, this, &EndStreamDialog::confirm);
    installEnterGuard(this, end_);
    refresh();
    setMinimumWidth(460);
}

void EndStreamDialog::confirm() {
    if (tickedKeys().isEmpty()) {
        return;
    }
    confirmed_ = true;
    accept();
}

QStringList EndStreamDialog::tickedKeys() const {
    QStringList keys;
    for (int i = 0; i < ticks_.size(); ++i) {
        if (ticks_[i]->isChecked()) {
            keys.append(plan_[i].key);
        }
    }
    return keys;
}

void EndStreamDialog::setTicked(const QString& key, bool ticked) {
    for (int i = 0; i < ticks_.size(); ++i) {
        if (plan_[i].key == key) {
            ticks_[i]->setChecked(ticked);
        }
    }
}

void EndStreamDialog::refresh() {
    const int ticked = static_cast<int>(tickedKeys().size());
    const int total = static_cast<int>(plan_.size());
    end_->setText(endButtonText(ticked, total));
    end_->setEnabled(ticked >= 1);
    QStringList kept;
    for (int i = 0; i < rows_.size(); ++i) {
        const bool off = !ticks_[i]->isChecked();
        if (off) {
            kept.append(plan_[i].label);
        }
        if (rows_[i]->property("off").toBool() != off) {
            rows_[i]->setProperty("off", off);
            repolishTree(rows_[i]);
        }
    }
    if (ticked == 0) {
        hint_->setText(tr("Tick at least one to end, or keep streaming."));
    } else if (ticked == total) {
        hint_->setText(tr("Your viewers everywhere will see the stream end."));
    } else {
        hint_->setText((kept.size() == 1 ? tr("%1 keeps going.") : tr("%1 keep going.")).arg(joinWithAnd(kept)));
    }
}

bool EndStreamDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && watched->property("rowIndex").isValid()) {
        const int index = watched->property("rowIndex").toInt();
        if (index >= 0 && index < ticks_.size()) {
            ticks_[index]->toggle();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void EndStreamDialog::showEvent(QShowEvent* event) {
    QScreen* screen = parentWidget() && parentWidget()->window()->screen() ? parentWidget()->window()->screen()
                                                                            : this->screen();
    fitToScreen(screen);
    QDialog::showEvent(event);
    end_->setFocus();
}

void EndStreamDialog::fitToScreen(QScreen* screen) {
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        return;
    }
    const QRect avail = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const int fw = isVisible() && frame.width() > width() ? frame.width() - width() : 16;
    const int fh = isVisible() && frame.height() > height() ? frame.height() - height() : 40;
    const int maxW = std::max(320, avail.width() - 16 - fw);
    const int maxH = std::max(240, static_cast<int>(std::floor(0.92 * avail.height())) - fh);
    setMinimumWidth(std::min(maxW, 460));
    setMaximumSize(maxW, maxH);
    const int chrome = layout()->sizeHint().height() - scroll_->sizeHint().height();
    const int want = list_->sizeHint().height() + 2 + chrome;
    const int contentW = list_->sizeHint().width() + scroll_->verticalScrollBar()->sizeHint().width() + 48;
    const int w = std::max(minimumWidth(), std::min(maxW, std::max({520, sizeHint().width(), contentW})));
    const int h = std::max(std::min(chrome + 60, maxH), std::min(want, maxH));
    resize(w, h);
    QRect placed(QPoint(), QSize(w, h));
    QWidget* parentWindow = parentWidget() ? parentWidget()->window() : nullptr;
    placed.moveCenter(parentWindow && parentWindow->isVisible() && parentWindow->screen() == screen
                          ? parentWindow->frameGeometry().center()
                          : avail.center());
    const int half = fw / 2;
    placed.moveLeft(std::max(avail.left() + half, std::min(placed.left(), avail.right() + 1 - half - w)));
    placed.moveTop(std::max(avail.top() + fh - half, std::min(placed.top(), avail.bottom() + 1 - half - h)));
    move(placed.topLeft() - QPoint(half, fh - half));
}

}  // namespace tandra
