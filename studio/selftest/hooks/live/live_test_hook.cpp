#include "selftest/hooks/live/live_test_hook.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QTimer>

#include <memory>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "live/mix/viewer_mix_words.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/chat/emote_picker_hook.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kLiveTestArmMs = 4000;
constexpr int kLiveTestTickMs = 1000;
constexpr int kLiveTestAfterStopMs = 4000;
constexpr int kLiveTestDefaultSeconds = 180;
constexpr double kLiveTestSoundingDb = -60.0;
constexpr int kLiveTestNoCredentials = 10;
constexpr int kLiveTestSignInUnfinished = 11;
constexpr int kLiveTestContentRefused = 12;
constexpr int kLiveTestNotSounding = 13;
constexpr int kLiveTestCanvasRefused = 14;
constexpr int kLiveTestAssignmentRefused = 15;

const char* const kLiveStatusMembers[] = {
    "state", "protocol", "seconds", "send_bps", "fps", "video_frames", "bytes", "frames_published",
    "frames_dropped", "dropped", "active_tracks", "publish_rejects", "sessions", "reconnects", "ingest",
    "estimate_bps", "loss", "rtt_ms", "note", "encoder", "encoder_frames", "encoder_dropped",
    "encoder_repeated", "encoder_skipped", "skipped_percent", "rungs_encoding", "rungs_active", "sheds",
    "restores", "layers_note", "encoder_restarts", "encoder_note"};

QString liveTestCompact(const QJsonValue& value) {
    if (value.isArray()) {
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    }
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

QByteArray takeLiveTestAnswer(char* answer) {
    QByteArray bytes = answer != nullptr ? QByteArray(answer) : QByteArray();
    core_free_string(answer);
    return bytes;
}

qint64 liveTestNowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// The cells every step of one run shares until the event loop ends.
struct LiveTestRun {
    QPointer<MainWindow> main;
    TandraCore* core = nullptr;
    QJsonObject destination;
    qint64 tones = 0;
    QString picture;
    qint64 goLiveStart = 0;
    qint64 liveSince = 0;
    int statusTicks = 0;
    QPointer<QTimer> statusTimer;

    QJsonObject liveStatus() const {
        return main != nullptr && main->live() != nullptr ? main->live()->liveStatus() : QJsonObject();
    }
};
using LiveTestRunPtr = std::shared_ptr<LiveTestRun>;

// The list given after the switch split at ","; `keepEmpty` keeps the empty entries in place.
QStringList liveTestList(const QStringList& arguments, const char* name, bool keepEmpty) {
    const QString value = switchValue(arguments, QString::fromLatin1(name));
    if (value.isEmpty()) {
        return {};
    }
    return value.split(QLatin1Char(','), keepEmpty ? Qt::KeepEmptyParts : Qt::SkipEmptyParts);
}

// Appends a looping media source and its full-canvas layer on the on-air scene.
void addLiveTestContent(QJsonArray& commands, const QString& scene, const QString& canvas, const QString& name,
                        const QString& file, bool withSound) {
    const QString source = CoreClient::newId();
    const QJsonValue audio = withSound ? QJsonValue(QJsonObject{{"gain_db", 0.0},
                                                                {"pan", 0.5},
                                                                {"muted", false},
                                                                {"mono", false},
                                                                {"sync_offset", 0.0},
                                                                {"tracks", 1},
                                                                {"monitor", "off"}})
                                       : QJsonValue(QJsonValue::Null);
    commands.append(QJsonObject{
        {"cmd", "create_source"},
        {"id", source},
        {"type_id", "tandra.media"},
        {"name", name},
        {"props", QJsonObject{{"values", QJsonObject{{"file", QJsonObject{{"t", "path"}, {"v", file}}},
                                                     {"loop", QJsonObject{{"t", "bool"}, {"v", true}}}}}}},
        {"audio", audio}});
    commands.append(QJsonObject{
        {"cmd", "add_item"},
        {"scene", scene},
        {"canvas", canvas},
        {"item", QJsonObject{{"id", CoreClient::newId()},
                             {"scene_item_id", 0},
                             {"content", QJsonObject{{"kind", "source"}, {"source", source}}},
                             {"label", QJsonValue::Null},
                             {"visible", true},
                             {"locked", false},
                             {"placement", QJsonObject{{"kind", "full_canvas"}}},
                             {"crop", QJsonObject{{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}}},
                             {"blend", "normal"},
                             {"pin_top", false}}}});
}

QJsonObject liveTestAudioCommand(const QString& source, const QString& field, const QJsonValue& value) {
    return QJsonObject{{"cmd", "set_audio"}, {"source", source}, {"field", QJsonObject{{"field", field}, {"value", value}}}};
}

// Sign-in with the test account: 0, or the code the run ends with.
int signInLiveTestAccount() {
    const QByteArray api = qgetenv("TANDRA_API");
    takeLiveTestAnswer(core_account_open(api.isEmpty() ? nullptr : api.constData()));
    const QStringList login = testCredentials(QString::fromLocal8Bit(qgetenv("TANDRA_TEST_CREDENTIALS")));
    if (login.size() < 2) {
        liveTestLog(QStringLiteral("no credentials (TANDRA_TEST_CREDENTIALS)"));
        return kLiveTestNoCredentials;
    }
    const QJsonObject answer = QJsonDocument::fromJson(takeLiveTestAnswer(core_account_sign_in(
                                                           login.at(0).toUtf8().constData(), login.at(1).toUtf8().constData())))
                                   .object();
    if (!answer.value(QStringLiteral("done")).toBool()) {
        const QString why = answer.contains(QStringLiteral("second_factor"))
                                ? QStringLiteral("a second factor is needed")
                                : answer.value(QStringLiteral("kind")).toString() + QStringLiteral(": ") +
                                      answer.value(QStringLiteral("error")).toString();
        liveTestLog(QStringLiteral("sign-in didn't finish: %1").arg(why));
        return kLiveTestSignInUnfinished;
    }
    liveTestLog(QStringLiteral("signed in as @%1").arg(answer.value(QStringLiteral("username")).toString()));
    return 0;
}

// "--live-canvas WxH": 0, or the code the run ends with.
int sizeLiveTestCanvas(CoreClient& client, const QString& value) {
    const QString canvas = client.readers().mainCanvas().value(QStringLiteral("id")).toString();
    if (!value.isEmpty()) {
        const QStringList parts = value.split(QLatin1Char('x'));
        bool wideOk = false;
        bool highOk = false;
        const int w = parts.size() == 2 ? parts.at(0).toInt(&wideOk) : 0;
        const int h = parts.size() == 2 ? parts.at(1).toInt(&highOk) : 0;
        if (!wideOk || !highOk ||
            !client.transact(QStringLiteral("Live test canvas"),
                             QJsonArray{QJsonObject{{"cmd", "set_canvas_resolution"}, {"canvas", canvas}, {"w", w}, {"h", h}}})) {
            liveTestLog(QStringLiteral("couldn't size the canvas"));
            return kLiveTestCanvasRefused;
        }
    }
    const QJsonObject main = client.readers().mainCanvas();
    liveTestLog(QStringLiteral("canvas %1").arg(liveTestCompact(QJsonObject{{"resolution", main.value(QStringLiteral("resolution"))},
                                                                     {"fps", main.value(QStringLiteral("fps"))}})));
    return 0;
}

// The tones, their settings, groups and the transition's sound: 0, or the code the run ends with.
int addLiveTestSounds(CoreClient& client, const QStringList& arguments, qint64& tones) {
    const QStringList files = liveTestList(arguments, "--live-tones", false);
    const QStringList names = liveTestList(arguments, "--live-tone-names", false);
    const QString picture = switchValue(arguments, QStringLiteral("--live-picture"));
    const QString scene = client.readers().programScene();
    const QString canvas = client.readers().mainCanvas().value(QStringLiteral("id")).toString();
    QStringList toneNames;
    QJsonArray content;
    for (qsizetype i = 0; i < files.size(); ++i) {
        toneNames.append(i < names.size() ? names.at(i) : QStringLiteral("Sound %1").arg(i + 1));
        addLiveTestContent(content, scene, canvas, toneNames.last(), files.at(i), true);
    }
    if (!picture.isEmpty()) {
        addLiveTestContent(content, scene, canvas, QStringLiteral("Picture"), picture, false);
    }
    tones = files.size();
    if (!content.isEmpty() && !client.transact(QStringLiteral("Live test content"), content)) {
        liveTestLog(QStringLiteral("couldn't add the test content"));
        return kLiveTestContentRefused;
    }

    const QStringList visibility = liveTestList(arguments, "--live-tone-visibility", true);
    const QStringList viewer = liveTestList(arguments, "--live-tone-viewer", true);
    const QStringList groups = liveTestList(arguments, "--live-tone-groups", true);
    const QJsonArray sources = client.readers().collection().value(QStringLiteral("sources")).toArray();
    QJsonArray made;
    QJsonArray settings;
    QHash<QString, QString> groupIds;
    for (qsizetype i = 0; i < toneNames.size(); ++i) {
        const QString source = sourceNamed(sources, toneNames.at(i));
        if (source.isEmpty()) {
            continue;
        }
        if (i < visibility.size() && !visibility.at(i).trimmed().isEmpty()) {
            settings.append(liveTestAudioCommand(source, QStringLiteral("visibility"), visibility.at(i).trimmed()));
        }
        if (i < viewer.size() && !viewer.at(i).trimmed().isEmpty()) {
            settings.append(liveTestAudioCommand(source, QStringLiteral("viewer_volume"), viewer.at(i).trimmed().toDouble() / 100.0));
        }
        const qsizetype colon = i < groups.size() ? groups.at(i).indexOf(QLatin1Char(':')) : -1;
        if (colon >= 0) {
            const bool send = groups.at(i).left(colon) == QLatin1String("send");
            const QString name = groups.at(i).mid(colon + 1);
            if (!groupIds.contains(name)) {
                groupIds.insert(name, CoreClient::newId());
                QJsonObject group{{"cmd", "create_audio_group"},
                                  {"id", groupIds.value(name)},
                                  {"name", name},
                                  {"kind", send ? "send" : "folder"}};
                if (send) {
                    group.insert(QStringLiteral("send_visibility"), QStringLiteral("public"));
                }
                made.append(group);
            }
            settings.append(liveTestAudioCommand(source, QStringLiteral("group"), groupIds.value(name)));
        }
    }
    QJsonArray assignment = made;
    for (const QJsonValue& command : settings) {
        assignment.append(command);
    }
    if (const QString stinger = switchValue(arguments, QStringLiteral("--live-stinger")); !stinger.isEmpty()) {
        assignment.append(QJsonObject{
            {"cmd", "set_transition"},
            {"transition", QJsonObject{{"type", "stinger"}, {"path", stinger}, {"duration_ms", 0}}}});
    }
    if (const QString sound = switchValue(arguments, QStringLiteral("--live-transitions")); !sound.isEmpty()) {
        assignment.append(QJsonObject{{"cmd", "set_transition_audio"}, {"visibility", sound}});
    }
    if (!assignment.isEmpty() && !client.transact(QStringLiteral("Live test Quillet assignment"), assignment)) {
        liveTestLog(QStringLiteral("couldn't set the Quillet assignment"));
        return kLiveTestAssignmentRefused;
    }
    return 0;
}

void logViewerMixPlan(const CoreClient& client) {
    const QJsonObject plan = viewerMixPlanFor(client);
    QJsonArray catalogs;
    for (const QJsonValue& track : plan.value(QStringLiteral("tracks")).toArray()) {
        catalogs.append(track.toObject().value(QStringLiteral("catalog")));
    }
    liveTestLog(QStringLiteral("planned audio renditions: %1").arg(liveTestCompact(catalogs)));
    liveTestLog(QStringLiteral("viewer mixer: %1").arg(liveTestCompact(plan.value(QStringLiteral("mixer")))));
}

void liveTestGoLiveStep(const LiveTestRunPtr& run) {
    const QByteArray text = takeLiveTestAnswer(core_audio_levels(run->core));
    const QJsonArray levels = QJsonDocument::fromJson(text.isEmpty() ? QByteArray("[]") : text).array();
    const qint64 sounding = soundingMeters(levels);
    liveTestLog(QStringLiteral("sources sounding: %1 of %2 (%3)").arg(sounding).arg(run->tones).arg(liveTestCompact(levels)));
    if (sounding < run->tones) {
        liveTestLog(QStringLiteral("not every tone is sounding: not going live"));
        endRun(kLiveTestNotSounding);
        return;
    }
    liveTestLog(QStringLiteral("go live: protocol %1").arg(run->destination.value(QStringLiteral("protocol")).toString()));
    run->goLiveStart = liveTestNowMs();
    if (run->main == nullptr || run->main->live() == nullptr) {
        return;
    }
    run->main->live()->startLive(QJsonArray{run->destination}, [run](const QJsonObject& answer) {
        liveTestLog(QStringLiteral("start answered after %1 ms: %2").arg(liveTestNowMs() - run->goLiveStart).arg(liveTestCompact(answer)));
    });
}

void liveTestStatusTick(const LiveTestRunPtr& run) {
    const QJsonObject status = run->liveStatus();
    if (status.isEmpty()) {
        return;
    }
    if (run->liveSince == 0 && status.value(QStringLiteral("state")).toString() == QLatin1String("live")) {
        run->liveSince = liveTestNowMs();
        liveTestLog(QStringLiteral("live after %1 ms (ingest %2)")
                        .arg(run->liveSince - run->goLiveStart)
                        .arg(status.value(QStringLiteral("ingest")).toString()));
    }
    if (++run->statusTicks % 5 == 0) {
        liveTestLog(QStringLiteral("status %1").arg(liveTestStatusLine(status)));
    }
}

void liveTestReconnectStep(const LiveTestRunPtr& run) {
    QStringList keys;
    if (run->main != nullptr && run->main->live() != nullptr) {
        keys = run->main->live()->sendingKeys();
        for (const QString& key : keys) {
            run->main->live()->reconnectDestination(key, [](const QJsonObject&) {});
        }
    }
    liveTestLog(keys.size() == 1 ? QStringLiteral("dropping the connection (reconnect asked of 1 stream)")
                                 : QStringLiteral("dropping the connection (reconnect asked of %1 streams)").arg(keys.size()));
}

void liveTestStopStep(const LiveTestRunPtr& run) {
    const QJsonObject status = run->liveStatus();
    QJsonObject kept;
    for (const char* member : {"audio_tracks", "rungs"}) {
        if (status.contains(QLatin1String(member))) {
            kept.insert(QLatin1String(member), status.value(QLatin1String(member)));
        }
    }
    liveTestLog(QStringLiteral("before stop: %1").arg(liveTestCompact(kept)));
    liveTestLog(QStringLiteral("stop"));
    if (run->main != nullptr && run->main->live() != nullptr) {
        run->main->live()->stopLive(false);
    }
    QTimer::singleShot(kLiveTestAfterStopMs, qApp, [run] {
        if (run->statusTimer != nullptr) {
            run->statusTimer->stop();
        }
        liveTestLog(QStringLiteral("after stop: %1").arg(run->liveStatus().isEmpty() ? QStringLiteral("not live") : QStringLiteral("still live")));
        endRun(run->main != nullptr && savePicture(run->main, run->picture) ? 0 : 3);
    });
}

void armLiveTestSteps(const LiveTestRunPtr& run, const QStringList& arguments) {
    auto* status = new QTimer(run->main);
    status->setInterval(kLiveTestTickMs);
    QObject::connect(status, &QTimer::timeout, status, [run] { liveTestStatusTick(run); });
    status->start();
    run->statusTimer = status;
    QTimer::singleShot(kLiveTestArmMs, run->main, [run] { liveTestGoLiveStep(run); });
    const int reconnectAt = switchNumber(arguments, QStringLiteral("--reconnect-at"));
    if (reconnectAt >= 1) {
        QTimer::singleShot(reconnectAt * 1000 + kLiveTestArmMs, run->main, [run] { liveTestReconnectStep(run); });
    }
    const QString given = switchValue(arguments, QStringLiteral("--live-seconds"));
    const int seconds = given.isEmpty() ? kLiveTestDefaultSeconds : qMax(0, switchNumber(arguments, QStringLiteral("--live-seconds")));
    QTimer::singleShot(seconds * 1000 + kLiveTestArmMs, run->main, [run] { liveTestStopStep(run); });
}

void armLiveTest(HookFrame& frame, const QString& protocol) {
    const auto end = [](int code) { QTimer::singleShot(0, qApp, [code] { endRun(code); }); };
    if (frame.main == nullptr || frame.client == nullptr) {
        end(3);
        return;
    }
    frame.main->show();
    for (const int code : {signInLiveTestAccount(),
                           sizeLiveTestCanvas(*frame.client, switchValue(frame.arguments, QStringLiteral("--live-canvas")))}) {
        if (code != 0) {
            end(code);
            return;
        }
    }
    auto run = std::make_shared<LiveTestRun>();
    if (const int code = addLiveTestSounds(*frame.client, frame.arguments, run->tones); code != 0) {
        end(code);
        return;
    }
    if (protocol == QLatin1String("quillet")) {
        logViewerMixPlan(*frame.client);
    }
    QSettings settings;
    settings.setValue(QStringLiteral("destinations/on"), QStringList{QStringLiteral("orbisk")});
    settings.setValue(QStringLiteral("destinations/orbisk/protocol"), protocol);
    run->main = frame.main;
    run->core = frame.client->handle();
    run->picture = frame.picturePath;
    run->destination = QJsonObject{{"kind", "orbisk"},
                                   {"protocol", protocol},
                                   {"title", switchValue(frame.arguments, QStringLiteral("--live-title"))},
                                   {"category", switchValue(frame.arguments, QStringLiteral("--live-category"))}};
    armLiveTestSteps(run, frame.arguments);
}

HookRow liveTestRow(RunKind kind) {
    HookRow row;
    row.name = QStringLiteral("--live-test");
    row.value = ValueKind::Text;
    row.run = kind;
    row.needsTestHooks = true;
    row.withoutTestHooks = QStringLiteral("live-test: needs TANDRA_TEST_HOOKS");
    // It adds its test content to the run's collection and goes live from it.
    row.editsCollection = true;
    row.exitCodes = {0, 3, kLiveTestNoCredentials, kLiveTestSignInUnfinished, kLiveTestContentRefused, kLiveTestNotSounding, kLiveTestCanvasRefused, kLiveTestAssignmentRefused};
    row.arm = armLiveTest;
    return row;
}

}  // namespace

void liveTestLog(const QString& message) {
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    qInfo().noquote() << QStringLiteral("live-test %1 %2").arg(now, message);
}

qint64 soundingMeters(const QJsonArray& levels) {
    qint64 count = 0;
    for (const QJsonValue& meter : levels) {
        const QJsonArray peaks = meter.toObject().value(QStringLiteral("peak_db")).toArray();
        if (peaks.at(0).toDouble(-200.0) > kLiveTestSoundingDb) {
            ++count;
        }
    }
    return count;
}

QString liveTestStatusLine(const QJsonObject& status) {
    QStringList members;
    for (const char* member : kLiveStatusMembers) {
        if (status.contains(QLatin1String(member))) {
            // One member's object, compact, without its braces.
            const QString one = liveTestCompact(QJsonObject{{QLatin1String(member), status.value(QLatin1String(member))}});
            members.append(one.mid(1, one.size() - 2));
        }
    }
    return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString sourceNamed(const QJsonArray& sources, const QString& name) {
    for (const QJsonValue& source : sources) {
        if (source.toObject().value(QStringLiteral("name")).toString() == name) {
            return source.toObject().value(QStringLiteral("id")).toString();
        }
    }
    return {};
}

std::vector<HookRow> liveTestHooks() {
    return {liveTestRow(RunKind::Picture), liveTestRow(RunKind::Normal)};
}

}  // namespace tandra::selftest
