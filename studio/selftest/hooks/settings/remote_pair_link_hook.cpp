#include "selftest/hooks/settings/remote_pair_link_hook.h"

#include <QFile>
#include <QTimer>
#include <QWidget>

#include "ffi/tandra_core.h"

namespace tandra::selftest {
namespace {

constexpr int kWriteAfterMs = 1500;
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

QByteArray takePairLinkText(char* text) {
    QByteArray copied = text != nullptr ? QByteArray(text) : QByteArray();
    core_free_string(text);
    return copied;
}

void writePairLink(const QString& path) {
    core_free_string(core_set_remote_control_settings(R"({"allow_network":true})"));
    QByteArray state = takePairLinkText(core_remote_control_settings_json());
    if (state.isEmpty()) {
        state = "{}";
    }
    writeOwnerOnly(path, state);
    qInfo().noquote() << QStringLiteral("remote-pair-link: written");
}

}  // namespace

bool writeOwnerOnly(const QString& path, const QByteArray& text) {
    QFile file(path);
    // A new file is made the owner's; one already there is made so before the text goes in.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, kOwnerOnly)) {
        return false;
    }
    return file.setPermissions(kOwnerOnly) && file.write(text) == text.size() && file.flush();
}

HookRow remotePairLinkHook() {
    HookRow row;
    row.name = QStringLiteral("--remote-pair-link");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.combinable = true;
    row.exitCodes = {};
    row.arm = [](HookFrame& frame, const QString& path) {
        if (frame.window != nullptr) {
            QTimer::singleShot(kWriteAfterMs, frame.window, [path] { writePairLink(path); });
        }
    };
    return row;
}

}  // namespace tandra::selftest
