#include "selftest/hooks/inspector/vkcapture_check.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/renderer_picture.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "sources/new_source_values.h"
#include "sources/typed_values.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kCheckFailed = 11;
constexpr int kFirstStepMs = 500;
constexpr int kRetryMs = 250;
constexpr int kWaitSeconds = 60;  // how long the program has to be listed and shown
constexpr int kProgressEvery = 20;
constexpr int kPictureReads = 200;
constexpr int kPictureReadPauseMs = 20;
constexpr int kCentreTolerance = 3;
constexpr int kBrightSamplesNeeded = 50;
constexpr int kBrightGrey = 16;
const QString kDefaultProgram = QStringLiteral("tandra-fake-game");
const QString kDefaultColour = QStringLiteral("#20c040");
const QString kGameCapture = QStringLiteral("tandra.game_capture");

struct VkcaptureRun {
    QApplication* app = nullptr;
    CoreClient* client = nullptr;
    QPointer<QScrollArea> scroll;
    QPointer<PreviewWidget> preview;
    QString program;
    QColor expected;
    bool any = false;
    QString picturePath;
    QString label;
    QString sourceId;
    bool listed = false;
    bool chosen = false;
    QStringList notes;
};
using VkcaptureRunPtr = std::shared_ptr<VkcaptureRun>;

// The programs game capture knows, as the core lists them; an answer that is no array reads as
// an empty one.
QJsonArray screenGames(const QString& filter, int flags) {
    const QByteArray text = filter.toUtf8();
    char* answer = tandra_screen_games(filter.isEmpty() ? nullptr : text.constData(), flags);
    const QJsonArray games = QJsonDocument::fromJson(QByteArray(answer != nullptr ? answer : "")).array();
    if (answer != nullptr) {
        core_free_string(answer);
    }
    return games;
}

// The program picture at the size, as the preview's renderer gives it; none when no read of 200,
// 20 ms apart, gave one.
std::optional<QImage> programPicture(VkcaptureRun& run, int width, int height) {
    if (run.preview == nullptr) {
        return std::nullopt;
    }
    return rendererPicture(*run.preview, *run.client, width, height, kPictureReads, kPictureReadPauseMs);
}

void finishVkcaptureCheck(const VkcaptureRun& run, bool ok) {
    qInfo().noquote() << vkcaptureReport(ok, run.notes);
    endRun(ok ? 0 : kCheckFailed);
}

void vkcaptureStep(const VkcaptureRunPtr& run, int tick);

// The wait in seconds: a minute, or TANDRA_VKCAPTURE_WAIT_S where a test can't wait that long.
int vkcaptureWaitSeconds() {
    bool ok = false;
    const int wait = qEnvironmentVariableIntValue("TANDRA_VKCAPTURE_WAIT_S", &ok);
    return ok && wait >= 1 && wait <= kWaitSeconds ? wait : kWaitSeconds;
}

void vkcaptureRetry(const VkcaptureRunPtr& run, int tick) {
    QTimer::singleShot(kRetryMs, run->app, [run, tick] { vkcaptureStep(run, tick + 1); });
}

// The last combo box below the Inspector's page holding the label, with the label's index.
std::pair<QComboBox*, int> comboHolding(QWidget* page, const QString& label) {
    std::pair<QComboBox*, int> found{nullptr, -1};
    for (QComboBox* combo : page->findChildren<QComboBox*>()) {
        const int index = combo->findData(label, Qt::DisplayRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0) {
            found = {combo, index};
        }
    }
    return found;
}

// False when the chain ended or waits; true once the choice holds.
bool chooseInInspector(const VkcaptureRunPtr& run, int tick) {
    QWidget* page = run->scroll != nullptr ? run->scroll->widget() : nullptr;
    const auto [combo, index] = page != nullptr ? comboHolding(page, run->label) : std::pair<QComboBox*, int>{};
    if (combo == nullptr) {
        if (page != nullptr) {
            for (QToolButton* button : page->findChildren<QToolButton*>()) {
                if (button->toolTip() == QObject::tr("Look for windows again")) {
                    button->click();
                }
            }
        }
        vkcaptureRetry(run, tick);
        return false;
    }
    if (combo->itemText(0) != QObject::tr("Whichever game is in front")) {
        run->notes << QStringLiteral("the list doesn't start with Whichever game is in front");
    }
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    const QString saved = valueText(run->client->readers().source(run->sourceId), QStringLiteral("window"));
    if (saved != vkcaptureWindowValue(run->program)) {
        run->notes << QStringLiteral("choosing it saved \"%1\"").arg(saved);
        finishVkcaptureCheck(*run, false);
        return false;
    }
    run->chosen = true;
    run->notes << QStringLiteral("in the Inspector's list as \"%1\", chosen by name").arg(run->label);
    return true;
}

void vkcaptureStep(const VkcaptureRunPtr& run, int tick) {
    // The tick after the wait times out, counted from the first.
    const int wait = vkcaptureWaitSeconds();
    if (tick > wait * 1000 / kRetryMs) {
        run->notes << QStringLiteral("after %1 s: listed=%2 chosen=%3")
                          .arg(wait)
                          .arg(int(run->listed))
                          .arg(int(run->chosen));
        finishVkcaptureCheck(*run, false);
        return;
    }
    if (!run->listed) {
        if (!vkcaptureListed(screenGames(QString(), 0), run->program)) {
            vkcaptureRetry(run, tick);
            return;
        }
        run->listed = true;
        run->notes << QStringLiteral("listed by tandra_screen_games");
    }
    if (!run->chosen && !chooseInInspector(run, tick)) {
        return;
    }
    const std::optional<QImage> picture = programPicture(*run, 160, 90);
    if (!picture) {
        vkcaptureRetry(run, tick);
        return;
    }
    const QString centre = picture->pixelColor(80, 45).name();
    if (!vkcapturePictureShows(*picture, run->expected, run->any)) {
        if (tick % kProgressEvery == 0) {
            qInfo().noquote() << "vkcapture-check: the program shows" << centre << "so far";
        }
        vkcaptureRetry(run, tick);
        return;
    }
    if (!run->picturePath.isEmpty()) {
        const std::optional<QImage> large = programPicture(*run, 640, 360);
        run->notes << (large && large->save(run->picturePath) ? QStringLiteral("saved %1")
                                                              : QStringLiteral("couldn't save %1"))
                          .arg(run->picturePath);
    }
    run->notes << QStringLiteral("the program shows %1").arg(centre);
    finishVkcaptureCheck(*run, true);
}

// The id of the collection's last game capture; empty when it has none.
QString lastGameCapture(const CoreClient& client) {
    QString id;
    for (const QJsonValue& source : client.readers().collection().value("sources").toArray()) {
        if (source.toObject().value("type_id").toString() == kGameCapture) {
            id = source.toObject().value("id").toString();
        }
    }
    return id;
}

}  // namespace

QString vkcaptureListLabel(const QString& program) {
    return program + QStringLiteral("  \u00B7  launched for capture");
}

QString vkcaptureWindowValue(const QString& program) {
    return program + QStringLiteral(":vkcapture:") + program;
}

bool vkcaptureListed(const QJsonArray& games, const QString& program) {
    return std::any_of(games.begin(), games.end(), [&program](const QJsonValue& game) {
        return game.toObject().value("hooked").toBool(false) && game.toObject().value("exe").toString() == program;
    });
}

QColor vkcaptureExpectedColour(const QString& value) {
    return QColor::fromString(value.isEmpty() || value == QLatin1String("any") ? kDefaultColour : value);
}

bool vkcapturePictureShows(const QImage& picture, const QColor& expected, bool any) {
    if (picture.isNull()) {
        return false;
    }
    if (any) {
        int bright = 0;
        for (int y = 0; y < picture.height(); y += 3) {
            for (int x = 0; x < picture.width(); x += 3) {
                const QRgb pixel = picture.pixel(x, y);
                bright += (11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel)) / 32 > kBrightGrey ? 1 : 0;
            }
        }
        return bright > kBrightSamplesNeeded;
    }
    const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    return std::abs(centre.red() - expected.red()) <= kCentreTolerance &&
           std::abs(centre.green() - expected.green()) <= kCentreTolerance &&
           std::abs(centre.blue() - expected.blue()) <= kCentreTolerance;
}

QString vkcaptureReport(bool ok, const QStringList& notes) {
    return (ok ? QStringLiteral("vkcapture-check: ok ") : QStringLiteral("vkcapture-check: FAIL ")) +
           notes.join(QStringLiteral("; "));
}

HookRow vkcaptureCheckHook() {
    HookRow row;
    row.name = QStringLiteral("--vkcapture-check");
    row.value = ValueKind::Flag;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, 2, kCheckFailed};
    row.arm = [](HookFrame& frame, const QString&) {
        CoreClient& client = *frame.client;
        const QJsonArray commands = newSourceValues(client, kGameCapture, QStringLiteral("Game"),
                                                    {{"capture_mode", typedEnum(QStringLiteral("any_fullscreen"))}},
                                                    false, {});
        if (commands.isEmpty() || !client.transact(QStringLiteral("Add game capture"), commands)) {
            QTimer::singleShot(0, frame.app, [] { endRun(kCheckFailed); });
            return;
        }
        // Its settings in the Inspector, where the game list is.
        if (frame.main != nullptr) {
            frame.main->selectLayerNamed(QStringLiteral("Game"));
        }
        auto run = std::make_shared<VkcaptureRun>();
        run->app = frame.app;
        run->client = frame.client;
        run->program = switchValue(frame.arguments, QStringLiteral("--vkcapture-exe"));
        if (run->program.isEmpty()) {
            run->program = kDefaultProgram;
        }
        const QString colour = switchValue(frame.arguments, QStringLiteral("--vkcapture-color"));
        run->expected = vkcaptureExpectedColour(colour);
        run->any = colour == QLatin1String("any");
        run->picturePath = switchValue(frame.arguments, QStringLiteral("--vkcapture-save"));
        run->scroll = frame.window->findChild<QScrollArea*>(QStringLiteral("InspectorScroll"));
        run->preview = frame.window->findChild<PreviewWidget*>();
        if (run->scroll != nullptr && run->preview != nullptr) {
            run->preview->initGpu();
        }
        if (run->scroll == nullptr || run->preview == nullptr || run->preview->renderer() == nullptr) {
            QTimer::singleShot(0, frame.app, [] { endRun(kCheckFailed); });
            return;
        }
        run->label = vkcaptureListLabel(run->program);
        run->sourceId = lastGameCapture(client);
        QTimer::singleShot(kFirstStepMs, frame.app, [run] { vkcaptureStep(run, 0); });
    };
    return row;
}

}  // namespace tandra::selftest
