#include "selftest/hooks/live/stream_info_banner_hook.h"

#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include "ffi/tandra_core.h"
#include "live/info/stream_info_editor.h"
#include "selftest/harness/steps.h"

namespace tandra::selftest {
namespace {

constexpr int kRecordShownMs = 5000;
constexpr int kBannerShownMs = 2500;
// Longer than the editor's refresh (1 s), so the refresh after the dismiss has run.
constexpr int kAfterRefreshMs = 1300;

void askStreamInfo(const char* request, const QJsonObject& argument) {
    const QByteArray text = QJsonDocument(argument).toJson(QJsonDocument::Compact);
    core_free_string(core_stream_info_request(request, text.constData()));
}

void bannerHeardRecord(const QString& title, const QString& categoryId, const QString& categoryName) {
    askStreamInfo("test_heard", QJsonObject{{QStringLiteral("platform"), QStringLiteral("twitch")},
                                            {QStringLiteral("title"), title},
                                            {QStringLiteral("category_id"), categoryId},
                                            {QStringLiteral("category_name"), categoryName}});
}

// Key presses and releases a character at a time, as typing sends them.
void typeKeys(QLineEdit* field, const QString& text) {
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(field, &release);
    }
    QApplication::processEvents();
}

struct BannerRun {
    int failed = 0;
    void check(bool held, const QString& label) {
        if (!held) {
            ++failed;
        }
        qInfo().noquote() << (held ? QStringLiteral("banner-test ok: ") : QStringLiteral("banner-test FAILED: ")) + label;
    }
};

int runBannerChecks() {
    bannerHeardRecord(QStringLiteral("Day 1"), QStringLiteral("1"), QStringLiteral("Balatro"));
    auto* editor = new StreamInfoEditor();
    editor->resize(560, 640);
    editor->setWindowTitle(QStringLiteral("Stream info"));
    editor->show();
    auto* title = editor->findChild<QLineEdit*>(QStringLiteral("StreamTitle"));
    auto* banner = editor->findChild<QFrame*>(QStringLiteral("Banner"));
    auto* useTheirs = editor->findChild<QPushButton*>(QStringLiteral("UseTheirs"));
    auto* dismiss = editor->findChild<QToolButton*>(QStringLiteral("BannerDismiss"));
    if (title == nullptr || banner == nullptr || useTheirs == nullptr || dismiss == nullptr) {
        qCritical().noquote() << "banner-test: the editor's parts weren't found";
        delete editor;
        return 1;
    }
    BannerRun run;
    const auto titleReads = [title](const char* text) { return [title, text] { return title->text() == QLatin1String(text); }; };
    const auto bannerShows = [banner] { return banner->isVisible(); };

    editor->load();
    bool held = waitForCondition(titleReads("Day 1"), kRecordShownMs);
    run.check(held, QStringLiteral("the record is shown: ") + title->text());

    title->setFocus();
    title->selectAll();
    typeKeys(title, QStringLiteral("My own title"));
    run.check(title->text() == QLatin1String("My own title"), QStringLiteral("typed: ") + title->text());

    bannerHeardRecord(QStringLiteral("Day 2 from Twitch"), QStringLiteral("2"), QStringLiteral("Hades II"));
    run.check(waitForCondition(bannerShows, kBannerShownMs), QStringLiteral("the banner shows within the refresh (1 s)"));
    run.check(title->text() == QLatin1String("My own title"), QStringLiteral("the person's text is kept: ") + title->text());
    run.check(useTheirs->isVisible(), QStringLiteral("\"Use theirs\" is offered"));
    auto* note = banner->findChild<QLabel*>();
    run.check(note != nullptr && note->text().contains(QLatin1String("Your unsaved edits are kept")),
              QStringLiteral("it says the edit is kept"));

    useTheirs->click();
    run.check(title->text() == QLatin1String("Day 2 from Twitch"), QStringLiteral("\"Use theirs\" takes Twitch's title: ") + title->text());
    run.check(!banner->isVisible(), QStringLiteral("and the banner goes"));

    title->selectAll();
    typeKeys(title, QStringLiteral("Mine again"));
    bannerHeardRecord(QStringLiteral("Day 3 from Twitch"), QStringLiteral("2"), QStringLiteral("Hades II"));
    run.check(waitForCondition(bannerShows, kBannerShownMs), QStringLiteral("a second change shows the banner again"));
    dismiss->click();
    run.check(!banner->isVisible() && !useTheirs->isVisible(), QStringLiteral("the X closes it"));

    QApplication::processEvents();
    QThread::msleep(kAfterRefreshMs);
    QApplication::processEvents();
    run.check(title->text() == QLatin1String("Mine again"),
              QStringLiteral("keep mine: the person's text stays after the next refresh: ") + title->text());

    askStreamInfo("set", QJsonObject{{QStringLiteral("record"), QJsonObject{{QStringLiteral("title"), title->text()}}},
                                     {QStringLiteral("platforms"), QJsonArray()}});
    editor->load();
    held = waitForCondition([editor, title] { return editor->isEnabled() && title->text() == QLatin1String("Mine again"); },
                            kRecordShownMs);
    run.check(held, QStringLiteral("saved; filled again: ") + title->text());

    bannerHeardRecord(QStringLiteral("Day 4 from Twitch"), QStringLiteral("2"), QStringLiteral("Hades II"));
    held = waitForCondition(titleReads("Day 4 from Twitch"), kBannerShownMs);
    run.check(held, QStringLiteral("not mid-edit: the change is shown at once: ") + title->text());
    run.check(banner->isVisible() && !useTheirs->isVisible(), QStringLiteral("with the note, and no \"Use theirs\""));

    delete editor;
    qInfo().noquote() << (run.failed > 0 ? QStringLiteral("banner-test: %1 failed").arg(run.failed)
                                         : QStringLiteral("banner-test: all passed"));
    return run.failed > 0 ? 1 : 0;
}

}  // namespace

bool waitForCondition(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < limitMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

HookRow streamInfoBannerHook() {
    HookRow row;
    row.name = QStringLiteral("--stream-info-banner-test");
    row.value = ValueKind::Flag;
    row.run = RunKind::Normal;
    row.needsTestHooks = true;
    row.withoutTestHooks = QStringLiteral("banner-test: needs TANDRA_TEST_HOOKS");
    row.exitCodes = {0, 1, 2};
    row.arm = [](HookFrame&, const QString&) {
        // The whole script runs on the loop's first turn, with its own waits; the loop then ends.
        QTimer::singleShot(0, qApp, [] { endRun(runBannerChecks()); });
    };
    return row;
}

}  // namespace tandra::selftest
