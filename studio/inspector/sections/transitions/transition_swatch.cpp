#include "inspector/sections/transitions/transition_swatch.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

#include "inspector/sections/transitions/layer_transition.h"
#include "inspector/sections/transitions/transition_motion.h"
#include "preview/transitions/transition_pack_picker.h"
#include "theme/theme_manager.h"

namespace tandra {

namespace {

constexpr int kPackFrames = 24;
constexpr qint64 kHoldMs = 700;

QColor themed(const char* token) {
    return ThemeManager::instance().color(QString::fromLatin1(token));
}

bool isPack(const QJsonObject& record) {
    return record.value("effect").toString() == QLatin1String("pack");
}

}  // namespace

TransitionSwatch::TransitionSwatch(QWidget* parent) : QWidget(parent) {
    setFixedHeight(96);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    timer_.setInterval(16);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

TransitionSwatch::~TransitionSwatch() = default;

int TransitionSwatch::totalLength() const {
    return transitionDelay(showTransition_) + transitionDuration(showTransition_) +
           transitionDelay(hideTransition_) + transitionDuration(hideTransition_) +
           2 * static_cast<int>(kHoldMs);
}

void TransitionSwatch::setLabel(const QString& label) {
    label_ = label;
    update();
}

void TransitionSwatch::play(const QJsonObject& show, const QJsonObject& hide,
                            const QString& label) {
    showTransition_ = show;
    hideTransition_ = hide;
    label_ = label;
    const double dpr = devicePixelRatioF();
    const std::array<const QJsonObject*, 2> records{&showTransition_, &hideTransition_};
    for (int phase = 0; phase < 2; ++phase) {
        const QJsonObject& record = *records.at(phase);
        QList<QImage>& frames = frames_.at(phase);
        frames.clear();
        if (isPack(record)) {
            QImage card = sampleCard(sampleRect().size())
                              .convertToFormat(QImage::Format_RGBA8888);
            card.setDevicePixelRatio(1);
            const bool reverse = record.value("reverse").toBool(false);
            const bool cardLeaves = phase == 0 ? reverse : !reverse;
            frames = renderPackLayerFrames(record.value("pack").toObject().value("id").toString(),
                                           card, cardLeaves, kPackFrames);
            for (QImage& frame : frames) {
                frame.setDevicePixelRatio(dpr);
            }
        }
        const QJsonObject params = record.value("params").toObject();
        double spin = params.value("spin").toDouble(14);
        if (params.value("random_spin").toBool()) {
            const double u =
                static_cast<double>(QRandomGenerator::global()->generate64() >> 11) * 0x1p-53;
            spin = (2 * u - 1) * spin;
        }
        spins_.at(phase) = spin;
        if (params.value("random_side").toBool()) {
            static const std::array<QString, 4> sides{"left", "right", "top", "bottom"};
            sides_.at(phase) = sides.at(QRandomGenerator::global()->generate() >> 30);
        } else {
            sides_.at(phase) = record.value("edge").toString(QStringLiteral("left"));
        }
    }
    clock_.start();
    timer_.start();
    update();
}

void TransitionSwatch::tick() {
    if (clock_.elapsed() > totalLength()) {
        timer_.stop();
    }
    update();
}

TransitionSwatch::Moment TransitionSwatch::momentAt(const QJsonObject& show,
                                                    const QJsonObject& hide, qint64 t,
                                                    bool running) {
    const qint64 b = transitionDelay(show);
    const qint64 h = transitionDuration(show);
    const qint64 d = transitionDelay(hide);
    const qint64 e = transitionDuration(hide);
    if (!running) {
        t = b + h + d + e + 2 * kHoldMs + 1;
    }
    const qint64 hideStart = b + h + kHoldMs + d;
    Moment m;
    if (t < b) {
        m.text = tr("Waiting to show");
        return m;
    }
    m.card = true;
    if (t < b + h) {
        m.record = show;
        m.x = transitionProgress(show, true, static_cast<double>(t - b) / h);
    } else if (t < b + h + kHoldMs) {
    } else if (t < hideStart) {
        m.text = tr("Waiting to hide");
        return m;
    } else if (t < hideStart + e) {
        m.record = hide;
        m.x = transitionProgress(hide, false, static_cast<double>(t - hideStart) / e);
        m.phase = 1;
    } else if (t < hideStart + e + kHoldMs) {
        m.card = false;
        m.text = tr("Hidden");
        return m;
    }
    if (!running) {
        m.text = tr("Play shows, then hides it");
    } else if (!m.record.isEmpty()) {
        m.text = m.phase == 0 ? tr("Showing") : tr("Hiding");
    }
    return m;
}

TransitionSwatch::Moment TransitionSwatch::moment() const {
    const bool on = timer_.isActive();
    return momentAt(showTransition_, hideTransition_, on ? clock_.elapsed() : 0, on);
}

QRectF TransitionSwatch::frameRect() const {
    return QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
}

QRectF TransitionSwatch::sampleRect() const {
    const QRectF frame = frameRect();
    return {0.25 * frame.width(), 0.2 * frame.height(), 0.5 * frame.width(),
            0.6 * frame.height()};
}

QImage TransitionSwatch::sampleCard(QSizeF size) const {
    const double dpr = devicePixelRatioF();
    QImage card(std::max(1, static_cast<int>(std::lround(size.width() * dpr))),
                std::max(1, static_cast<int>(std::lround(size.height() * dpr))),
                QImage::Format_ARGB32_Premultiplied);
    card.setDevicePixelRatio(dpr);
    card.fill(Qt::transparent);
    QPainter painter(&card);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(themed("color.accent"));
    const QRectF whole(QPointF(0, 0), size);
    painter.drawRoundedRect(whole, 5, 5);
    QFont font = this->font();
    font.setPixelSize(11);
    font.setWeight(static_cast<QFont::Weight>(600));
    painter.setFont(font);
    painter.setPen(themed("color.accent.text"));
    const QString text =
        QFontMetricsF(font).elidedText(label_, Qt::ElideRight, size.width() - 12);
    painter.drawText(whole.adjusted(6, 0, -6, 0), Qt::AlignCenter, text);
    return card;
}

void TransitionSwatch::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    const QRectF frame = frameRect();
    QPainterPath rounded;
    rounded.addRoundedRect(frame, 6, 6);
    painter.setClipPath(rounded);
    painter.fillRect(frame, themed("color.preview.backdrop"));
    const Moment m = moment();
    if (m.card) {
        drawTransition(painter, frame, sampleRect(), m.record, m.x, m.phase);
    }
    if (!m.text.isEmpty()) {
        drawStateLabel(painter, m.text);
    }
}

void TransitionSwatch::drawStateLabel(QPainter& painter, const QString& text) const {
    painter.setClipping(false);
    painter.setOpacity(1);
    painter.resetTransform();
    QFont font = this->font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(themed("color.text.tertiary"));
    painter.drawText(frameRect().adjusted(6, 0, -6, -3), Qt::AlignRight | Qt::AlignBottom, text);
}

}  // namespace tandra
