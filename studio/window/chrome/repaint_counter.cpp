#include "window/chrome/repaint_counter.h"

#include <QApplication>
#include <QEvent>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

#include "preview/widget/preview_widget.h"

namespace tandra::repaints {
namespace {

bool& installed() {
    static bool done = false;
    return done;
}

// The top-level widget whose native window this is; null when none is.
QWidget* widgetOf(const QWindow* window) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window) {
            return top;
        }
    }
    return nullptr;
}

QString rate(double count, double seconds) {
    return QString::number(count / seconds, 'f', 1);
}

}  // namespace

int periodFrom(bool set, const QByteArray& value) {
    if (!set) {
        return 0;
    }
    bool number = false;
    const int seconds = value.trimmed().toInt(&number);
    if (!number || seconds <= 1) {
        return 5;
    }
    return std::min(seconds, 600);
}

int period() {
    static const int seconds = periodFrom(qEnvironmentVariableIsSet("TANDRA_DEBUG_REPAINTS"),
                                          qgetenv("TANDRA_DEBUG_REPAINTS"));
    return seconds;
}

bool enabled() {
    return period() > 0;
}

void install() {
    if (installed() || !enabled() || !QCoreApplication::instance()) {
        return;
    }
    installed() = true;
    new Counter(QCoreApplication::instance(), period());
}

QString label(const QObject* object) {
    QString name = QString::fromLatin1(object->metaObject()->className());
    name.remove(QStringLiteral("tandra::"));
    const QString objectName = object->objectName();
    if (!objectName.isEmpty() && objectName != name) {
        name += QLatin1Char('#') + objectName;
    }
    return name;
}

QString summary(const QHash<QString, quint64>& counts, double seconds, int limit) {
    std::vector<std::pair<QString, quint64>> pairs;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        pairs.emplace_back(it.key(), it.value());
    }
    std::sort(pairs.begin(), pairs.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList items;
    for (std::size_t i = 0; i < pairs.size() && int(i) < limit; ++i) {
        items << QStringLiteral("%1 %2/s").arg(pairs[i].first,
                                               rate(double(pairs[i].second), seconds));
    }
    if (int(pairs.size()) > limit) {
        items << QStringLiteral("(%1 more)").arg(pairs.size() - std::size_t(limit));
    }
    return items.isEmpty() ? QStringLiteral("none") : items.join(QStringLiteral(", "));
}

Counter::Counter(QObject* parent, int periodSeconds) : QObject(parent), period_(periodSeconds) {
    elapsed_.start();
    auto* timer = new QTimer(this);
    timer->setInterval(period_ * 1000);
    connect(timer, &QTimer::timeout, this, [this] { report(); });
    timer->start();
    if (parent) {
        parent->installEventFilter(this);
    }
    qInfo("[repaints] counting every %d s (TANDRA_DEBUG_REPAINTS)", period_);
}

Counter::~Counter() = default;

bool Counter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Paint:
            if (watched->isWidgetType()) {
                ++painted_[label(watched)];
            }
            break;
        case QEvent::UpdateRequest:
            if (watched->isWidgetType()) {
                if (static_cast<QWidget*>(watched)->isWindow()) {
                    ++flushed_[label(watched)];
                }
            } else if (auto* window = qobject_cast<QWindow*>(watched);
                       window && !widgetOf(window)) {
                ++flushed_[label(watched)];
            }
            break;
        case QEvent::Expose:
            if (auto* window = qobject_cast<QWindow*>(watched)) {
                QWidget* top = widgetOf(window);
                ++exposed_[top ? label(top) : label(window)];
            }
            break;
        default:
            break;
    }
    return false;
}

QString Counter::report() {
    const double seconds = std::max(double(elapsed_.restart()) / 1000.0, 0.001);
    quint64 flushes = 0;
    for (const quint64 count : std::as_const(flushed_)) {
        flushes += count;
    }
    QStringList presents;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* preview = qobject_cast<PreviewWidget*>(widget);
        if (!preview) {
            continue;
        }
        const quint64 now = preview->presentedFrames();
        const quint64 before = presented_.value(preview, now);
        presented_.insert(preview, now);
        presents << QStringLiteral("%1 %2/s%3")
                        .arg(preview->isVertical() ? QStringLiteral("vertical")
                                                   : QStringLiteral("main"),
                             rate(double(now) - double(before), seconds),
                             preview->gpuPresenting() ? QString()
                                                      : QStringLiteral(" (not on the card)"));
    }
    const QString line =
        QStringLiteral(
            "[repaints] last %1 s: windows flushed %2/s (%3) | exposed: %4 | painted: %5 | "
            "gpu presents: %6")
            .arg(QString::number(seconds, 'f', 1), rate(double(flushes), seconds),
                 summary(flushed_, seconds, 4), summary(exposed_, seconds, 4),
                 summary(painted_, seconds, 12),
                 presents.isEmpty() ? QStringLiteral("none") : presents.join(QStringLiteral(", ")));
    qInfo("%s", line.toLocal8Bit().constData());
    flushed_.clear();
    exposed_.clear();
    painted_.clear();
    return line;
}

}  // namespace tandra::repaints
