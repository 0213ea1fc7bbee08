#include "selftest/hooks/window/theme_studio_hook.h"

#include <QApplication>
#include <QDialog>
#include <QJsonValue>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

#include "core/core_client.h"
#include "selftest/harness/fixture_commands.h"
#include "selftest/harness/picture_exits.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "theme/studio/theme_studio.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr QSize kStudioSize(1440, 900);
constexpr int kSheetPictureMs = 1200;
constexpr int kExportMs = 1500;
constexpr int kContrastJumpMs = 1000;
constexpr int kDangerCheckMs = 1000;
constexpr int kStartFromMs = 900;
constexpr int kStartFromMenuMs = 400;
constexpr int kImageMs = 1200;
constexpr int kAppliedMs = 1500;

using Tokens = std::vector<std::pair<QString, QJsonValue>>;

const Tokens& editingTokens() {
    static const Tokens tokens{{QStringLiteral("color.accent"), QStringLiteral("#FF7A45")},
                               {QStringLiteral("color.selection"), QStringLiteral("{color.accent} @ 18%")},
                               {QStringLiteral("radius.control"), 8}};
    return tokens;
}

const Tokens& contrastTokens() {
    static const Tokens tokens{{QStringLiteral("color.text.tertiary"), QStringLiteral("#55555C")},
                               {QStringLiteral("color.accent"), QStringLiteral("#5AC8FA")},
                               {QStringLiteral("color.accent.text"), QStringLiteral("#FFFFFF")}};
    return tokens;
}

void setTokens(ThemeStudio& studio, const Tokens& tokens) {
    for (const auto& [name, value] : tokens) {
        studio.setToken(name, value);
    }
}

QListWidget* contrastListOf(ThemeStudio* studio) {
    return studio != nullptr ? studio->findChild<QListWidget*>(QStringLiteral("themeContrastList")) : nullptr;
}

// The studio jumps to the token of the first contrast problem, as a click on its row does.
void contrastJumpStep(ThemeStudio* studio) {
    QListWidget* list = contrastListOf(studio);
    if (list != nullptr && list->count() > 0) {
        emit list->itemClicked(list->item(0));
    }
}

void dangerCheckStep(ThemeStudio* studio) {
    QListWidget* list = contrastListOf(studio);
    if (list == nullptr) {
        return;
    }
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole).toString() == QLatin1String("color.danger.text")) {
            list->setCurrentRow(row);
            return;
        }
    }
}

// Presses the start-from button and pops its menu up below it; 400 ms later the menu is pictured
// beside the snapshot (whether it was written does not count), and then the run goes on to its
// end: on a loaded machine a fixed end could come before the menu's picture.
void startFromStep(ThemeStudio* studio, const QString& picturePath, std::function<void()> then) {
    auto* button = studio != nullptr ? studio->findChild<QPushButton*>(QStringLiteral("themeStartFrom")) : nullptr;
    if (button == nullptr || button->menu() == nullptr) {
        then();
        return;
    }
    button->setDown(true);
    button->menu()->popup(button->mapToGlobal(QPoint(0, button->height() + 2)));
    QTimer::singleShot(kStartFromMenuMs, qApp,
                       [menu = QPointer<QMenu>(button->menu()), picturePath, then = std::move(then)] {
                           if (menu) {
                               savePicture(menu, besidePicture(picturePath, QStringLiteral("-menu.png")));
                           }
                           then();
                       });
}

void exportStep(const QPointer<ThemeStudio>& studio, const QString& picturePath, const QString& exportPath) {
    if (!studio) {
        endRun(3);
        return;
    }
    if (!exportPath.isEmpty()) {
        reportLine(QStringLiteral("theme-studio: export %1").arg(studio->exportTo(exportPath)));
    }
    reportLine(QStringLiteral("theme-studio: file %1").arg(studio->themeFile()));
    endRun(pictureOf(studio, picturePath));
}

void addSampleLayers(CoreClient& client) {
    const double height = editedCanvasHeight(client);
    addItemAt(client, height, QStringLiteral("tandra.text"), QStringLiteral("Starting soon"), {}, 0, 0);
    addItemAt(client, height, QStringLiteral("tandra.color"), QStringLiteral("Backdrop"), {}, 0, 0);
}

// The picture of the colour starter, which is then taken; the studio pictured once it applied.
void imageStep(const QPointer<QDialog>& starter, const QPointer<ThemeStudio>& studio, const QString& picturePath) {
    if (!starter || !savePicture(starter, picturePath)) {
        endRun(3);
        return;
    }
    starter->accept();
    QTimer::singleShot(kAppliedMs, qApp, [studio, picturePath] {
        endRun(studio ? pictureOf(studio, besidePicture(picturePath, QStringLiteral("-applied.png"))) : 3);
    });
}

void armThemeStudio(HookFrame& frame, const QString& mode) {
    if (frame.main == nullptr) {
        QTimer::singleShot(0, frame.app, [] { endRun(3); });
        return;
    }
    const QStringList& arguments = frame.arguments;
    if (hasSwitch(arguments, QStringLiteral("--sample-layers")) && frame.client != nullptr) {
        addSampleLayers(*frame.client);
    }
    frame.main->openThemeStudio(QString());
    QPointer<ThemeStudio> studio = frame.main->findChild<ThemeStudio*>();
    if (!studio) {
        QTimer::singleShot(0, frame.app, [] { endRun(3); });
        return;
    }
    studio->resize(studioSizeFrom(switchValue(arguments, QStringLiteral("--studio-size"))));
    if (hasSwitch(arguments, QStringLiteral("--description"))) {
        studio->saveDescription(switchValue(arguments, QStringLiteral("--description")));
    }
    const QString picturePath = frame.picturePath;
    const auto later = [&frame, studio](int ms, auto step) {
        QTimer::singleShot(ms, frame.app, [studio, step] {
            if (studio) {
                step(studio.data());
            }
        });
    };

    if (mode == QLatin1String("describe-export") || mode == QLatin1String("describe-submit")) {
        QDialog* sheet = studio->descriptionSheet(mode == QLatin1String("describe-submit"));
        sheet->show();
        QTimer::singleShot(kSheetPictureMs, frame.app, [shown = QPointer<QWidget>(sheet), picturePath] {
            endRun(saveGuardedPictureAndExit(shown, picturePath));
        });
        return;
    }
    if (mode == QLatin1String("image")) {
        QPointer<QDialog> starter =
            qobject_cast<QDialog*>(studio->startFromPicture(switchValue(arguments, QStringLiteral("--image"))));
        if (!starter) {
            QTimer::singleShot(0, frame.app, [] { endRun(5); });
            return;
        }
        QTimer::singleShot(kImageMs, frame.app, [starter, studio, picturePath] { imageStep(starter, studio, picturePath); });
        return;
    }
    if (mode == QLatin1String("editing") || mode == QLatin1String("vision")) {
        setTokens(*studio, editingTokens());
        if (mode == QLatin1String("vision")) {
            studio->setVisionMode(2);
        }
    } else if (mode == QLatin1String("contrast") || mode == QLatin1String("contrast-jump")) {
        setTokens(*studio, contrastTokens());
        if (mode == QLatin1String("contrast-jump")) {
            later(kContrastJumpMs, contrastJumpStep);
        }
    } else if (mode == QLatin1String("start-from")) {
        QTimer::singleShot(kStartFromMs, frame.app,
                           [studio, picturePath, exportPath = switchValue(arguments, QStringLiteral("--export"))] {
                               startFromStep(studio.data(), picturePath, [studio, picturePath, exportPath] {
                                   exportStep(studio, picturePath, exportPath);
                               });
                           });
        return;
    } else if (mode == QLatin1String("danger-check")) {
        studio->setToken(QStringLiteral("color.danger.text"), QStringLiteral("#FF9A94"));
        later(kDangerCheckMs, dangerCheckStep);
    }
    QTimer::singleShot(kExportMs, frame.app,
                       [studio, picturePath, exportPath = switchValue(arguments, QStringLiteral("--export"))] {
                           exportStep(studio, picturePath, exportPath);
                       });
}

}  // namespace

QSize studioSizeFrom(const QString& value) {
    const QStringList parts = value.split(QLatin1Char('x'));
    if (parts.size() != 2) {
        return kStudioSize;
    }
    const int width = numberIn(parts.at(0));
    const int height = numberIn(parts.at(1));
    return width >= 1 && height >= 1 ? QSize(width, height) : kStudioSize;
}

QString besidePicture(const QString& path, const QString& ending) {
    if (!path.endsWith(QLatin1String(".png"))) {
        return path;
    }
    return path.left(path.size() - 4) + ending;
}

HookRow themeStudioHook() {
    HookRow row;
    row.name = QStringLiteral("--theme-studio");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    // "--sample-layers" adds to the collection of the run.
    row.editsCollection = true;
    row.exitCodes = {0, 3, 5};
    row.arm = armThemeStudio;
    return row;
}

}  // namespace tandra::selftest
