#include "selftest/hooks/window/platform_pictures.h"

#include <QJsonDocument>
#include <QListWidget>

#include "selftest/harness/switches.h"

namespace tandra::selftest {
namespace {
// Named within, so that a unity batch's other files' local names never meet these.
namespace platform_shots {

// Where an edited sample destination sends without "--server": nothing listens there.
const QString kLocalTestServer = QStringLiteral("rtmp://127.0.0.1:1935/live");
// What the platforms list writes after a name: the chat marks.
const QString kMarksAfterName = QStringLiteral("  \u2022");

}  // namespace platform_shots
}  // namespace

int platformRow(const QListWidget* list, const QString& name) {
    if (name.isEmpty() || name.startsWith(QStringLiteral("--"))) {
        return -1;
    }
    for (int i = 0; i < list->count(); ++i) {
        const QString text = list->item(i)->text();
        if (text == name || text.startsWith(name + platform_shots::kMarksAfterName)) {
            return i;
        }
    }
    return -1;
}

QJsonObject editedDestination(const QStringList& arguments, const QString& platform) {
    const QString name = switchValue(arguments, QStringLiteral("--dest-name"));
    const QString server = switchValue(arguments, QStringLiteral("--server"));
    QJsonObject record{{"id", "edit-sample"},
                       {"platform", platform},
                       {"name", name.isEmpty() ? platform : name},
                       {"server", server.isEmpty() ? platform_shots::kLocalTestServer : server},
                       {"canvas", "main"}};
    if (const QString ingest = switchValue(arguments, QStringLiteral("--dest-ingest")); !ingest.isEmpty()) {
        record.insert("ingest", ingest);
    }
    // An encode that is not a JSON object is left out, as the switch not given.
    const QJsonDocument encode =
        QJsonDocument::fromJson(switchValue(arguments, QStringLiteral("--dest-encode")).toUtf8());
    if (encode.isObject()) {
        record.insert("encode", encode.object());
    }
    if (const QString mix = switchValue(arguments, QStringLiteral("--dest-audio-mix")); !mix.isEmpty()) {
        record.insert("audio_mix", mix);
    }
    return record;
}

}  // namespace tandra::selftest
