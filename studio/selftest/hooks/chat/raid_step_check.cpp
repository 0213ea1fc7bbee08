#include "selftest/hooks/chat/raid_step_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPixmap>

#include "chat/raids/raid_dialog.h"
#include "ffi/tandra_core.h"
#include "selftest/harness/check_verdicts.h"
#include "selftest/harness/collection_readers.h"
#include "selftest/harness/report.h"
#include "selftest/harness/switches.h"

namespace tandra::selftest {
namespace {

constexpr int kNoFixture = 3;
// Only a hang reaches these: the stand-in platform answers at once.
constexpr int kListedWithinMs = 20000;
constexpr int kStartedWithinMs = 20000;
constexpr int kPollMs = 100;
constexpr int kSettleMs = 600;

QJsonObject raidRequest(const char* op, const QByteArray& body) {
    return readCoreReply(core_raid_request(op, body.constData()));
}

// Polls `done` every 100 ms while the window runs, for `withinMs` at most.
bool waitFor(const std::function<bool()>& done, int withinMs) {
    for (int waited = 0; waited <= withinMs; waited += kPollMs) {
        if (done()) {
            return true;
        }
        waitPumpingEvents(kPollMs);
    }
    return done();
}

}  // namespace

QStringList raidFixturePlatforms(const QJsonObject& fixture) {
    QStringList keys;
    for (const QJsonValue& entry : fixture.value("platforms").toArray()) {
        const QString key = entry.toObject().value("platform").toString(QStringLiteral("orbisk"));
        if (!keys.contains(key)) {
            keys << key;
        }
    }
    return keys;
}

int runRaidStepCheck(const QString& picturePath, const QString& fixturePath) {
    // The core scripts a raid platform only while the test hooks are on: on for this run alone.
    qputenv("TANDRA_TEST_HOOKS", "1");
    QFile file(fixturePath);
    if (fixturePath.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        reportRaidStepFailure(QStringLiteral("no fixture"));
        return kNoFixture;
    }
    const QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonArray platforms = fixture.value("platforms").toArray();
    if (platforms.isEmpty()) {
        return reportRaidStepFailure(QStringLiteral("the fixture %1 names no platforms").arg(fixturePath));
    }
    const QDir folder = QFileInfo(fixturePath).absoluteDir();
    for (qsizetype i = 0; i < platforms.size(); ++i) {
        const QJsonValue resolved = resolveFixturePaths(platforms.at(i), folder);
        const QJsonObject answer =
            raidRequest("test_platform", QJsonDocument(resolved.toObject()).toJson(QJsonDocument::Compact));
        if (!answer.value("ok").toBool()) {
            return reportRaidStepFailure(QStringLiteral("the core refused platform %1 of the fixture: %2")
                                             .arg(i + 1)
                                             .arg(answer.value("error").toString()));
        }
    }
    const QStringList keys = raidFixturePlatforms(fixture);
    chat::RaidDialog dialog(chat::RaidDialog::Mode::Live, keys);
    dialog.show();
    if (!waitFor([&dialog] { return dialog.selectTargetRow(0); }, kListedWithinMs)) {
        return reportRaidStepFailure(QStringLiteral("no channel to raid was listed on %1").arg(keys.join(", ")));
    }
    waitPumpingEvents(kSettleMs);
    QDir().mkpath(QFileInfo(picturePath).absolutePath());
    if (!dialog.grab().save(picturePath)) {
        return reportRaidStepFailure(QStringLiteral("the picture wasn't saved to %1").arg(picturePath));
    }
    reportLine(QStringLiteral("raid-step: ok listed on %1, picture %2").arg(keys.join(", "), picturePath));
    dialog.startForTest();
    if (!waitFor([] { return raidStatus().value("active").toBool(); }, kStartedWithinMs)) {
        return reportRaidStepFailure(QStringLiteral("the raid never started"));
    }
    const QJsonObject status = raidStatus();
    reportLine(QStringLiteral("raid-step: ok raid %1 to %2")
                   .arg(status.value("phase").toString(),
                        status.value("target").toObject().value("login").toString()));
    // Called off, so that nothing of the scripted raid outlives the check.
    raidRequest("cancel", "{}");
    raidRequest("dismiss", "{}");
    dialog.hide();
    return 0;
}

HookRow raidStepHook() {
    HookRow row;
    row.name = QStringLiteral("--snapshot-raid");
    row.value = ValueKind::Path;
    row.run = RunKind::Early;
    row.needsValue = true;
    row.exitCodes = {0, 2, kNoFixture, 4};
    row.runEarly = [](const Launch& launch, const QString& picture) {
        return runRaidStepCheck(picture, switchValue(launch.arguments, QStringLiteral("--raid-fixture")));
    };
    return row;
}

}  // namespace tandra::selftest
