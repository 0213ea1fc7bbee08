#include "selftest/hooks/inspector/sound_from_hook.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

#include "core/core_client.h"
#include "mixer/apps/application_audio_picker.h"
#include "selftest/harness/named_layers.h"
#include "selftest/harness/steps.h"
#include "sources/new_source_values.h"
#include "sources/typed_values.h"
#include "widgets/wrap_check_box.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

const QString kCaptureName = QStringLiteral("Sound from check");
constexpr int kSoundFirstStepMs = 600;
constexpr int kSoundSecondStepMs = 4000;

struct SoundFromRun {
    QWidget* window = nullptr;
    QScrollArea* area = nullptr;
    // Found again at each step: the inspector builds its rows anew when the choice is stored.
    QPointer<QComboBox> soundFrom;
    QPointer<ApplicationAudioPicker> picker;
    QString folder;
    QString sourceId;
    CoreClient* client = nullptr;
    QStringList failures;
};

bool findSoundRows(SoundFromRun& run) {
    run.soundFrom = run.window->findChild<QComboBox*>(QStringLiteral("CaptureSoundFrom"));
    run.picker = run.window->findChild<ApplicationAudioPicker*>(QStringLiteral("CaptureSoundApp"));
    return run.soundFrom && run.picker;
}

bool soundPickerShown(const SoundFromRun& run) {
    return run.picker && run.soundFrom && run.picker->isVisibleTo(run.soundFrom->parentWidget());
}

int soundFromIndex(const SoundFromRun& run) {
    return run.soundFrom ? run.soundFrom->currentIndex() : -1;
}

void soundFromSecondStep(const std::shared_ptr<SoundFromRun>& run) {
    findSoundRows(*run);
    if (soundFromIndex(*run) != 1) {
        run->failures << QStringLiteral("One app wasn't shown as picked");
    }
    if (!soundPickerShown(*run)) {
        run->failures << QStringLiteral("the app picker didn't show once an app was picked");
    }
    if (QWidget* page = run->area->widget()) {
        run->failures << cutOffTexts(*page);
    }
    scrollShot(*run->area, run->folder + QStringLiteral("/sound-from-one-app.png"));
    if (run->failures.isEmpty()) {
        qInfo().noquote() << "sound-from-check: ok";
    } else {
        qInfo().noquote() << "sound-from-check: FAIL\n  " + run->failures.join(QStringLiteral("\n  "));
    }
    endRun(run->failures.isEmpty() ? 0 : 11);
}

void soundFromFirstStep(const std::shared_ptr<SoundFromRun>& run) {
    findSoundRows(*run);
    if (soundFromIndex(*run) != 0) {
        run->failures << QStringLiteral("Automatic wasn't the default");
    }
    if (soundPickerShown(*run)) {
        run->failures << QStringLiteral("the app picker showed before One app was chosen");
    }
    scrollShot(*run->area, run->folder + QStringLiteral("/sound-from-automatic.png"));
    run->client->setSoundApplication(run->sourceId, {{"name", "Discord"}, {"executable", "/usr/bin/discord"}});
    QTimer::singleShot(kSoundSecondStepMs, qApp, [run] { soundFromSecondStep(run); });
}

// The set-up's exit code when it fails.
std::optional<int> prepareSoundFromRun(SoundFromRun& run, HookFrame& frame) {
    QDir().mkpath(run.folder);
    CoreClient& client = *frame.client;
    const QJsonArray commands = newSourceValues(client, QStringLiteral("tandra.game_capture"), kCaptureName,
                                                {{"capture_mode", typedEnum(QStringLiteral("any_fullscreen"))}}, true, {});
    if (commands.isEmpty() || !client.transact(QStringLiteral("Add game capture"), commands) || frame.main == nullptr ||
        !frame.main->selectLayerNamed(kCaptureName)) {
        return 13;
    }
    run.sourceId = sourceOfLayerNamed(client.readers(), kCaptureName);
    run.window = frame.window;
    run.area = frame.window->findChild<QScrollArea*>(QStringLiteral("InspectorScroll"));
    run.client = &client;
    if (run.sourceId.isEmpty() || run.area == nullptr || !findSoundRows(run)) {
        return 11;
    }
    return std::nullopt;
}

}  // namespace

QStringList cutOffTexts(const QWidget& page) {
    QStringList cut;
    for (const QWidget* widget : page.findChildren<QWidget*>()) {
        const auto* label = qobject_cast<const QLabel*>(widget);
        const bool wraps = qobject_cast<const WrapCheckBox*>(widget) != nullptr || (label && label->wordWrap());
        if (!wraps || !widget->hasHeightForWidth() || widget->width() <= 0) {
            continue;
        }
        const int needs = widget->heightForWidth(widget->width());
        if (needs > 0 && widget->height() < needs) {
            const QString name = label && widget->objectName().isEmpty() ? label->text().left(30) : widget->objectName();
            cut << QStringLiteral("%1 \"%2\" is %3 px tall, needs %4 at its width %5")
                       .arg(QString::fromLatin1(widget->metaObject()->className()), name)
                       .arg(widget->height())
                       .arg(needs)
                       .arg(widget->width());
        }
    }
    return cut;
}

bool scrollShot(QScrollArea& area, const QString& path) {
    QWidget* page = area.widget();
    if (page == nullptr) {
        return false;
    }
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    QApplication::processEvents();
    page->updateGeometry();
    QApplication::processEvents();
    page->repaint();
    QApplication::processEvents();
    const int value = area.verticalScrollBar()->value();
    const QRect shown(0, std::max(0, value - 10), page->width(), std::min(area.viewport()->height() + 10, page->height()));
    return page->grab(shown).save(path);
}

HookRow soundFromHook() {
    HookRow row;
    row.name = QStringLiteral("--sound-from-check");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, 11, 13};
    row.arm = [](HookFrame& frame, const QString& folder) {
        auto run = std::make_shared<SoundFromRun>();
        run->folder = folder;
        if (const std::optional<int> refused = prepareSoundFromRun(*run, frame)) {
            QTimer::singleShot(0, frame.app, [code = *refused] { endRun(code); });
            return;
        }
        QTimer::singleShot(kSoundFirstStepMs, frame.app, [run] { soundFromFirstStep(run); });
    };
    return row;
}

}  // namespace tandra::selftest
