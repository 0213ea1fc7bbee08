#include "selftest/hooks/theme/theme_studio_pages.h"

#include <QApplication>
#include <QDialog>
#include <QJsonValue>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include "core/core_client.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "sources/new_source_values.h"
#include "sources/source_names.h"
#include "theme/studio/theme_studio.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kPagePictureMissing = 3;
constexpr int kPageNoPictureDialog = 5;

void addSampleLayers(CoreClient& client) {
    const struct {
        const char* type;
        const char* name;
        const char* label;
    } layers[] = {{"tandra.text", "Starting soon", "Add text"}, {"tandra.color", "Backdrop", "Add color"}};
    for (const auto& layer : layers) {
        const StateReaders& state = client.readers();
        client.transact(QLatin1String(layer.label),
                        newSourceValues(client, QLatin1String(layer.type), uniqueName(state, QLatin1String(layer.name)), {},
                                        false, {state.editScene()}));
    }
}

void setTokens(ThemeStudio& studio, const QList<std::pair<const char*, QJsonValue>>& tokens) {
    for (const auto& [name, value] : tokens) {
        studio.setToken(QLatin1String(name), value);
    }
}

// The export step: the bundle when asked for, the file's path, the studio's picture.
void exportStep(QPointer<ThemeStudio> studio, const QString& picture, const QString& bundle) {
    if (!studio) {
        endRun(kPagePictureMissing);
        return;
    }
    if (!bundle.isEmpty()) {
        reportLine(QStringLiteral("theme-studio: export ") + studio->exportTo(bundle));
    }
    reportLine(QStringLiteral("theme-studio: file ") + studio->themeFile());
    endRun(pictureOf(studio, picture));
}

void selectDangerText(ThemeStudio& studio) {
    QListWidget* list = studio.findChild<QListWidget*>(QStringLiteral("themeContrastList"));
    for (int row = 0; list != nullptr && row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole).toString() == QLatin1String("color.danger.text")) {
            list->setCurrentRow(row);
            return;
        }
    }
}

void jumpToFirstProblem(ThemeStudio& studio) {
    QListWidget* list = studio.findChild<QListWidget*>(QStringLiteral("themeContrastList"));
    if (list != nullptr && list->count() > 0) {
        emit list->itemClicked(list->item(0));
    }
}

void pictureStartFromMenu(ThemeStudio& studio, const QString& picture) {
    auto* button = studio.findChild<QPushButton*>(QStringLiteral("themeStartFrom"));
    QMenu* menu = button != nullptr ? button->menu() : nullptr;
    if (menu == nullptr) {
        return;
    }
    button->setDown(true);
    menu->popup(button->mapToGlobal(QPoint(0, button->height() + 2)));
    QTimer::singleShot(400, button, [menu = QPointer<QMenu>(menu), picture] {
        if (menu) {
            savePicture(menu, studioPagePicture(picture, QStringLiteral("-menu.png")));
        }
    });
}

void armImageMode(QApplication* app, QPointer<ThemeStudio> studio, const QString& picture, const QString& image) {
    QPointer<QWidget> starter = studio->startFromPicture(image);
    if (!starter) {
        QTimer::singleShot(0, app, [] { endRun(kPageNoPictureDialog); });
        return;
    }
    QTimer::singleShot(1200, app, [app, studio, starter, picture] {
        if (pictureOf(starter, picture) != 0) {
            endRun(kPagePictureMissing);
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(starter.data())) {
            dialog->accept();
        }
        QTimer::singleShot(1500, app, [studio, picture] {
            endRun(pictureOf(studio, studioPagePicture(picture, QStringLiteral("-applied.png"))));
        });
    });
}

void armPages(HookFrame& frame, const QString& mode) {
    const QStringList& arguments = frame.arguments;
    if (hasSwitch(arguments, QStringLiteral("--sample-layers")) && frame.client != nullptr) {
        addSampleLayers(*frame.client);
    }
    frame.window->show();
    frame.main->openThemeStudio({});
    QPointer<ThemeStudio> studio = frame.main->themeStudio();
    if (!studio) {
        QTimer::singleShot(0, frame.app, [] { endRun(kPagePictureMissing); });
        return;
    }
    studio->resize(studioPageSize(switchValue(arguments, QStringLiteral("--studio-size"))));
    if (hasSwitch(arguments, QStringLiteral("--description"))) {
        studio->saveDescription(switchValue(arguments, QStringLiteral("--description")));
    }
    QApplication* app = frame.app;
    const QString picture = frame.picturePath;
    const QString bundle = switchValue(arguments, QStringLiteral("--export"));
    if (mode == QLatin1String("describe-export") || mode == QLatin1String("describe-submit")) {
        QPointer<QDialog> sheet = studio->descriptionSheet(mode == QLatin1String("describe-submit"));
        sheet->show();
        QTimer::singleShot(1200, app, [sheet, picture] { endRun(pictureOf(sheet, picture)); });
        return;
    }
    if (mode == QLatin1String("image")) {
        armImageMode(app, studio, picture, switchValue(arguments, QStringLiteral("--image")));
        return;
    }
    const QList<std::pair<const char*, QJsonValue>> editing{
        {"color.accent", QStringLiteral("#FF7A45")}, {"color.selection", QStringLiteral("{color.accent} @ 18%")}, {"radius.control", 8}};
    const QList<std::pair<const char*, QJsonValue>> contrast{{"color.text.tertiary", QStringLiteral("#55555C")},
                                                             {"color.accent", QStringLiteral("#5AC8FA")},
                                                             {"color.accent.text", QStringLiteral("#FFFFFF")}};
    if (mode == QLatin1String("editing") || mode == QLatin1String("vision")) {
        setTokens(*studio, editing);
        if (mode == QLatin1String("vision")) {
            studio->setVisionMode(2);
        }
    } else if (mode == QLatin1String("contrast") || mode == QLatin1String("contrast-jump")) {
        setTokens(*studio, contrast);
        if (mode == QLatin1String("contrast-jump")) {
            QTimer::singleShot(1000, app, [studio] {
                if (studio) {
                    jumpToFirstProblem(*studio);
                }
            });
        }
    } else if (mode == QLatin1String("start-from")) {
        QTimer::singleShot(900, app, [studio, picture] {
            if (studio) {
                pictureStartFromMenu(*studio, picture);
            }
        });
    } else if (mode == QLatin1String("danger-check")) {
        setTokens(*studio, {{"color.danger.text", QStringLiteral("#FF9A94")}});
        QTimer::singleShot(1000, app, [studio] {
            if (studio) {
                selectDangerText(*studio);
            }
        });
    }
    QTimer::singleShot(1500, app, [studio, picture, bundle] { exportStep(studio, picture, bundle); });
}

}  // namespace

QSize studioPageSize(const QString& value) {
    const QStringList parts = value.split(QLatin1Char('x'));
    bool wide = false;
    bool high = false;
    const int width = parts.size() == 2 ? parts.at(0).toInt(&wide) : 0;
    const int height = parts.size() == 2 ? parts.at(1).toInt(&high) : 0;
    return wide && high && width >= 1 && height >= 1 ? QSize(width, height) : QSize(1440, 900);
}

QString studioPagePicture(const QString& path, const QString& ending) {
    return QString(path).replace(QRegularExpression(QStringLiteral("\\.png$")), ending);
}

HookRow themeStudioPagesHook() {
    HookRow row;
    row.name = QStringLiteral("--theme-studio");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.exitCodes = {0, kPagePictureMissing, kPageNoPictureDialog};
    row.arm = armPages;
    return row;
}

}  // namespace tandra::selftest
