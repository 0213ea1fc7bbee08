#include "selftest/hooks/mixer/new_source_card_layouts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include "core/core_client.h"
#include "mixer/mixer_panel.h"
#include "selftest/harness/hook_frame.h"
#include "selftest/harness/picture_exits.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/mixer/check_sources.h"

namespace tandra::selftest {
namespace {

constexpr int kLayoutPictureMs = 900;

struct LayoutSource {
    const char* name;
    const char* type;
};

// The last one is kept away from viewers, so the picture shows its "Not sent" badge too.
constexpr LayoutSource kLayoutSources[] = {
    {"Microphone", "tandra.audio_input"}, {"Desktop Audio", "tandra.audio_output"}, {"Spotify", "tandra.audio_output"},
    {"Intro clip", "tandra.media"},       {"Game", "tandra.audio_output"},
};

bool keepFromViewers(CoreClient& client, const QString& source) {
    return client.transact(QObject::tr("Not sent"),
                           QJsonArray{QJsonObject{{"cmd", "set_audio"},
                                                  {"source", source},
                                                  {"field", QJsonObject{{"field", "visibility"}, {"value", "not_sent"}}}}});
}

// The default unless the text holds exactly a width and a height, both above zero.
QSize mixerLayoutSize(const QString& value, const QString& sizeText) {
    const QStringList fields = sizeText.split(QLatin1Char('x'));
    if (fields.size() == 2 && numberIn(fields[0]) > 0 && numberIn(fields[1]) > 0) {
        return {numberIn(fields[0]), numberIn(fields[1])};
    }
    return value == QLatin1String("compact") ? QSize(360, 520) : QSize(760, 400);
}

}  // namespace

bool isMixerLayoutValue(const QString& value) {
    return value == QLatin1String("mixer") || value == QLatin1String("compact");
}

void armMixerLayoutPicture(HookFrame& frame, const QString& value) {
    QString last;
    for (const LayoutSource& source : kLayoutSources) {
        last = addCheckSource(*frame.client, source.type, QString::fromUtf8(source.name), QStringLiteral("default"));
        if (last.isEmpty()) {
            QTimer::singleShot(0, frame.app, [] { endRun(9); });
            return;
        }
    }
    if (!keepFromViewers(*frame.client, last)) {
        QTimer::singleShot(0, frame.app, [] { endRun(9); });
        return;
    }
    QString view = switchValue(frame.arguments, QStringLiteral("--mixer-view"));
    if (view.isEmpty()) {
        view = value == QLatin1String("compact") ? QStringLiteral("compact") : QStringLiteral("rows");
    }
    QSettings().setValue(QStringLiteral("mixer/view"), view);
    auto* panel = new MixerPanel(*frame.client);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->resize(mixerLayoutSize(value, switchValue(frame.arguments, QStringLiteral("--mixer-size"))));
    panel->show();
    const QPointer<QWidget> shown(panel);
    const QString path = frame.picturePath;
    QTimer::singleShot(kLayoutPictureMs, frame.app, [shown, path] {
        const int code = saveGuardedPictureAndExit(shown, path);
        delete shown.data();  // at once: the run's loop ends before a deferred delete would come
        endRun(code);
    });
}

}  // namespace tandra::selftest
