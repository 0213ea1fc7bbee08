// The new-source card's wiring in the main window.

#include "window/new_source_asking.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSettings>
#include <QWidget>

#include "core/core_client.h"
#include "mixer/mixer_panel.h"
#include "mixer/newsource/new_source_card.h"
#include "mixer/setup/orbisk_setup_dialog.h"
#include "window/live/destinations.h"

namespace tandra {
namespace {

// The switches of the self-test and measurement modes.
bool selfTestLaunch(const QStringList& arguments) {
    // clang-format off
    static const QStringList switches{
        "--theme-studio-coverage", "--theme-studio-done", "--theme-studio-switch",
        "--theme-studio-switch-confirm", "--theme-studio", "--theme-studio-perf",
        "--theme-studio-scrub", "--idle-wakeups", "--chat-bench", "--files-folders",
        "--drag-reorder", "--radius-drag", "--apply-gradient", "--chat-alert-words",
        "--offcanvas-layer", "--multi-select", "--style-copy", "--inspector-fit",
        "--inspector-fold-check", "--pick-font", "--crop-bounds", "--crop-drag", "--snap-border",
        "--nested-edit", "--scene-crop-check", "--click-at", "--scrub-test", "--move-layer",
        "--layers-drag", "--layers-scroll", "--mixer-live", "--viewer-mix-scroll-check",
        "--chat-alert-sound", "--mixer-strips-check", "--mixer-rows-check", "--add-menu",
        "--short-layout-check", "--fit-report", "--video-menu", "--manage-layouts", "--live-test",
        "--destination-audio", "--add-platform", "--orbisk-setup", "--stream-info-banner-test",
        "--stream-info", "--follow-test", "--sign-in", "--sign-in-test", "--duplicate-scene",
        "--vertical-pin", "--camera-source", "--screenshot-menus", "--canvas-custom",
        "--layer-menu-check", "--sources-manager", "--dynamic-library", "--recordings-folder",
        "--developer", "--gallery", "--drop", "--export", "--import", "--permissions",
        "--update-sheet", "--flatpak-update-selftest", "--fresh-log-check", "--over-preview",
        "--choose-again-check"};
    // clang-format on
    for (const QString& argument : arguments) {
        if (switches.contains(argument)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void setNewSourceAskingForLaunch(const QStringList& arguments) {
    if (arguments.contains(QStringLiteral("--new-source-card"))) {
        destinations::setOn(QStringLiteral("orbisk"), true);
        setNewSourceAskingAllowed(true);
        NewSourceAudioCard::setDismissMs(0);
        return;
    }
    if (selfTestLaunch(arguments)) {
        setNewSourceAskingAllowed(false);
    }
    if (arguments.contains(QStringLiteral("--snapshot"))) {
        NewSourceAudioCard::setDismissMs(0);
    }
}

AskContext newSourceAskContext(const QWidget& window) {
    return {.orbiskOn = destinations::on().contains(QStringLiteral("orbisk")),
            .askEnabled = askNewSources(QSettings()),
            .setupOpen = window.findChild<OrbiskSetupDialog*>() != nullptr,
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
