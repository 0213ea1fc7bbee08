#include "theme/theme_crossfade.h"

#include <QEasingCurve>
#include <QEvent>
#include <QPainter>

#include <utility>

namespace tandra {

ThemeCrossfadeOverlay* ThemeCrossfadeOverlay::start(QWidget* window, int ms) {
    if (window == nullptr || window->width() < 1 || window->height() < 1) {
        return nullptr;
    }
    QPixmap picture = window->grab(QRect(QPoint(0, 0), QSize(-1, -1)));
    if (picture.isNull()) {
        return nullptr;
    }
    return new ThemeCrossfadeOverlay(window, std::move(picture), ms);
}

ThemeCrossfadeOverlay::ThemeCrossfadeOverlay(QWidget* window, QPixmap picture, int ms)
    : QWidget(window), picture_(std::move(picture)) {
    setObjectName(QStringLiteral("ThemeCrossfadeOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
    setGeometry(QRect(QPoint(0, 0), window->size()));
    raise();
    show();
    window->installEventFilter(this);
    animation_.setStartValue(1.0);
    animation_.setEndValue(0.0);
    animation_.setDuration(ms);
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        opacity_ = value.toDouble();
        update();
    });
    connect(&animation_, &QVariantAnimation::finished, this, &ThemeCrossfadeOverlay::finish);
    animation_.start(QAbstractAnimation::KeepWhenStopped);
}

ThemeCrossfadeOverlay::~ThemeCrossfadeOverlay() = default;

void ThemeCrossfadeOverlay::finish() {
    if (done_) {
        return;
    }
    done_ = true;
    if (animation_.state() == QAbstractAnimation::Running) {
        animation_.stop();
    }
    deleteLater();
}

bool ThemeCrossfadeOverlay::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Destroy:
        case QEvent::Hide:
        case QEvent::Close:
            finish();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void ThemeCrossfadeOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.drawPixmap(rect(), picture_);
}

bool reduceMotion() {
    static const bool reduced = [] {
        bool read = false;
        const int value = qEnvironmentVariableIntValue("TANDRA_REDUCE_MOTION", &read);
        return read && value == 1;
    }();
    return reduced;
}

}  // namespace tandra
