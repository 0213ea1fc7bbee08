#include "selftest/hooks/shell/update_channels_check.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QSettings>
#include <QStandardItemModel>
#include <QTimer>

#include <cstdio>

#include "diagnostics/updates/update_controller.h"
#include "diagnostics/updates/updates_settings_dialog.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"

namespace tandra::selftest {
namespace {

const QString kInternal = QStringLiteral("internal");
const QString kStoredChannel = QStringLiteral("updates/channel");
const QString kInternalAllowed = QStringLiteral("updates/internal_allowed");
// Where the settings dialog keeps each channel's key (a standard item's default data role).
constexpr int kChannelKeyRole = Qt::UserRole + 1;

QJsonObject teamAnswer() {
    return {{"id", "team"}, {"update_channels", QJsonArray{"stable", "beta", "internal"}}};
}
QJsonObject memberAnswer() {
    return {{"id", "member"}, {"update_channels", QJsonArray{"stable"}}};
}
QJsonObject signedOutAnswer() {
    return {{"error", "Sign in to Tandra Connect to continue."}, {"error_kind", "signed_out"}};
}
QJsonObject unreachableAnswer() {
    return {{"error", "Studio couldn't reach Tandra Connect."}, {"error_kind", "network"}};
}

// Each channel the dialog's list offers, "(off)" after the ones it can't be set to.
QStringList channelEntries(const QWidget* dialog) {
    for (QComboBox* box : dialog->findChildren<QComboBox*>()) {
        auto* model = qobject_cast<QStandardItemModel*>(box->model());
        if (model == nullptr) {
            continue;
        }
        QStringList entries;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QStandardItem* item = model->item(row);
            entries << item->data(kChannelKeyRole).toString() + (item->isEnabled() ? QString() : QStringLiteral("(off)"));
        }
        return entries;
    }
    return {};
}

QString channelNote(const QWidget* dialog) {
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->property("channelNote").toBool()) {
            return label->text();
        }
    }
    return {};
}

class ChannelCheck {
  public:
    ChannelCheck(UpdateController& controller, QWidget* dialog, const UpdateBases& bases)
        : controller_(controller), dialog_(dialog), bases_(bases) {}

    QStringList run() {
        const QString fallback = controller_.betaOpen() ? QStringLiteral("beta") : QStringLiteral("stable");
        const QString shownFallback = controller_.betaOpen() ? QStringLiteral("Beta") : QStringLiteral("Stable");

        feed(memberAnswer());
        QSettings().setValue(kStoredChannel, QStringLiteral("stable"));
        controller_.setChannel(kInternal);
        note(controller_.storedChannel() == QLatin1String("stable"), QStringLiteral("a member could pick Internal"));
        note(!joined().contains(kInternal), QStringLiteral("member sees Internal: ") + joined());

        feed(teamAnswer());
        note(channelEntries(dialog_).contains(kInternal), QStringLiteral("team doesn't see Internal: ") + joined());
        controller_.setChannel(kInternal);
        note(controller_.channel() == kInternal, QStringLiteral("team isn't following Internal: ") + controller_.channel());
        note(base() == bases_.internalBase, QStringLiteral("Internal isn't asked at Connect: ") + base());
        note(channelNote(dialog_).contains(QLatin1String("Tandra team")), QStringLiteral("team note: ") + channelNote(dialog_));

        feed(unreachableAnswer());
        note(controller_.channel() == kInternal && channelEntries(dialog_).contains(kInternal),
             QStringLiteral("an unreachable Connect dropped team access"));

        for (const auto& [answer, name] : {std::pair{memberAnswer(), QStringLiteral("member")},
                                           std::pair{signedOutAnswer(), QStringLiteral("signed out")}}) {
            feed(teamAnswer());
            feed(answer);
            note(!joined().contains(kInternal), name + QStringLiteral(" still sees Internal: ") + joined());
            note(controller_.storedChannel() == kInternal, name + QStringLiteral(": the stored choice changed"));
            note(controller_.channel() == fallback,
                 name + QStringLiteral(" follows ") + controller_.channel() + QStringLiteral(", not ") + fallback);
            note(base() == bases_.publicBase, name + QStringLiteral(" still asks ") + base());
            note(channelNote(dialog_).contains(QStringLiteral("follows %1 instead").arg(shownFallback)),
                 name + QStringLiteral(" note: ") + channelNote(dialog_));
        }

        feed(teamAnswer());
        note(controller_.channel() == kInternal && base() == bases_.internalBase,
             QStringLiteral("regaining team access didn't bring Internal back"));
        QSettings().setValue(kStoredChannel, QStringLiteral("stable"));
        return failures_;
    }

  private:
    // Pinned: the account service's own answer, asked when the dialog opens, never lands in
    // between the made-up ones.
    void feed(const QJsonObject& answer) { controller_.pinEntitlement(answer); }
    void note(bool held, const QString& failure) {
        if (!held) {
            failures_ << failure;
        }
    }
    QString joined() const { return channelEntries(dialog_).join(QLatin1Char(',')); }
    QString base() const { return controller_.status().value(QLatin1String("base")).toString(); }

    UpdateController& controller_;
    QWidget* dialog_;
    UpdateBases bases_;
    QStringList failures_;
};

HookRow updateChannelsRow() {
    HookRow row;
    row.name = QStringLiteral("--update-channels-check");
    row.value = ValueKind::Flag;
    row.run = RunKind::Normal;
    row.needsTestHooks = true;
    row.exitCodes = {0, 1, 2};
    row.arm = [](HookFrame& frame, const QString&) {
        if (frame.window == nullptr || !switchValue(frame.arguments, QStringLiteral("--quit-for-update-after")).isEmpty()) {
            return;
        }
        auto* updates = frame.window->findChild<UpdateController*>();
        const QStringList failures = updates != nullptr
                                         ? updateChannelFailures(*updates, frame.window, builtInUpdateBases())
                                         : QStringList{QStringLiteral("the main window has no update controller")};
        for (const QString& failure : failures) {
            std::printf("update-channels-check: FAIL %s\n", failure.toLocal8Bit().constData());
        }
        if (failures.isEmpty()) {
            std::printf("update-channels-check: ok\n");
        }
        std::fflush(stdout);
        const int code = failures.isEmpty() ? 0 : 1;
        QTimer::singleShot(0, frame.app, [code] { endRun(code); });
    };
    return row;
}

}  // namespace

UpdateBases builtInUpdateBases() {
    return {QStringLiteral("https://downloads.tandra.studio"), QStringLiteral("https://connect.tandra.studio/updates")};
}

QStringList updateChannelFailures(UpdateController& controller, QWidget* parent, const UpdateBases& bases) {
    // The made-up answers leave the account's right as it was stored before, not the team's.
    const QVariant allowedBefore = QSettings().value(kInternalAllowed);
    UpdatesSettingsDialog dialog(&controller, parent);
    dialog.show();
    const QStringList failures = ChannelCheck(controller, &dialog, bases).run();
    if (allowedBefore.isValid()) {
        QSettings().setValue(kInternalAllowed, allowedBefore);
    } else {
        QSettings().remove(kInternalAllowed);
    }
    return failures;
}

std::vector<HookRow> updateChannelHooks() {
    return {updateChannelsRow()};
}

}  // namespace tandra::selftest
