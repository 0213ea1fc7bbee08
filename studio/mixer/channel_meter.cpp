#include "mixer/channel_meter.h"

#include <QAbstractSlider>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

#include "mixer/gain_law.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

constexpr int kLane = 5;
constexpr int kLaneGap = 7;

QColor themed(const char* token, double alpha = 1.0) {
    QColor colour = ThemeManager::instance().color(QString::fromLatin1(token));
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

double fraction(double db) { return std::clamp((db + 60.0) / 60.0, 0.0, 1.0); }

QString scaleLabel(int db) {
    return db == 0 ? QStringLiteral("0") : QString(QChar(0x2212)) + QString::number(-db);
}

}  // namespace

ChannelMeter::ChannelMeter(int orientation, QWidget* parent, Clock clock)
    : QWidget(parent), orientation_(orientation == 2 ? 2 : 1), clock_(std::move(clock)) {
    elapsed_.start();
    setToolTip(tr("Peak level. Click to clear the clip light."));
    if (orientation_ == 2) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

qint64 ChannelMeter::now() const { return clock_ ? clock_() : elapsed_.elapsed(); }

bool ChannelMeter::active() const { return fader_ && fader_->isEnabled(); }

bool ChannelMeter::clipLit() const { return ballistics_.clipLit(now()); }

void ChannelMeter::setLevels(const std::array<float, 2>& rms, const std::array<float, 2>& peak) {
    const qint64 at = now();
    ballistics_.feed(rms, peak, at);
    const std::array<int, 7> state = ballistics_.visibleState(at);
    if (state != shown_) {
        shown_ = state;
        ++repaints_;
        update();
    }
}

void ChannelMeter::attachFader(QAbstractSlider* fader) {
    if (orientation_ == 2 || fader == nullptr) {
        return;
    }
    fader_ = fader;
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(fader->accessibleName());
    connect(fader, &QAbstractSlider::valueChanged, this, [this] { update(); });
    updateGeometry();
}

QRect ChannelMeter::barRect() const {
    const QFontMetrics fm(font());
    if (orientation_ == 2) {
        return QRect(0, 7, 12, height() - fm.height() / 2 - 7);
    }
    const int x = fader_ ? 8 : 0;
    const int y = fader_ ? 4 : 0;
    return QRect(x, y, width() - 7 - 2 * x, 12);
}

int ChannelMeter::positionAt(int x) const {
    const QRect bar = barRect();
    const double f = static_cast<double>(x - bar.left()) / std::max(bar.width(), 1);
    if (f <= 0.0) {
        return 0;
    }
    return positionFromGain(QJsonValue(std::min(f, 1.0) * 60.0 - 60.0));
}

QSize ChannelMeter::sizeHint() const {
    const QFontMetrics fm(font());
    if (orientation_ == 2) {
        return QSize(fm.horizontalAdvance(scaleLabel(-60)) + 22, 180);
    }
    return QSize(220, fm.height() + (fader_ ? 24 : 16));
}

QSize ChannelMeter::minimumSizeHint() const {
    const QSize hint = sizeHint();
    return orientation_ == 2 ? QSize(hint.width(), 90) : QSize(120, hint.height());
}

void ChannelMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect bar = barRect();
    const bool vertical = orientation_ == 2;
    const int length = vertical ? bar.height() : bar.width();
    const auto along = [&](double db) { return static_cast<int>(fraction(db) * length); };
    // A span of a lane from `from` to `to` dB, `offset` pixels across the bar.
    const auto span = [&](int offset, double from, double to, const QColor& colour) {
        const int a = along(from);
        const int b = along(to);
        if (b <= a) {
            return;
        }
        if (vertical) {
            painter.fillRect(bar.left() + offset, bar.bottom() - b + 1, kLane, b - a, colour);
        } else {
            painter.fillRect(bar.left() + a, bar.top() + offset, b - a, kLane, colour);
        }
    };
    const struct {
        double from, to;
        const char* token;
    } zones[] = {{-60, -20, "color.success"}, {-20, -9, "color.warning"}, {-9, 0, "color.danger"}};
    for (int side = 0; side < 2; ++side) {
        const int offset = side * kLaneGap;
        const double level = isEnabled() ? ballistics_.bar(side) : MeterBallistics::kFloorDb;
        for (const auto& zone : zones) {
            span(offset, zone.from, zone.to, themed(zone.token, 0.18));
            span(offset, zone.from, std::min(level, zone.to), themed(zone.token));
        }
        const auto mark = [&](double db, int thickness, const QColor& colour) {
            const int at = along(db);
            if (vertical) {
                painter.fillRect(bar.left() + offset, bar.bottom() - at - thickness / 2, kLane,
                                 thickness, colour);
            } else {
                painter.fillRect(bar.left() + at - thickness / 2, bar.top() + offset, thickness,
                                 kLane, colour);
            }
        };
        if (isEnabled() && ballistics_.rms(side) > -60.0f) {
            mark(ballistics_.rms(side), 1, themed("color.window", 0.55));
        }
        if (isEnabled() && ballistics_.held(side) > -60.0f) {
            mark(ballistics_.held(side), 2,
                 ballistics_.held(side) >= -9.0f ? themed("color.danger") : themed("color.text"));
        }
    }
    const QColor lamp = clipLit() ? themed("color.danger") : themed("color.surface.sunken");
    if (vertical) {
        painter.fillRect(bar.left(), 0, bar.width(), 5, lamp);
    } else {
        painter.fillRect(bar.right() + 2, bar.top(), 5, bar.height(), lamp);
    }
    const QFontMetrics fm(font());
    painter.setPen(themed("color.text.tertiary"));
    int lastLabel = -100000;
    const int labelRoom = vertical ? fm.height() : fm.horizontalAdvance(scaleLabel(-60)) + 6;
    for (const int db : {0, -6, -12, -20, -30, -40, -50, -60}) {
        const int at = along(db);
        if (vertical) {
            painter.fillRect(bar.right() + 2, bar.bottom() - at, 3, 1, themed("color.border.strong"));
        } else {
            painter.fillRect(bar.left() + at, bar.bottom() + 2, 1, 3, themed("color.border.strong"));
        }
        if (std::abs(at - lastLabel) < labelRoom) {
            continue;
        }
        lastLabel = at;
        const QString text = scaleLabel(db);
        if (vertical) {
            painter.drawText(QRect(bar.right() + 6, bar.bottom() - at - fm.height() / 2,
                                   labelRoom + 6, fm.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, text);
        } else {
            const int w = fm.horizontalAdvance(text) + 1;
            const int x = std::clamp(bar.left() + at - w / 2, 0, std::max(0, width() - w));
            painter.drawText(QRect(x, bar.bottom() + 5, w, fm.height()), Qt::AlignLeft | Qt::AlignTop,
                             text);
        }
    }
    if (fader_) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QJsonValue gain = gainFromPosition(fader_->value());
        const int x = bar.left() + (gain.isDouble() ? along(gain.toDouble()) : 0);
        painter.fillRect(QRect(x, bar.top(), bar.right() - x + 1, bar.height()),
                         themed("color.window", 0.45));
        painter.setPen(Qt::NoPen);
        painter.setBrush(themed("color.accent.strong"));
        painter.drawRoundedRect(QRectF(x - 1, bar.top() - 2, 2, bar.height() + 4), 1, 1);
        painter.setBrush(themed("color.text"));
        painter.setPen(QPen(themed("color.accent.strong"), 2, Qt::SolidLine, Qt::SquareCap,
                            Qt::BevelJoin));
        painter.drawEllipse(QPointF(x, bar.center().y()), 7, 7);
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(themed("color.accent.strong"), 1, Qt::DotLine));
            painter.drawEllipse(QPointF(x, bar.center().y()), 10, 10);
        }
    }
}

void ChannelMeter::mousePressEvent(QMouseEvent* event) {
    const int x = static_cast<int>(event->position().x());
    if (event->button() == Qt::LeftButton && active() && x <= barRect().right() + 1) {
        dragging_ = true;
        fader_->setSliderDown(true);
        fader_->setValue(positionAt(x));
        event->accept();
        return;
    }
    ballistics_.clearClip();
    shown_ = ballistics_.visibleState(now());
    update();
    QWidget::mousePressEvent(event);
}

void ChannelMeter::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && fader_) {
        fader_->setValue(positionAt(static_cast<int>(event->position().x())));
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void ChannelMeter::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_) {
        dragging_ = false;
        if (fader_) {
            fader_->setSliderDown(false);
        }
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ChannelMeter::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && active()) {
        fader_->setValue(kFaderTop);
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void ChannelMeter::wheelEvent(QWheelEvent* event) {
    if (!active()) {
        QWidget::wheelEvent(event);
        return;
    }
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) {
        fader_->setValue(fader_->value() + steps * fader_->singleStep());
    }
    event->accept();
}

void ChannelMeter::keyPressEvent(QKeyEvent* event) {
    if (!active()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int step = (event->modifiers() & Qt::ShiftModifier) ? fader_->pageStep()
                                                              : fader_->singleStep();
    switch (event->key()) {
        case Qt::Key_Home:
            fader_->setValue(0);
            break;
        case Qt::Key_End:
            fader_->setValue(kFaderTop);
            break;
        case Qt::Key_Left:
        case Qt::Key_Down:
            fader_->setValue(fader_->value() - step);
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
            fader_->setValue(fader_->value() + step);
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

}  // namespace tandra
