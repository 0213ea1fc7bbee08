#include "selftest/hooks/inspector/pick_font_hook.h"

#include <QApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include "core/core_client.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "widgets/font_catalog.h"
#include "widgets/font_picker.h"
#include "widgets/font_popup.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

QString fontPicturePath(const QString& path, const QString& ending) {
    QString changed = path;
    changed.replace(QRegularExpression(QStringLiteral("\\.png$")), ending);
    return changed;
}

void pickStep(QApplication* app, QWidget* window, MainWindow* main, CoreClient& client, const QString& family,
              const QString& picture) {
    auto* popup = qobject_cast<FontPopup*>(QApplication::activePopupWidget());
    if (popup == nullptr) {
        qInfo().noquote() << "pick-font: no picker";
        endRun(5);
        return;
    }
    qInfo().noquote() << "pick-font: catalog" << FontCatalog::instance().families().size() << "families";
    popup->grab().save(fontPicturePath(picture, QStringLiteral("-browse.png")));
    QLineEdit* search = popup->search();
    search->setText(family);
    popup->grab().save(fontPicturePath(picture, QStringLiteral("-popup.png")));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), false, 1);
    QCoreApplication::sendEvent(search, &enter);
    const QString selected = main != nullptr ? main->selectedItem() : QString();
    const StateReaders& state = client.readers();
    for (const QJsonValue& value : state.mainItems(state.editScene())) {
        const QJsonObject item = value.toObject();
        if (selected.isEmpty() || item.value("id").toString() != selected) {
            continue;
        }
        const QJsonObject source = state.source(item.value("content").toObject().value("source").toString());
        qInfo().noquote() << "pick-font: font_family"
                          << source.value("props").toObject().value("values").toObject().value("font_family").toObject().value("v").toString();
    }
    QTimer::singleShot(1500, app, [window = QPointer<QWidget>(window), picture] {
        endRun(window && savePicture(window, picture) ? 0 : 3);
    });
}

}  // namespace

HookRow pickFontHook() {
    HookRow row;
    row.name = QStringLiteral("--pick-font");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3, 5};
    row.arm = [](HookFrame& frame, const QString& family) {
        const QString layer = switchValue(frame.arguments, QStringLiteral("--select"));
        QPointer<QWidget> window = frame.window;
        QPointer<MainWindow> main = frame.main;
        frame.window->show();
        QTimer::singleShot(2500, frame.window, [window, main, layer] {
            if (!layer.isEmpty() && main) {
                main->selectLayerNamed(layer);
            }
            QTimer::singleShot(300, window, [window] {
                for (FontPicker* picker : window->findChildren<FontPicker*>()) {
                    if (picker->isVisible()) {
                        picker->click();
                    }
                }
            });
        });
        QTimer::singleShot(3600, frame.app,
                           [app = frame.app, window, main, client = frame.client, family, picture = frame.picturePath] {
                               if (window) {
                                   pickStep(app, window, main, *client, family, picture);
                               }
                           });
    };
    return row;
}

}  // namespace tandra::selftest
