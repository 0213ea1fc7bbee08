#include "window/toast.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

#include "theme/theme_manager.h"

namespace tandra {

Toast::Toast(QWidget* parent) : QLabel(parent), hideTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("Toast"));
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMaximumWidth(520);
    hideTimer_->setSingleShot(true);
    connect(hideTimer_, &QTimer::timeout, this, &QWidget::hide);
    parent->installEventFilter(this);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QLabel::linkActivated, this, [this](const QString&) { runAction(); });
    hide();
}

Toast::~Toast() {
    action_ = {};
}

void Toast::showMessage(const QString& text, int msec, const QString& actionText,
                        std::function<void()> action) {
    const ThemeManager& theme = ThemeManager::instance();
    const QColor back = theme.color("color.tooltip");
    const QColor ink = theme.color("color.tooltip.text");
    const int h = QFontMetrics(font()).height();
    const int cap = h + 20 > 0 ? (h + 20) / 2 : 0;
    const int radius = std::max(0, std::min(theme.number("radius.panel"), cap));
    setStyleSheet(QStringLiteral("QLabel#Toast { background: rgba(%1,%2,%3,%4); color: "
                                 "rgba(%5,%6,%7,%8); border-radius: %9px; padding: 10px 16px; }")
                      .arg(back.red())
                      .arg(back.green())
                      .arg(back.blue())
                      .arg(back.alpha())
                      .arg(ink.red())
                      .arg(ink.green())
                      .arg(ink.blue())
                      .arg(ink.alpha())
                      .arg(radius));
    action_ = std::move(action);
    if (!action_ || actionText.isEmpty()) {
        setMinimumWidth(0);
        action_ = {};
        setTextFormat(Qt::PlainText);
        setText(text);
        setTextInteractionFlags(Qt::NoTextInteraction);
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
    } else {
        const QColor accent = theme.color("color.accent");
        setTextFormat(Qt::RichText);
        setText(QStringLiteral("%1&nbsp;&nbsp;<a href=\"action\" style=\"color: %2; "
                               "text-decoration: none; font-weight: 600;\">%3</a>")
                    .arg(text.toHtmlEscaped(), accent.name(), actionText.toHtmlEscaped()));
        setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        setCursor(Qt::ArrowCursor);
        const QFontMetrics metrics(font());
        setMinimumWidth(std::min(maximumWidth(), metrics.horizontalAdvance(actionText) +
                                                     metrics.horizontalAdvance(text) +
                                                     metrics.horizontalAdvance(QStringLiteral("  ")) +
                                                     40));
    }
    fitText(text, action_ ? actionText : QString());
    place();
    raise();
    show();
    hideTimer_->start(msec);
    emit messageShown(text);
}

void Toast::fitText(const QString& text, const QString& actionText) {
    // As wide as the message on one line, up to the widest a toast is (and the window leaves
    // room for): a wrapped label left to itself picks a narrow column of four or five lines.
    ensurePolished();
    const QFontMetrics metrics(font());
    int line = metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft, text).width();
    if (!actionText.isEmpty()) {
        line += metrics.horizontalAdvance(QStringLiteral("  ")) + metrics.horizontalAdvance(actionText);
    }
    const QMargins margins = contentsMargins();
    int wanted = line + margins.left() + margins.right() + 2 * margin() + 2;
    if (QWidget* host = parentWidget(); host != nullptr && host->width() > 0) {
        wanted = std::min(wanted, std::max(host->width() - 48, minimumWidth()));
    }
    const int width = std::clamp(wanted, minimumWidth(), maximumWidth());
    resize(width, heightForWidth(width));
}

void Toast::place() {
    QWidget* host = parentWidget();
    move((host->width() - width()) / 2, host->height() - height() - 28);
}

bool Toast::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        place();
    }
    return false;
}

void Toast::runAction() {
    std::function<void()> action = std::move(action_);
    action_ = {};
    hide();
    if (action) {
        action();
    }
}

}  // namespace tandra
