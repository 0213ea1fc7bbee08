#include "shell/startup_splash.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "theme/theme_manager.h"

namespace tandra {
namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 232;
QPointer<StartupSplash> currentSplash;

}  // namespace

StartupSplash::StartupSplash(bool still) : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("StartupSplash"));
    setWindowTitle(QStringLiteral("Tandra Studio"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kWidth, kHeight);
    splash::registerFont();
    double scale = 2;
    if (!still) {
        scale = screen() != nullptr ? screen()->devicePixelRatio() : 1;
    }
    icon_ = QPixmap(QStringLiteral(":/branding/app-icon-256.png"));
    wordmark_ = QPixmap(scale > 2 ? QStringLiteral(":/branding/wordmark-dark@3x.png")
                                  : QStringLiteral(":/branding/wordmark-dark@2x.png"));
    if (still) {
        return;
    }
    clock_.start();
    repaint_ = new QTimer(this);
    repaint_->setInterval(16);
    connect(repaint_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    repaint_->start();
    qApp->installEventFilter(this);
}

StartupSplash::~StartupSplash() {
    if (!finished_ && repaint_ != nullptr) {
        qApp->removeEventFilter(this);
    }
}

void StartupSplash::setStatus(const QString& text) {
    if (text == status_) {
        return;
    }
    status_ = text;
    update();
}

bool StartupSplash::finish() {
    if (finished_) {
        return false;
    }
    finished_ = true;
    qApp->removeEventFilter(this);
    if (repaint_ != nullptr) {
        repaint_->stop();
    }
    qInfo().noquote() << "startup-splash: closed";
    close();
    return true;
}

bool StartupSplash::eventFilter(QObject* watched, QEvent* event) {
    if (finished_ || watched == this || !watched->isWidgetType()) {
        return false;
    }
    if (event->type() != QEvent::Show && event->type() != QEvent::Paint) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || widget->testAttribute(Qt::WA_DontShowOnScreen)) {
        return false;
    }
    const Qt::WindowType type = widget->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) {
        return false;
    }
    if (widget == mainWindow_.data() || widget->inherits("QMainWindow")) {
        QTimer::singleShot(event->type() == QEvent::Paint ? 60 : 3000, this,
                           [this] { finish(); });
        return false;
    }
    if (event->type() == QEvent::Show) {
        finish();
    }
    return false;
}

void StartupSplash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int w = width();
    const int h = height();
    const ThemeManager& theme = ThemeManager::instance();
    p.fillRect(rect(), theme.color(QStringLiteral("color.surface")));
    p.setPen(QPen(theme.color(QStringLiteral("color.border.strong")), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    if (!icon_.isNull()) {
        p.drawPixmap(QRect(w / 2 - 32, 30, 64, 64), icon_);
    }
    if (!wordmark_.isNull()) {
        const int ph = wordmark_.height() < 2 ? 1 : wordmark_.height();
        const int ww = wordmark_.width() * 24 / ph;
        p.drawPixmap(QRect((w - ww) / 2, 108, ww, 24), wordmark_);
    }
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(theme.color(QStringLiteral("color.text.secondary")));
    const QRect statusRect(24, 150, w - 48, 20);
    p.drawText(statusRect, Qt::AlignCenter,
               p.fontMetrics().elidedText(status_, Qt::ElideRight, statusRect.width()));
    const QRectF track(56, 182, w - 112, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.color(QStringLiteral("color.border")));
    p.drawRoundedRect(track, 1.5, 1.5);
    const double phase = clock_.isValid() ? (clock_.elapsed() % 1600) / 1600.0 : 0.42;
    const double indicatorWidth = 0.3 * track.width();
    const double left =
        track.left() + (0.5 - 0.5 * std::cos(2 * M_PI * phase)) * (track.width() - indicatorWidth);
    p.setBrush(theme.color(QStringLiteral("color.accent")));
    p.drawRoundedRect(QRectF(left, track.top(), indicatorWidth, track.height()), 1.5, 1.5);
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty()) {
        font.setPixelSize(11);
        p.setFont(font);
        p.setPen(theme.color(QStringLiteral("color.text.tertiary")));
        p.drawText(QRect(24, h - 34, w - 48, 16), Qt::AlignCenter,
                   QStringLiteral("Version %1").arg(version));
    }
}

namespace splash {

bool allowed(bool snapshotMode, bool ordinaryLaunch) {
    if (snapshotMode || !ordinaryLaunch) {
        return false;
    }
    bool ok = false;
    if (qEnvironmentVariable("TANDRA_NO_SPLASH").toInt(&ok) == 1 && ok) {
        return false;
    }
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && !platform.startsWith(QLatin1String("minimal"));
}

void showStatus(const QString& text) {
    QString prefix = QStringLiteral("startup-splash:");
    if (currentSplash) {
        currentSplash->setStatus(text);
    } else {
        currentSplash = new StartupSplash(false);
        currentSplash->setStatus(text);
        centreOnCursorScreen(currentSplash);
        currentSplash->show();
        prefix = QStringLiteral("startup-splash: shown:");
    }
    qInfo().noquote() << prefix << text;
    currentSplash->repaint();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void updateIfOpen(const QString& text) {
    if (currentSplash && !currentSplash->isFinished()) {
        showStatus(text);
    }
}

bool isShowing() {
    return currentSplash && !currentSplash->isFinished() && currentSplash->isVisible();
}

QString shownStatus() {
    return isShowing() ? currentSplash->status() : QString();
}

void waitShowingSplash(int ms) {
    if (!isShowing()) {
        showStatus(QObject::tr("Waiting for the previous Tandra Studio to close…"));
    }
    if (isShowing()) {
        QEventLoop loop;
        QTimer::singleShot(std::max(ms, 0), &loop, &QEventLoop::quit);
        loop.exec();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 0)));
}

void watchMainWindow(QWidget* window) {
    if (currentSplash && !currentSplash->isFinished()) {
        currentSplash->watch(window);
    }
}

int registerFont() {
    static const int id = [] {
        const int added = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/InterVariable.ttf"));
        if (added >= 0 && !QFontDatabase::families().contains(QStringLiteral("Inter"))) {
            for (const QString& family : QFontDatabase::applicationFontFamilies(added)) {
                if (family != QLatin1String("Inter")) {
                    QFont::insertSubstitution(QStringLiteral("Inter"), family);
                }
            }
        }
        return added;
    }();
    return id;
}

QPixmap renderToPixmap(const QString& status, double scale) {
    StartupSplash still(true);
    still.setStatus(status);
    QPixmap picture(static_cast<int>(std::lround(kWidth * scale)),
                    static_cast<int>(std::lround(kHeight * scale)));
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    still.render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return picture;
}

void centreOnCursorScreen(QWidget* window) {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace splash

void StartupSplash::watch(QWidget* window) {
    mainWindow_ = window;
    if (window != nullptr && window->isVisible()) {
        QTimer::singleShot(120, this, [this] { finish(); });
    }
}

}  // namespace tandra
