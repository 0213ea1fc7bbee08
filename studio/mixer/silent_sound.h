#pragma once
// Whether the stream is silent only because every sound on air comes from application captures
// still waiting for their applications, and the warning that says so.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

namespace tandra {
class CoreClient;
}

namespace tandra::silentsound {

struct SourceSound {
    QString id;
    QString name;
    int kind = 3;  // 0 application capture, 1 audio input, 2 audio output, 3 any other
    bool muted = false;
    QString state;  // empty when the engine lists none
    QString app;    // the application a capture waits for, when known
};

struct Verdict {
    bool silent = false;
    QList<QPair<QString, QString>> waiting{};  // (source name, application name)
};

bool isAppCapture(const QJsonObject& source);
bool isAppRule(const QJsonObject& source);
// The sources on air (`reachable`) that have sound, with the engine's state of each.
QList<SourceSound> collect(const QJsonArray& sources, const QSet<QString>& reachable,
                           const QJsonArray& states);
Verdict judge(const QList<SourceSound>& sounds);
QString message(const Verdict& verdict);
// The verdict of the collection now: the sources placed in the scenes on air (nested scenes
// followed, hidden layers too) with the engine's level list.
Verdict now(const CoreClient& client);
QString hint();

// Warns once per unbroken silent stretch of more than 9999 ms.
class SilenceHold {
  public:
    void reset() {
        since_ = -1;
        fired_ = false;
    }
    bool update(bool silent, qint64 nowMs);

  private:
    qint64 since_ = -1;
    bool fired_ = false;
};

}  // namespace tandra::silentsound
