#include "window/notices/notice_window.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "theme/theme_manager.h"
#include "window/notices/notice_center.h"

namespace tandra::notices {
namespace {

constexpr int windowWidth = 368;
constexpr int cardWidth = 320;
constexpr int edge = 24;
constexpr int gap = 8;
constexpr int slideDistance = 14;
constexpr qint64 comingMs = 180;
constexpr qint64 restingUntilMs = 3000;
constexpr qint64 goingMs = 320;

QPointer<NoticeWindow>& processWindow() {
    static QPointer<NoticeWindow> window;
    return window;
}

struct Corner {
    bool right = true;
    bool top = true;
};

Corner chosenCorner() {
    const QString corner = Center::instance()->settings().corner;
    return {corner.endsWith(QLatin1String("right")), corner.startsWith(QLatin1String("top"))};
}

QScreen* chosenScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QString name = Center::instance()->settings().screen;
    if (!name.isEmpty()) {
        for (QScreen* candidate : QGuiApplication::screens()) {
            if (candidate->name() == name) {
                screen = candidate;
            }
        }
    }
    return screen;
}

}  // namespace

NoticeWindow::NoticeWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                          Qt::NoDropShadowWindowHint) {
    setObjectName(QStringLiteral("NoticeWindow"));
    setWindowTitle(QStringLiteral("Tandra notices"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    frameTimer_ = new QTimer(this);
    frameTimer_->setInterval(16);
    connect(frameTimer_, &QTimer::timeout, this, &NoticeWindow::tick);
    elapsed_.start();
    resize(windowWidth, 264);
}

NoticeWindow::~NoticeWindow() = default;

qint64 NoticeWindow::now() const {
    return clock_ ? clock_() : elapsed_.elapsed();
}

bool NoticeWindow::animating() const {
    return frameTimer_->isActive();
}

void NoticeWindow::add(int event, const QString& title, const QString& detail) {
    cards_.prepend(Card{event, title, detail, now(), 0.0, 1.0});
    while (cards_.size() > 3) {
        cards_.removeLast();
    }
    fitHeight();
    place();
    if (!isVisible()) {
        show();
        excludeFromCapture();
    }
    raise();
    frameTimer_->start();
    update();
}

QSize NoticeWindow::cardSize(const Card& card) const {
    const int lineHeight = fontMetrics().height();
    const int lines = card.detail.isEmpty() ? 1 : 2;
    return {cardWidth, lines * (lineHeight + 2) + 18};
}

void NoticeWindow::fitHeight() {
    int sum = 0;
    for (const Card& card : cards_) {
        sum += cardSize(card).height() + gap;
    }
    resize(windowWidth, 48 + std::max(1, sum));
}

void NoticeWindow::place() {
    QScreen* screen = chosenScreen();
    if (!screen) {
        return;
    }
    if (QWindow* native = windowHandle()) {
        native->setScreen(screen);
    }
    const Corner corner = chosenCorner();
    const QRect area = screen->availableGeometry();
    const int x = corner.right ? area.right() + 1 - width() : area.left();
    const int y = corner.top ? area.top() : area.bottom() + 1 - height();
    move(x, y);
}

void NoticeWindow::excludeFromCapture() {
    if (captureExcluded_ || !windowHandle()) {
        return;
    }
    captureExcluded_ = true;
    // Only Windows lets a window ask to be left out of captures (its display affinity); the
    // desktops of other systems have no such request, and there the notice may be captured.
#ifdef Q_OS_WIN
    SetWindowDisplayAffinity(reinterpret_cast<HWND>(winId()), 0x11);
#endif
}

void NoticeWindow::tick() {
    const qint64 at = now();
    for (qsizetype i = cards_.size() - 1; i >= 0; --i) {
        Card& card = cards_[i];
        const qint64 age = at - card.born;
        if (age < comingMs) {
            const double x = double(std::max<qint64>(age, 0)) / comingMs;
            card.opacity = x;
            card.slide = 1 - (2 - x) * x;
        } else if (age < restingUntilMs) {
            card.slide = 0;
            card.opacity = 1;
        } else if (age < restingUntilMs + goingMs) {
            card.slide = 0;
            card.opacity = 1 - double(age - restingUntilMs) / goingMs;
        } else {
            cards_.removeAt(i);
        }
    }
    if (!cards_.isEmpty()) {
        update();
    } else {
        frameTimer_->stop();
        hide();
    }
}

QColor NoticeWindow::dotColor(int event) {
    const ThemeManager& theme = ThemeManager::instance();
    switch (event) {
        case LiveStarted:
            return theme.color(QStringLiteral("color.live"));
        case DestinationStopped:
        case RecordingStarted:
        case MicMuted:
            return theme.color(QStringLiteral("color.danger"));
        case RecordingSaved:
        case ReplaySaved:
            return theme.color(QStringLiteral("color.success"));
        case DroppingFrames:
        case ConnectionStruggling:
        case StreamSilent:
            return theme.color(QStringLiteral("color.warning"));
        default:
            return theme.color(QStringLiteral("color.accent"));
    }
}

void NoticeWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    const ThemeManager& theme = ThemeManager::instance();
    const double radius = std::clamp(theme.number(QStringLiteral("radius.panel")), 6, 14);
    QColor fill = theme.color(QStringLiteral("color.surface.raised"));
    fill.setAlpha(242);
    const QColor border = theme.color(QStringLiteral("color.border.strong"));
    QFont titleFont = font();
    titleFont.setWeight(QFont::Weight(600));
    const Corner corner = chosenCorner();
    const int lineHeight = fontMetrics().height();

    int y = corner.top ? edge : height() - edge;
    for (const Card& card : cards_) {
        const QSize size = cardSize(card);
        const int w = size.width();
        const int h = size.height();
        const int shift = int(card.slide * slideDistance);
        const int left = corner.right ? width() + shift - w - edge : edge - shift;
        const int top = corner.top ? y : y - h;
        const QRectF box(left + 0.5, top + 0.5, w - 1, h - 1);
        painter.setOpacity(card.opacity);

        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 18));
        const struct {
            double l, t, r, b, extra;
        } shadows[] = {{-3, -1, 3, 5, 3}, {-2, 0, 2, 4, 2}, {-1, 1, 1, 3, 1}};
        for (const auto& s : shadows) {
            painter.drawRoundedRect(box.adjusted(s.l, s.t, s.r, s.b), radius + s.extra,
                                    radius + s.extra);
        }
        painter.setBrush(fill);
        painter.setPen(QPen(border, 1, Qt::SolidLine));
        painter.drawRoundedRect(box, radius, radius);

        painter.setPen(Qt::NoPen);
        painter.setBrush(dotColor(card.event));
        painter.drawEllipse(QPointF(left + 18, top + 10 + lineHeight / 2.0), 4.5, 4.5);

        const int column = w - 46;
        painter.setFont(titleFont);
        painter.setPen(theme.color(QStringLiteral("color.text")));
        const QString title =
            QFontMetrics(titleFont).elidedText(card.title, Qt::ElideRight, column);
        painter.drawText(QRect(left + 32, top + 10, column, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
        if (!card.detail.isEmpty()) {
            painter.setFont(font());
            painter.setPen(theme.color(QStringLiteral("color.text.secondary")));
            const QString detail = fontMetrics().elidedText(card.detail, Qt::ElideMiddle, column);
            painter.drawText(QRect(left + 32, top + lineHeight + 12, column, lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, detail);
        }
        y += corner.top ? h + gap : -(h + gap);
    }
    painter.setOpacity(1);
}

QImage NoticeWindow::snapshot() {
    for (Card& card : cards_) {
        card.opacity = 1;
        card.slide = 0;
    }
    const qreal ratio = devicePixelRatioF();
    QImage image(QSize(qRound(width() * ratio), qRound(height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    render(&image, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    return image;
}

void install(QObject* owner) {
    QPointer<NoticeWindow>& window = processWindow();
    if (window) {
        return;
    }
    window = new NoticeWindow;
    NoticeWindow* made = window;
    QObject::connect(owner, &QObject::destroyed, made, &QObject::deleteLater);
    QObject::connect(Center::instance(), &Center::notice, made,
                     [made](int event, const QString& title, const QString& detail) {
                         made->add(event, title, detail);
                     });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, made, [made] {
        if (made->isVisible()) {
            made->place();
        }
    });
}

NoticeWindow* installedWindow() {
    return processWindow();
}

}  // namespace tandra::notices
