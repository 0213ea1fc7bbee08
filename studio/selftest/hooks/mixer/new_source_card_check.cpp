#include "selftest/hooks/mixer/new_source_card_check.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <memory>

#include "core/core_client.h"
#include "mixer/mixer_panel.h"
#include "mixer/newsource/new_source_audio.h"
#include "mixer/newsource/new_source_card.h"
#include "mixer/setup/orbisk_setup_dialog.h"
#include "selftest/harness/steps.h"
#include "selftest/hooks/mixer/check_sources.h"
#include "selftest/hooks/mixer/new_source_card_layouts.h"

namespace tandra::selftest {
namespace {

// The service always takes what viewers mix over Quillet in this build.
const QString kViewerMixTransport = QStringLiteral("quillet");

constexpr const char* kInput = "tandra.audio_input";
constexpr const char* kOutput = "tandra.audio_output";
constexpr const char* kMedia = "tandra.media";

struct CardRun {
    CoreClient* client = nullptr;
    QPointer<QWidget> window;
    QPointer<NewSourceAudioCard> card;
    QPointer<MixerPanel> mixer;
    QStringList failures;

    void check(bool passed, const QString& text) {
        const QByteArray line = "new-source-card: " + QByteArray(passed ? "ok  " : "FAIL") + ' ' + text.toLocal8Bit() + '\n';
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
        std::fflush(stdout);
        if (!passed) {
            failures << text;
        }
    }
    QString add(const char* type, const QString& name) { return addCardSource(*client, type, name); }
    QString visibility(const QString& id) const {
        return client->readers().source(id).value("audio").toObject().value("visibility").toString();
    }
    bool quiet() const { return card && card->current().isEmpty(); }
    bool asksAbout(const QString& id) const { return card && !id.isEmpty() && card->current() == id; }
    bool choiceIs(const QString& viewers, bool inVod) const {
        return card && card->choice().viewers == viewers && card->choice().inVod == inVod;
    }
    QString collectionText() const {
        return QString::fromUtf8(QJsonDocument(client->readers().collection()).toJson(QJsonDocument::Compact));
    }

    static QString addCardSource(CoreClient& client, const char* type, const QString& name) {
        return addCheckSource(client, type, name, QStringLiteral("default"));
    }
};

void setAsking(bool on) {
    QSettings settings;
    setAskNewSources(settings, on);
}

bool askingSetting() {
    return askNewSources(QSettings());
}

void runCardCheck(CardRun& run) {
    CoreClient& client = *run.client;
    const QString mic = run.add(kInput, QStringLiteral("Microphone"));
    run.check(run.asksAbout(mic) && run.card->isVisible(), QStringLiteral("a new microphone is asked about"));
    run.check(run.choiceIs(QStringLiteral("slider"), true), QStringLiteral("it starts on Own slider, In VOD"));
    QWidget* focus = run.window ? run.window->focusWidget() : nullptr;
    run.check(focus == nullptr || (focus != run.card && !run.card->isAncestorOf(focus)),
              QStringLiteral("the card doesn't take the keyboard"));
    if (run.card) {
        run.card->choose(QStringLiteral("slider"), false);
        run.card->apply();
    }
    run.check(run.visibility(mic) == QLatin1String("public_drop_vod"), QStringLiteral("Apply writes Live only (Viewers, not in VOD)"));
    run.check(run.quiet() && !run.card->isVisible(), QStringLiteral("the card closes after Apply"));
    client.undo();
    run.check(run.visibility(mic) == QLatin1String("public"), QStringLiteral("one undo puts it back"));
    run.check(run.quiet(), QStringLiteral("undo doesn't ask again"));
    client.redo();
    run.check(run.visibility(mic) == QLatin1String("public_drop_vod") && run.quiet(), QStringLiteral("redo doesn't ask again"));

    const QString spotify = run.add(kOutput, QStringLiteral("Spotify"));
    run.check(run.asksAbout(spotify), QStringLiteral("Spotify is asked about"));
    run.check(run.choiceIs(QStringLiteral("slider"), false), QStringLiteral("Spotify starts on Live only"));
    const QString before = run.collectionText();
    if (run.card) {
        run.card->keep();
    }
    run.check(before == run.collectionText() && run.visibility(spotify) == QLatin1String("public_drop_vod"),
              QStringLiteral("closing keeps what's set"));
    client.undo();
    run.check(client.readers().source(spotify).isEmpty() && run.quiet(), QStringLiteral("undoing the add asks nothing"));
    client.redo();
    run.check(!client.readers().source(spotify).isEmpty() && run.quiet(), QStringLiteral("redoing the add asks nothing"));

    const QJsonObject original = client.readers().source(mic);
    const QString copy = CoreClient::newId();
    client.transact(QObject::tr("Duplicate"), QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                                     {"id", copy},
                                                                     {"type_id", original.value("type_id")},
                                                                     {"name", "Microphone copy"},
                                                                     {"props", original.value("props")},
                                                                     {"audio", original.value("audio")}}});
    run.check(!client.readers().source(copy).isEmpty() && run.quiet(), QStringLiteral("a duplicate isn't asked about"));
    QString error;
    const bool reopened = client.reopen(client.folder(), &error);
    run.check(reopened && run.quiet(), QStringLiteral("opening a collection asks nothing"));

    auto* walkthrough = new OrbiskSetupDialog(client, QStringLiteral("check"), kViewerMixTransport, run.window);
    walkthrough->show();
    const QString headset = run.add(kInput, QStringLiteral("Headset"));
    run.check(!headset.isEmpty() && run.quiet(), QStringLiteral("not while the walkthrough is open"));
    walkthrough->close();
    delete walkthrough;
    run.check(run.quiet(), QStringLiteral("nor afterwards for that source"));

    setAsking(false);
    const QString game = run.add(kOutput, QStringLiteral("Game"));
    run.check(!game.isEmpty() && run.quiet(), QStringLiteral("Don't ask for new sources is kept"));
    setAsking(true);

    const QString clip = run.add(kMedia, QStringLiteral("Intro clip"));
    run.check(run.asksAbout(clip) && run.choiceIs(QStringLiteral("no_slider"), true),
              QStringLiteral("back on: a media clip is asked about (No slider, In VOD)"));
    if (run.card) {
        run.card->keep();
    }
    const QString guest = run.add(kInput, QStringLiteral("Guest mic"));
    const QString playlist = run.add(kOutput, QStringLiteral("Lofi playlist"));
    run.check(run.asksAbout(guest) && run.card->queued().size() == 1, QStringLiteral("two new sources: the first now, one waiting"));
    if (run.card) {
        run.card->keep();
    }
    run.check(run.asksAbout(playlist) && !run.card->choice().inVod, QStringLiteral("then the second (a playlist starts Live only)"));
    if (run.card) {
        run.card->keep();
    }
    run.check(run.quiet() && run.card->queued().isEmpty(), QStringLiteral("each asked once"));

    const QString third = run.add(kInput, QStringLiteral("Mic 3"));
    run.check(run.asksAbout(third), QStringLiteral("asked again for a new one"));
    if (run.card) {
        for (QPushButton* button : run.card->findChildren<QPushButton*>()) {
            if (button->text() == QCoreApplication::translate("tandra::NewSourceAudioCard", "Don't ask for new sources")) {
                button->click();
            }
        }
    }
    run.check(run.quiet() && !askingSetting(), QStringLiteral("the card's Don't ask saves it and closes"));
    setAsking(true);
    QApplication::processEvents();

    const QString noted = run.visibility(clip);
    QToolButton* badge = nullptr;
    if (run.mixer) {
        for (QToolButton* button : run.mixer->findChildren<QToolButton*>(QStringLiteral("VodBadge"))) {
            if (button->isVisible() && button->accessibleDescription().startsWith(QLatin1String("No slider, in VOD"))) {
                badge = button;
            }
        }
    }
    run.check(badge != nullptr, QStringLiteral("a No slider, in VOD row has an In VOD badge"));
    if (badge != nullptr) {
        badge->click();
        QApplication::processEvents();
        run.check(noted == QLatin1String("hidden_keep_vod") && run.visibility(clip) == QLatin1String("hidden_drop_vod"),
                  QStringLiteral("clicking it makes it Live only (No slider, not in VOD)"));
        client.undo();
        run.check(run.visibility(clip) == QLatin1String("hidden_keep_vod"), QStringLiteral("undo puts it back in the VOD"));
    }

    client.transact(QObject::tr("Not sent"),
                    QJsonArray{QJsonObject{{"cmd", "set_audio"},
                                           {"source", game},
                                           {"field", QJsonObject{{"field", "visibility"}, {"value", "not_sent"}}}}});
    QApplication::processEvents();
    int notSent = 0;
    if (run.mixer) {
        for (const QToolButton* button : run.mixer->findChildren<QToolButton*>(QStringLiteral("VodBadge"))) {
            notSent += button->text() == QLatin1String("Not sent") ? 1 : 0;
        }
    }
    run.check(notSent >= 1, QStringLiteral("a Not sent source shows Not sent"));

    const bool ok = run.failures.isEmpty();
    std::printf("new-source-card: %s\n", ok ? "ok" : "FAILED");
    std::fflush(stdout);
    endRun(ok ? 0 : 4);
}

// The card asking about the new source, pictured with the window around it and cropped to the
// card and the mixer.
int pictureCard(QWidget* window, NewSourceAudioCard* card, MixerPanel* mixer, const QString& sourceId, const QString& path) {
    if (window == nullptr || card == nullptr || mixer == nullptr || card->current() != sourceId || sourceId.isEmpty()) {
        std::fputs("new-source-card: no card for the new source\n", stdout);
        std::fflush(stdout);
        return 5;
    }
    const QPixmap whole = window->grab();
    QString windowPath = path;
    windowPath.replace(QStringLiteral(".png"), QStringLiteral("-window.png"));
    whole.save(windowPath);
    QRect around = QRect(card->mapTo(window, QPoint(0, 0)), card->size())
                       .united(QRect(mixer->mapTo(window, QPoint(0, 0)), mixer->size()))
                       .adjusted(-12, -12, 12, 12)
                       .intersected(window->rect());
    const qreal ratio = whole.devicePixelRatio();
    const QRect pixels(QPoint(qRound(around.x() * ratio), qRound(around.y() * ratio)),
                       QSize(qRound(around.width() * ratio), qRound(around.height() * ratio)));
    return whole.copy(pixels).save(path) ? 0 : 3;
}

HookRow newSourceCardRow(RunKind run) {
    HookRow row;
    row.name = QStringLiteral("--new-source-card");
    row.value = ValueKind::Text;
    row.run = run;
    row.editsCollection = true;
    row.exitCodes = {0, 2, 3, 4, 5, 9, 12};
    row.arm = [](HookFrame& frame, const QString& value) {
        const bool check = value == QLatin1String("check");
        const bool source = value == QLatin1String("mic") || value == QLatin1String("spotify") || value == QLatin1String("media");
        if (!check && !source && !isMixerLayoutValue(value)) {
            QTimer::singleShot(0, frame.app, [] { endRun(2); });
            return;
        }
        auto run = std::make_shared<CardRun>();
        run->client = frame.client;
        run->window = frame.window;
        run->card = frame.window->findChild<NewSourceAudioCard*>();
        run->mixer = frame.window->findChild<MixerPanel*>();
        if (!run->card || !run->mixer) {
            QTimer::singleShot(0, frame.app, [] { endRun(12); });
            return;
        }
        if (isMixerLayoutValue(value)) {
            setNewSourceAskingAllowed(false);  // the pictured mixer is a panel of its own
            armMixerLayoutPicture(frame, value);
            return;
        }
        setNewSourceAskingAllowed(true);
        NewSourceAudioCard::setDismissMs(0);
        if (check) {
            QTimer::singleShot(500, frame.app, [run] { runCardCheck(*run); });
            return;
        }
        setNewSourceAskingAllowed(false);
        run->add(kOutput, QStringLiteral("Desktop Audio"));
        if (value != QLatin1String("mic")) {
            run->add(kInput, QStringLiteral("Microphone"));
        }
        setNewSourceAskingAllowed(true);
        const QString path = frame.picturePath;
        QTimer::singleShot(500, frame.app, [run, value, path, app = frame.app] {
            const QString id = value == QLatin1String("mic")       ? run->add(kInput, QStringLiteral("Microphone"))
                               : value == QLatin1String("spotify") ? run->add(kOutput, QStringLiteral("Spotify"))
                                                                   : run->add(kMedia, QStringLiteral("Intro clip"));
            QTimer::singleShot(700, app, [run, id, path] { endRun(pictureCard(run->window, run->card, run->mixer, id, path)); });
        });
    };
    return row;
}

}  // namespace

std::vector<HookRow> newSourceCardHooks() {
    // The same steps in a normal run and in a picture run ("--snapshot" names the picture).
    return {newSourceCardRow(RunKind::Normal), newSourceCardRow(RunKind::Picture)};
}

}  // namespace tandra::selftest
