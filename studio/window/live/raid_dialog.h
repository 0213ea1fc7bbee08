#pragma once
// The raid offered before a stream ends: the channel to send the viewers to on each platform that
// can raid, "Raid and end", "End without raiding", and whether to keep asking ("raid/askOnEnd").
// A raid goes out through the core's raid request when the core has one ("core_raid_request": an
// operation and its request; its "providers" are the platforms that can raid); without it no
// platform can raid and the offer never shows.

#include <QDialog>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tandra {

// One operation of the core's raid control ("providers", "recent", "start", ...) with its
// request; an answer that is an array comes as {"list": array}. Without the core's entry:
// {"error": "raiding isn't available in this build"}. Blocks; callable from any thread.
QJsonObject raidCall(const QString& op, const QJsonObject& request);
// For tests: answer every raid call with `call` (empty: the core's entry again).
void setRaidCallForTests(std::function<QJsonObject(const QString& op, const QJsonObject& request)> call);
// The platforms this core can raid on, in its providers' order; empty when it has no raid
// request.
QStringList raidCapablePlatforms();
// The name of a channel raided recently on one of these platforms ("display_name", else
// "login"), or empty: the question runs on a thread of its own while this waits, ignoring the
// user's input, at most `timeoutMs` + 1 s; no word in time counts as no earlier raid.
QString alreadyRaided(const QStringList& platforms, int timeoutMs);
// "You already raided %1."
QString alreadyRaidedText(const QString& name);
// The platforms to offer a raid for: none while "raid/askOnEnd" (default true) is off, none when
// a raid already went out (its target's name then in `raided`), asked for at most `waitMs`.
QStringList raidOfferPlatforms(const QStringList& platforms, QString* raided = nullptr,
                               int waitMs = 2000);

class RaidDialog : public QDialog {
    Q_OBJECT

  public:
    // The end-stream form: `names` says which destinations end (empty: the whole stream).
    RaidDialog(const QStringList& platforms, const QString& names, QWidget* parent = nullptr);

    // After it closed: whether the user chose to end (raided or not).
    bool chosenToEnd() const { return end_; }
    // What the raid did ("Sent your viewers to %1." or the failure); empty without a raid.
    QString outcome() const { return outcome_; }
    // The user unticked "Ask me to raid when I end a stream".
    bool askTurnedOff() const { return askTurnedOff_; }

    QLineEdit* targetEdit() const { return target_; }
    QPushButton* raidButton() const { return raid_; }
    QPushButton* endButton() const { return endOnly_; }
    QCheckBox* askBox() const { return ask_; }

  private:
    void finish(bool raid);

    QStringList platforms_;
    QLineEdit* target_ = nullptr;
    QPushButton* raid_ = nullptr;
    QPushButton* endOnly_ = nullptr;
    QCheckBox* ask_ = nullptr;
    bool end_ = false;
    bool askTurnedOff_ = false;
    QString outcome_;
};

}  // namespace tandra
