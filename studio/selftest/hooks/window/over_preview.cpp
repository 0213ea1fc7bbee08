#include "selftest/hooks/window/over_preview.h"

#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolTip>

#include <memory>

#include "core/core_client.h"
#include "mixer/newsource/new_source_card.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/window/parity_scene.h"
#include "sources/typed_values.h"
#include "window/toast.h"

namespace tandra::selftest {

namespace {

constexpr int kStepAtMs = 1500;
constexpr int kCardReportAfterMs = 4000;
constexpr int kCardMoveAfterMs = 2500;
constexpr int kToastMoveAfterMs = 1000;
constexpr int kTipShownMs = 600000;
constexpr int kRendererPollMs = 100;

// The main preview: the last preview under the window that drew with a renderer of its own.
PreviewWidget* rendererPreview(QWidget* window) {
    PreviewWidget* found = nullptr;
    for (PreviewWidget* preview : window->findChildren<PreviewWidget*>()) {
        if (preview->renderer() != nullptr) {
            found = preview;
        }
    }
    return found;
}

// The top-left corner that puts `widget`'s centre on `centre` (in its parent's coordinates).
QPoint centredAt(const QWidget* widget, QPoint centre) {
    return {centre.x() - widget->width() / 2, centre.y() - widget->height() / 2};
}

void askCardAboutMicrophone(QWidget* window, CoreClient* client, bool moveOver, QPoint previewCentre) {
    NewSourceAudioCard::setDismissMs(0);
    const QString source = addParityLayer(*client, QStringLiteral("tandra.audio_input"),
                                          QStringLiteral("Microphone"),
                                          {{"device", typedText(QStringLiteral("default"))}});
    QPointer<NewSourceAudioCard> card = window->findChild<NewSourceAudioCard*>();
    if (source.isEmpty() || card.isNull()) {
        return;
    }
    card->ask({source});
    QTimer::singleShot(kCardReportAfterMs, window, [card] {
        if (card.isNull()) {
            return;
        }
        reportLine(QStringLiteral("over-preview: card %1,%2 %3x%4 hint %5x%6")
                       .arg(card->x())
                       .arg(card->y())
                       .arg(card->width())
                       .arg(card->height())
                       .arg(card->sizeHint().width())
                       .arg(card->sizeHint().height()));
    });
    if (moveOver) {
        QTimer::singleShot(kCardMoveAfterMs, window, [card, previewCentre] {
            if (card.isNull()) {
                return;
            }
            QWidget* parent = card->parentWidget();
            card->move(centredAt(card, parent ? parent->mapFromGlobal(previewCentre) : previewCentre));
            card->raise();
        });
    }
}

void runStep(QWidget* window, CoreClient* client, const QStringList& parts) {
    PreviewWidget* preview = rendererPreview(window);
    if (preview == nullptr) {
        return;
    }
    const QPoint centre = preview->mapToGlobal(preview->rect().center());
    const bool card = parts.contains(QStringLiteral("card"));
    const bool cardOver = parts.contains(QStringLiteral("card-over"));
    if ((card || cardOver) && client != nullptr) {
        askCardAboutMicrophone(window, client, cardOver, centre);
    }
    if (parts.contains(QStringLiteral("toast-over"))) {
        QTimer::singleShot(kToastMoveAfterMs, window, [window, centre] {
            for (Toast* toast : window->findChildren<Toast*>()) {
                if (toast->isVisible()) {
                    toast->move(centredAt(toast, window->mapFromGlobal(centre)));
                    toast->raise();
                }
            }
        });
    }
    if (parts.contains(QStringLiteral("tip"))) {
        QToolTip::showText(centre + QPoint(0, 60), QObject::tr("A tooltip over the preview"), preview, QRect(),
                           kTipShownMs);
    }
    if (parts.contains(QStringLiteral("menu"))) {
        auto* menu = new QMenu(window);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(QObject::tr("Copy screenshot"));
        menu->addAction(QObject::tr("Save screenshot…"));
        menu->addSeparator();
        menu->addAction(QObject::tr("A popup over the preview"));
        menu->popup(centre + QPoint(-120, -40));
    }
}

}  // namespace

QStringList overPreviewParts(const QStringList& arguments) {
    QStringList parts;
    for (const QString& part : switchValue(arguments, QStringLiteral("--over-preview")).split(QLatin1Char(','))) {
        if (!part.trimmed().isEmpty()) {
            parts.append(part.trimmed());
        }
    }
    return parts;
}

void armOverPreview(HookFrame& frame) {
    const QStringList parts = overPreviewParts(frame.arguments);
    if (parts.isEmpty()) {
        return;
    }
    QWidget* window = frame.window;
    CoreClient* client = frame.client;
    // A loaded machine may not have made the preview's renderer yet: the step waits for it.
    QTimer::singleShot(kStepAtMs, window, [window, client, parts] {
        auto ticks = std::make_shared<int>(0);
        auto* poll = new QTimer(window);
        poll->setInterval(kRendererPollMs);
        QObject::connect(poll, &QTimer::timeout, window, [window, client, parts, ticks, poll] {
            if (rendererPreview(window) == nullptr && ++*ticks < kPollTicks) {
                return;
            }
            poll->deleteLater();
            runStep(window, client, parts);
        });
        poll->start();
    });
}

}  // namespace tandra::selftest
