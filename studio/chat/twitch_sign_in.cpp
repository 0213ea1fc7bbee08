// Signing in to Twitch again from the dock (device code): the code is shown, the approval is
// waited for off the job pool, and the new sign-in replaces the old one in the core.

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <memory>

#include "chat/chat_dock.h"
#include "chat/chat_events.h"
#include "chat/saved_destinations.h"
#include "core/blocking_job.h"
#include "core/core_jobs.h"

namespace tandra::chat {

namespace {

// The saved Twitch destination whose chat the studio reads: {"id", "name"}, or empty.
QJsonObject twitchAccount() {
    const QJsonArray saved = savedDestinations();
    for (const QJsonValue& value : saved) {
        const QJsonObject entry = value.toObject();
        if (jsonText(entry, QStringLiteral("platform")) == QLatin1String("twitch") &&
            entry.value(QStringLiteral("chat")).toBool() &&
            !jsonText(entry, QStringLiteral("id")).isEmpty()) {
            return entry;
        }
    }
    return {};
}

}  // namespace

void ChatDock::signInTwitchAgain() {
    const QJsonObject account = twitchAccount();
    if (account.isEmpty()) {
        return;
    }
    const ChatCoreEntries core = entries_;
    if (core.twitchSignInStart == nullptr ||
        (core.twitchSignInFinish == nullptr && core.twitchSignInWait == nullptr)) {
        setStatus(tr("Twitch sign-in isn't available in this core yet.").toHtmlEscaped());
        return;
    }
    const QByteArray id = jsonText(account, QStringLiteral("id")).toUtf8();
    const QByteArray name = jsonText(account, QStringLiteral("name")).toUtf8();

    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Sign in to Twitch again"));
    dialog->resize(420, 220);
    auto* layout = new QVBoxLayout(dialog);
    auto* explanation = new QLabel(tr("Studio now shows every emote you can use on Twitch. Twitch asks "
                                      "you to approve that once: until you do, you stay signed in "
                                      "as you are."),
                                   dialog);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    auto* code = new QLabel(dialog);
    QFont big = code->font();
    if (big.pixelSize() > 0) {
        big.setPixelSize(big.pixelSize() * 2);
    } else {
        big.setPointSizeF(big.pointSizeF() * 2);
    }
    big.setWeight(QFont::Bold);
    code->setFont(big);
    code->setAlignment(Qt::AlignCenter);
    code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    code->setObjectName(QStringLiteral("TwitchCode"));
    auto* status = new QLabel(tr("Asking Twitch for a code…"), dialog);
    status->setWordWrap(true);
    status->setObjectName(QStringLiteral("Muted"));
    status->setProperty("role", QStringLiteral("status"));
    auto* button = new QPushButton(tr("Cancel"), dialog);
    layout->addWidget(code);
    layout->addWidget(status);
    layout->addWidget(button, 0, Qt::AlignRight);
    connect(button, &QPushButton::clicked, dialog, &QDialog::close);
    auto pending = std::make_shared<bool>(true);
    const auto cancelWait = [core, pending] {
        if (*pending && core.twitchSignInCancel != nullptr) {
            *pending = false;
            core.twitchSignInCancel();
        }
    };
    connect(dialog, &QDialog::finished, this, cancelWait);
    // The dialog can also go unfinished, with the dock or the window at the quit: the wait ends
    // then too, so the program's end is not held by it.
    connect(dialog, &QObject::destroyed, dialog, cancelWait);

    const auto finished = [this, core, id, name, status, button, pending](const QJsonObject& answer) {
        *pending = false;
        if (answer.value(QStringLiteral("ok")).toBool()) {
            if (core.twitchClientReload != nullptr) {
                core.takeText(core.twitchClientReload(id.constData(), name.constData()));
            }
            if (core.connectTwitchChat != nullptr) {
                core.takeText(core.connectTwitchChat(id.constData(), name.constData()));
            }
            forgetEmotes(QStringLiteral("twitch"));
            status->setText(tr("Signed in again. Your Twitch emotes are in the picker."));
            button->setText(tr("Done"));
            return;
        }
        const QString error = jsonText(answer, QStringLiteral("error"));
        status->setText(error.isEmpty()
                            ? tr("Twitch sign-in didn't finish. You're still signed in as before.")
                            : error);
    };
    offThread(dialog, nullptr,
              [core, id] { return core.readJson(core.twitchSignInStart(id.constData())); },
              [dialog, core, id, code, status, pending, finished](const QJsonObject& answer) {
                  const QString userCode = jsonText(answer, QStringLiteral("user_code"));
                  if (userCode.isEmpty()) {
                      *pending = false;
                      const QString error = jsonText(answer, QStringLiteral("error"));
                      status->setText(error.isEmpty() ? ChatDock::tr("Twitch sign-in didn't start.")
                                                      : error);
                      return;
                  }
                  code->setText(userCode);
                  status->setText(
                      answer.value(QStringLiteral("browser")).toBool()
                          ? ChatDock::tr("Approve Tandra Studio on Twitch's page in your browser. "
                                         "It should show this code.")
                          : ChatDock::tr("Open %1 in your browser and enter this code.")
                                .arg(jsonText(answer, QStringLiteral("verification_uri"))));
                  // The approval can take minutes: it waits on a thread of its own.
                  runBlockingJob(dialog,
                                 [core, id] {
                                     auto* wait = core.twitchSignInFinish != nullptr ? core.twitchSignInFinish
                                                                                      : core.twitchSignInWait;
                                     return core.readJson(wait(id.constData()));
                                 },
                                 finished);
              });
    dialog->show();
}

}  // namespace tandra::chat
