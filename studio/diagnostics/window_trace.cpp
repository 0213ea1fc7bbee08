#include "diagnostics/window_trace.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QSet>
#include <QStringList>

namespace tandra {

namespace {

constexpr int kMostKinds = 20;
constexpr int kMostEntries = 12;
constexpr int kTextChars = 40;

QSet<QString>& reportedKinds() {
    static QSet<QString> kinds;
    return kinds;
}

bool stray(const QWidget* window, const QWidget* mainWindow) {
    const Qt::WindowType type = window->windowType();
    return (type == Qt::Window || type == Qt::Tool) && window != mainWindow && !window->inherits("QMainWindow") &&
           window->windowTitle().isEmpty();
}

QString entryOf(const QWidget* widget) {
    QString entry = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) {
        entry += QLatin1Char('#') + widget->objectName();
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget); label != nullptr && !label->text().isEmpty()) {
        entry += QStringLiteral(" \"%1\"").arg(label->text().left(kTextChars));
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button != nullptr && !button->text().isEmpty()) {
        entry += QStringLiteral(" \"%1\"").arg(button->text().left(kTextChars));
    }
    return entry;
}

}  // namespace

WindowTrace& WindowTrace::instance() {
    static WindowTrace* trace = [] {
        auto* made = new WindowTrace(qEnvironmentVariableIntValue("TANDRA_TRACE_WINDOWS") == 1,
                                     qEnvironmentVariableIntValue("TANDRA_STRAY_WINDOWS_FATAL") == 1);
        made->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(made);
        return made;
    }();
    return *trace;
}

WindowTrace::WindowTrace(bool traceAll, bool fatalStray) : trace(traceAll), fatal(fatalStray) {}

WindowTrace::~WindowTrace() = default;

bool WindowTrace::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) {
        return false;
    }
    const auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || window->testAttribute(Qt::WA_DontShowOnScreen)) {
        return false;
    }
    const bool isStray = stray(window, mainWindow);
    if (isStray) {
        ++strayCount;
        if (fatal) {
            qFatal("a widget showed as its own window (stray window, TANDRA_STRAY_WINDOWS_FATAL): %s\n    ",
                   describeWindow(window).toLocal8Bit().constData());
        }
    }
    if (trace) {
        qInfo().noquote() << (isStray ? "window-trace: UNEXPECTED window shown:" : "window-trace: window shown:")
                          << describeWindow(window) << "\n    ";
        return false;
    }
    if (isStray) {
        const QString kind = QString::fromLatin1(window->metaObject()->className()) + QLatin1Char('#') + window->objectName();
        QSet<QString>& kinds = reportedKinds();
        if (!kinds.contains(kind) && kinds.size() < kMostKinds) {
            kinds.insert(kind);
            qWarning().noquote() << "a widget showed as its own window (a bug; please send this log):"
                                 << describeWindow(window);
        }
    }
    return false;
}

QString describeWindow(const QWidget* window) {
    QStringList parts{QStringLiteral("%1 '%2' %3x%4")
                          .arg(QString::fromLatin1(window->metaObject()->className()), window->objectName(),
                               QString::number(window->width()), QString::number(window->height()))};
    if (!window->windowTitle().isEmpty()) {
        parts.append(QStringLiteral("title '%1'").arg(window->windowTitle()));
    }
    const QList<QWidget*> inside = window->findChildren<QWidget*>();
    if (!inside.isEmpty()) {
        QStringList entries;
        for (const QWidget* widget : inside) {
            if (entries.size() == kMostEntries) {
                break;
            }
            entries.append(entryOf(widget));
        }
        parts.append(QStringLiteral("holding [%1%2]")
                         .arg(entries.join(QStringLiteral(", ")),
                              inside.size() > entries.size() ? QStringLiteral(", \u2026") : QString()));
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace tandra
