#pragma once
// Writes a theme's text to its file a moment after the editing stops: a burst of changes writes
// once, a text the file already holds is not written again, and a failed write keeps the text
// for the next try. The file is replaced whole or not at all.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tandra {

// The writer's single-shot pause; tests give one that an injected clock fires.
class WriterTimer {
public:
    virtual ~WriterTimer() = default;
    virtual void start(int milliseconds) = 0;
    virtual void stop() = 0;
    std::function<void()> fired;
};

class ThemeFileWriter : public QObject {
    Q_OBJECT
public:
    static constexpr int kPauseMs = 400;

    // Without a timer, one of the event loop.
    explicit ThemeFileWriter(QObject* parent, std::unique_ptr<WriterTimer> timer = {});
    ~ThemeFileWriter() override;

    void schedule(const QByteArray& bytes);
    // True when the file holds the pending text afterwards, or nothing was pending.
    bool flush();
    bool hasPending() const { return !pending_.isNull(); }
    // Forgets the pending text unwritten: the file's own version is to be kept.
    void discard();
    // What the file held after the last flush that left it right; null before any.
    const QByteArray& lastWritten() const { return lastWritten_; }

    QString path;

signals:
    void written(const QString& path);
    void failed(const QString& message);

private:
    QByteArray pending_;
    QByteArray lastWritten_;
    std::unique_ptr<WriterTimer> timer_;
};

}  // namespace tandra
