#include "web/page_actions.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include "web/interact_window.h"

namespace tandra {

namespace {

QString reloadText(const char* text) {
    return QCoreApplication::translate("tandra::webreload", text);
}

QString interactText(const char* text) {
    return QCoreApplication::translate("tandra::webinteract", text);
}

const char* const kReloadText = QT_TRANSLATE_NOOP("tandra::webreload", "Reload page");
const char* const kReloadTip = QT_TRANSLATE_NOOP(
    "tandra::webreload",
    "Load the page again now, fresh from the web (what OBS calls refreshing the browser source). "
    "For a widget that says to reload it, or one that stopped updating.");
const char* const kInteractText = QT_TRANSLATE_NOOP("tandra::webinteract", "Interact\u2026");
const char* const kInteractTip = QT_TRANSLATE_NOOP(
    "tandra::webinteract",
    "Use the page with your mouse and keyboard in a window of its own: log into a widget, press "
    "its buttons, scroll it. It runs while the window is open, even if the layer is hidden.");

webreload::Handler& reloadSlot() {
    static webreload::Handler handler;
    return handler;
}

}  // namespace

namespace webreload {

bool isBrowserType(const QString& typeId) {
    return typeId == QLatin1String("tandra.browser");
}

void setHandler(Handler handler) {
    reloadSlot() = std::move(handler);
}

bool available() {
    return static_cast<bool>(reloadSlot());
}

bool reloaded(const QString& sourceId) {
    // A copy: the handler may be replaced while it runs.
    const Handler handler = reloadSlot();
    return !sourceId.isEmpty() && handler && handler(sourceId);
}

void reload(const QString& sourceId) {
    (void)reloaded(sourceId);
}

QAction* menuAction(QMenu* menu, const QString& typeId, const QString& sourceId, const QIcon& icon) {
    if (menu == nullptr || !isBrowserType(typeId)) {
        return nullptr;
    }
    QAction* action = menu->addAction(icon, reloadText(kReloadText));
    QObject::connect(action, &QAction::triggered, menu, [sourceId] { reload(sourceId); });
    action->setObjectName(QStringLiteral("WebReloadPage"));
    action->setToolTip(reloadText(kReloadTip));
    action->setEnabled(available());
    return action;
}

QToolButton* button(const QIcon& icon, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("WebReloadPage"));
    button->setText(reloadText(kReloadText));
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setToolTip(reloadText(kReloadTip));
    return button;
}

}  // namespace webreload

namespace webinteract {

QAction* menuAction(QMenu* menu, const QString& typeId, const QString& sourceId,
                    const QString& name, QWidget* widget) {
    if (menu == nullptr || !webreload::isBrowserType(typeId)) {
        return nullptr;
    }
    const QPointer<QWidget> parentWindow = widget != nullptr ? widget->window() : nullptr;
    QAction* action = menu->addAction(interactText(kInteractText));
    QObject::connect(action, &QAction::triggered, menu,
                     [sourceId, name, parentWindow] { open(sourceId, name, parentWindow.data()); });
    action->setObjectName(QStringLiteral("WebInteract"));
    action->setToolTip(interactText(kInteractTip));
    action->setEnabled(available());
    return action;
}

QToolButton* button(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("WebInteract"));
    button->setText(interactText(kInteractText));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setToolTip(interactText(kInteractTip));
    button->setEnabled(available());
    return button;
}

}  // namespace webinteract

}  // namespace tandra
