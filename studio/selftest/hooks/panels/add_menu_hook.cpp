#include "selftest/hooks/panels/add_menu_hook.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "preview/geometry/source_kinds.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/chat/emote_picker_hook.h"

namespace tandra::selftest {

namespace {

constexpr int kAddMenuOpenAtMs = 1500;
constexpr int kAddMenuWalkAtMs = 2300;
constexpr int kAddMenuAfterExtraMs = 1200;
constexpr int kAddMenuFollowUpMs = 3000;
constexpr int kAddMenuNoMenu = 5;

struct AddMenuRun {
    QPointer<QWidget> window;
    CoreClient* client = nullptr;
    QStringList path;
    QString picture;
    int waitMs = 0;
};

// The status line the main preview shows on the source's card (live sources only have one);
// empty without a preview.
QString previewStatusOf(QWidget* window, const CoreClient& client, const QString& sourceId) {
    if (!isLiveSizedType(client.readers().source(sourceId).value("type_id").toString())) {
        return {};
    }
    for (PreviewWidget* preview : window->findChildren<PreviewWidget*>()) {
        if (!preview->isVertical()) {
            return preview->liveSourceNote(sourceId);
        }
    }
    return {};
}

void saveMenuPicture(QWidget* menu, const QString& path) {
    if (!path.isEmpty()) {
        menu->grab().save(path, "PNG");
    }
}

QStringList submenuTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts << (action->isSeparator() && action->text().isEmpty() ? QString() : action->text());
    }
    return texts;
}

void addMenuAfter(const std::shared_ptr<AddMenuRun>& run) {
    if (run->window) {
        saveMenuPicture(run->window, afterPicturePath(run->picture));
    }
    for (const QJsonValue& value : run->client->readers().collection().value("sources").toArray()) {
        const QJsonObject source = value.toObject();
        qInfo().noquote() << "add-menu: source" << source.value("type_id").toString() << source.value("name").toString()
                          << "audio" << (source.value("audio").isObject() ? "yes" : "no") << "status"
                          << (run->window ? previewStatusOf(run->window, *run->client, source.value("id").toString()) : QString());
    }
    endRun(0);
}

void addMenuWalk(const std::shared_ptr<AddMenuRun>& run) {
    // Armed first: an entry may open a window of its own (the scenes to add to) that runs its
    // loop until the run ends.
    const auto armAfter = [run] {
        QTimer::singleShot(run->waitMs + kAddMenuAfterExtraMs, qApp, [run] { addMenuAfter(run); });
    };
    // Guarded: a menu may delete itself once closed.
    const QPointer<QMenu> popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (popup == nullptr) {
        qInfo().noquote() << "add-menu: no menu";
        endRun(kAddMenuNoMenu);
        return;
    }
    saveMenuPicture(popup, run->picture);
    qInfo().noquote() << "add-menu:" << menuEntryListing(popup).join(QStringLiteral(" | "));
    QMenu* current = popup;
    bool armed = false;
    for (qsizetype i = 0; current != nullptr && i < run->path.size(); ++i) {
        const QString& name = run->path.at(i);
        QAction* entry = nullptr;
        for (QAction* action : current->actions()) {
            if (action->text() == name) {
                entry = action;
            }
        }
        if (entry == nullptr) {
            qInfo() << "add-menu: no item" << name;
            break;
        }
        if (QMenu* submenu = entry->menu()) {
            emit submenu->aboutToShow();
            submenu->adjustSize();
            saveMenuPicture(submenu, submenuPicturePath(run->picture, name));
            qInfo().noquote() << "add-menu:" << name << "->" << submenuTexts(submenu).join(QStringLiteral(" | "));
            QTimer::singleShot(kAddMenuFollowUpMs, [later = QPointer<QMenu>(submenu), name] {
                if (later) {
                    qInfo().noquote() << "add-menu:" << name << "(3 s later) ->"
                                      << submenuTexts(later).join(QStringLiteral(" | "));
                }
            });
            current = submenu;
        } else {
            popup->close();
            armAfter();
            armed = true;
            entry->activate(QAction::Trigger);
            current = nullptr;
        }
    }
    if (popup && popup->isVisible()) {
        popup->close();
    }
    if (!armed) {
        armAfter();
    }
}

void armAddMenu(HookFrame& frame, const QString& value) {
    if (qEnvironmentVariableIsSet("TANDRA_TEST_CREDENTIALS")) {
        core_free_string(core_account_open(nullptr));
        const QStringList login = testCredentials(QString::fromLocal8Bit(qgetenv("TANDRA_TEST_CREDENTIALS")));
        if (login.size() == 2) {
            core_free_string(core_account_sign_in(login.at(0).toUtf8().constData(), login.at(1).toUtf8().constData()));
        }
    }
    auto run = std::make_shared<AddMenuRun>();
    run->window = frame.window;
    run->client = frame.client;
    run->path = addMenuPath(value);
    run->picture = frame.picturePath;
    run->waitMs = switchNumber(frame.arguments, QStringLiteral("--wait"));
    QWidget* window = frame.window;
    window->show();
    // The menu runs a loop of its own once open: the walk is armed before the click opens it.
    QTimer::singleShot(kAddMenuWalkAtMs, frame.app, [run] { addMenuWalk(run); });
    QTimer::singleShot(kAddMenuOpenAtMs, window, [window] {
        clickToolButtonByTip(window, QObject::tr("Add layer"));
    });
}

HookRow addMenuRow(RunKind run) {
    HookRow row;
    row.name = QStringLiteral("--add-menu");
    row.value = ValueKind::Text;
    row.run = run;
    row.exitCodes = {0, kAddMenuNoMenu};
    row.arm = armAddMenu;
    return row;
}

}  // namespace

QStringList menuEntryListing(const QMenu* menu) {
    QStringList listing;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            listing << (action->text().isEmpty() ? QStringLiteral("--") : QLatin1Char('[') + action->text() + QLatin1Char(']'));
        } else {
            listing << action->text();
        }
    }
    return listing;
}

QStringList addMenuPath(const QString& value) {
    if (value.startsWith(QLatin1String("--"))) {
        return {};
    }
    return value.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString submenuPicturePath(const QString& path, const QString& entry) {
    QString named = path;
    return named.replace(QStringLiteral(".png"), QStringLiteral("-%1.png").arg(entry.toLower()));
}

QString afterPicturePath(const QString& path) {
    QString after = path;
    return after.replace(QRegularExpression(QStringLiteral("\\.png$")), QStringLiteral("-after.png"));
}

void clickToolButtonByTip(QWidget* root, const QString& tip) {
    for (QToolButton* button : root->findChildren<QToolButton*>()) {
        if (button->toolTip() == tip) {
            button->click();
            return;
        }
    }
}

std::vector<HookRow> addMenuHooks() {
    return {addMenuRow(RunKind::Picture), addMenuRow(RunKind::Normal)};
}

}  // namespace tandra::selftest
