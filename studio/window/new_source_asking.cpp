// The new-source card's wiring in the main window.

#include "window/new_source_asking.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSettings>
#include <QWidget>

#include "core/core_client.h"
#include "mixer/mixer_panel.h"
#include "mixer/newsource/new_source_card.h"
#include "window/live/destinations.h"

namespace tandra {

AskContext newSourceAskContext(const QWidget& window) {
    return {.orbiskOn = destinations::on().contains(QStringLiteral("orbisk")),
            .askEnabled = askNewSources(QSettings()),
            .setupOpen = window.findChild<QWidget*>(QStringLiteral("OrbiskSetupDialog")) != nullptr,
            .askingAllowed = newSourceAskingAllowed()};
}

NewSourceAudioCard* attachNewSourceCard(QWidget& window, CoreClient& client, MixerPanel& mixer,
                                        std::function<void(const QString&, int)> toast) {
    auto* card = new NewSourceAudioCard(client, &window);
    card->setAnchor(&mixer);
    QObject::connect(card, &NewSourceAudioCard::asking, &mixer, &MixerPanel::setAsking);
    QObject::connect(card, &NewSourceAudioCard::stoppedAsking, card, [toast] {
        toast(QCoreApplication::translate("tandra::MainWindow",
                                          "Studio won't ask about new sources. Turn it back on "
                                          "in Settings › Ask about audio for new sources."),
              6000);
    });
    // The Orbisk audio set-up asks about every source itself.
    QObject::connect(&mixer, &MixerPanel::openOrbiskSetup, card, &NewSourceAudioCard::stopAsking);
    QObject::connect(
        &client, &CoreClient::committed, card, [card, &window](const QJsonArray& commands) {
            const QStringList ids = newSourceAudio().take(commands, newSourceAskContext(window));
            if (!ids.isEmpty()) {
                card->ask(ids);
            }
        });
    return card;
}

}  // namespace tandra
