#pragma once
// A diagnostic aid for widgets that repaint too often: with TANDRA_DEBUG_REPAINTS set, the paint,
// expose and window-flush events of the whole application are counted per widget or window, and
// every few seconds one log line gives their rates and the frames each canvas preview presented
// on the graphics card. Without the variable nothing is made and nothing counted.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>

namespace tandra {
class PreviewWidget;
}

namespace tandra::repaints {

// The report period in seconds: 0 when the variable is unset; cached after the first call.
int period();
bool enabled();
// Makes the counter once, when enabled and an application exists.
void install();

// The period a value of the variable gives (`set` false: unset).
int periodFrom(bool set, const QByteArray& value);
// The class name without "tandra::", then "#" and the object name when it has another one.
QString label(const QObject* object);
// "label n.n/s" for the largest counts, at most `limit`, then "(k more)"; "none" when empty.
QString summary(const QHash<QString, quint64>& counts, double seconds, int limit);

class Counter : public QObject {
    Q_OBJECT

  public:
    Counter(QObject* parent, int periodSeconds);
    ~Counter() override;

    // The line of the period since the last one, logged; the per-label counts start again.
    QString report();
    const QHash<QString, quint64>& painted() const { return painted_; }
    const QHash<QString, quint64>& flushed() const { return flushed_; }
    const QHash<QString, quint64>& exposed() const { return exposed_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int period_ = 5;
    QElapsedTimer elapsed_;
    QHash<QString, quint64> flushed_;
    QHash<QString, quint64> exposed_;
    QHash<QString, quint64> painted_;
    QHash<const PreviewWidget*, quint64> presented_;
};

}  // namespace tandra::repaints
