#include "selftest/hooks/preview/remove_vertical_check.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/steps.h"
#include "sources/new_source_values.h"
#include "sources/source_names.h"
#include "window/main_window.h"
#include "window/vertical_layout_removal.h"

namespace tandra::selftest {

namespace {

constexpr int kMenuAfterMs = 400;
constexpr int kSettingsMenuAfterMs = 500;
constexpr int kQuestionAfterMs = 400;
constexpr int kPollSliceMs = 20;
constexpr int kHandlerHangMs = 30000;

QString checkText(const char* text) {
    return QCoreApplication::translate(nullptr, text);
}

void saveGrab(QWidget* widget, const QString& folder, const char* name) {
    if (widget != nullptr) {
        widget->grab().save(folder + QLatin1String(name));
    }
}

QStringList allItemIds(const CoreClient& core) {
    QStringList ids;
    for (const QJsonValue& scene : core.readers().collection().value("scenes").toArray()) {
        for (const QJsonValue& layout : scene.toObject().value("layouts").toArray()) {
            for (const QJsonValue& item : layout.toObject().value("items").toArray()) {
                ids << item.toObject().value("id").toString();
            }
        }
    }
    return ids;
}

int sourceCount(const CoreClient& core) {
    const QJsonValue sources = core.readers().collection().value("sources");
    return static_cast<int>(sources.isObject() ? sources.toObject().size() : sources.toArray().size());
}

QString scenesText(const CoreClient& core) {
    return QString::fromUtf8(
        QJsonDocument(core.readers().collection().value("scenes").toArray()).toJson(QJsonDocument::Compact));
}

bool everyLinked(const QJsonArray& items) {
    for (const QJsonValue& item : items) {
        if (item.toObject().value("linked_item").toString().isEmpty()) {
            return false;
        }
    }
    return true;
}

bool noneLinked(const QJsonArray& items) {
    for (const QJsonValue& item : items) {
        if (!item.toObject().value("linked_item").toString().isEmpty()) {
            return false;
        }
    }
    return true;
}

}  // namespace

void verticalCheckLine(std::uint32_t& failures, bool ok, const QString& text) {
    qInfo().noquote() << (ok ? QStringLiteral("  [ok]   ") : QStringLiteral("  [FAIL] ")) + text;
    if (!ok) {
        ++failures;
    }
}

void processFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool pollFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs) {
            return false;
        }
        processFor(kPollSliceMs);
    }
    return true;
}

void withContextMenu(QWidget* widget, const std::function<void(QMenu*)>& handler) {
    auto ran = std::make_shared<bool>(false);
    QTimer::singleShot(kMenuAfterMs, widget, [handler, ran] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QPointer<QMenu> guarded(menu);
        handler(menu);
        *ran = true;
        if (guarded && guarded->isVisible()) {
            guarded->close();
        }
    });
    const QPoint middle(widget->width() / 2, widget->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, middle, widget->mapToGlobal(middle), Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
    // A widget that opened no menu returned at once: the handler still runs, with no menu.
    pollFor([ran] { return *ran; }, kHandlerHangMs);
}

QStringList actionTexts(const QWidget* widget) {
    QStringList texts;
    if (widget == nullptr) {
        return texts;
    }
    for (const QAction* action : widget->actions()) {
        if (!action->text().isEmpty()) {
            texts << action->text();
        }
    }
    return texts;
}

QAction* actionByText(const QWidget* widget, const QString& text) {
    if (widget == nullptr) {
        return nullptr;
    }
    for (QAction* action : widget->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

QByteArray itemsJson(const QJsonArray& items, bool keepLinks) {
    QJsonArray copies;
    for (const QJsonValue& value : items) {
        QJsonObject item = value.toObject();
        if (!keepLinks) {
            item.remove("linked_item");
        }
        copies.append(item);
    }
    return QJsonDocument(copies).toJson(QJsonDocument::Compact);
}

bool linksResolve(const CoreClient& core) {
    const QStringList ids = allItemIds(core);
    const QSet<QString> known(ids.begin(), ids.end());
    for (const QJsonValue& scene : core.readers().collection().value("scenes").toArray()) {
        for (const QJsonValue& layout : scene.toObject().value("layouts").toArray()) {
            for (const QJsonValue& item : layout.toObject().value("items").toArray()) {
                const QString link = item.toObject().value("linked_item").toString();
                if (!link.isEmpty() && !known.contains(link)) {
                    return false;
                }
            }
        }
    }
    return true;
}

int removeVerticalCheck(MainWindow& window, CoreClient& core, const QString& folder) {
    std::uint32_t failures = 0;
    const auto line = [&failures](bool ok, const QString& text) { verticalCheckLine(failures, ok, text); };
    const StateReaders& state = core.readers();
    QDir().mkpath(folder);
    window.show();
    processFor(600);

    line(!state.activeVerticalCanvas().isEmpty(), QStringLiteral("the vertical canvas is on"));
    PreviewWidget* vertical = nullptr;
    PreviewWidget* horizontal = nullptr;
    for (PreviewWidget* preview : window.findChildren<PreviewWidget*>()) {
        (preview->isVertical() ? vertical : horizontal) = preview;
    }
    line(vertical != nullptr && vertical->isVisible(), QStringLiteral("the vertical preview shows"));
    if (failures != 0) {
        return 1;
    }
    const QString verticalId = state.verticalCanvas().value("id").toString();
    const QString mainId = state.mainCanvas().value("id").toString();
    const QString scene = state.programScene();

    line(core.transact(QStringLiteral("Make vertical layout"),
                       QJsonArray{QJsonObject{{"cmd", "create_layout"},
                                              {"scene", scene},
                                              {"canvas", verticalId},
                                              {"from", QJsonObject{{"kind", "copy_from"}, {"canvas", mainId}}}}}),
         QStringLiteral("Make vertical layout"));
    core.setEditingVertical(true);

    const QString cardName = uniqueName(state, QStringLiteral("Vertical card"));
    const QJsonArray card = newSourceValues(core, QStringLiteral("tandra.color"), cardName, {}, false, {});
    const QString cardSource = card.first().toObject().value("id").toString();
    line(!card.isEmpty() && core.transact(QStringLiteral("Add color"), card), QStringLiteral("a vertical-only layer"));

    const QJsonArray horizontalBefore = state.mainItems(scene);
    const QJsonArray verticalBefore = state.layoutItems(verticalId, scene);
    line(!horizontalBefore.isEmpty() && verticalBefore.size() == horizontalBefore.size() + 1,
         QStringLiteral("%1 horizontal layers, %2 vertical").arg(horizontalBefore.size()).arg(verticalBefore.size()));
    line(everyLinked(horizontalBefore), QStringLiteral("the horizontal layers are linked to their vertical copies"));
    const QString scenesBefore = scenesText(core);
    const int sourcesBefore = sourceCount(core);

    processFor(300);
    line(!vertical->needsVerticalLayout(), QStringLiteral("the vertical preview shows its own layout"));
    line(verticalmenu::scenesWithLayout(core) == QStringList{scene}, QStringLiteral("one scene has a vertical layout"));

    const QString removeText = checkText("Remove vertical layout");
    if (horizontal != nullptr && horizontal->isVisible()) {
        withContextMenu(horizontal, [&](QMenu* menu) {
            line(menu != nullptr && actionByText(menu, removeText) == nullptr,
                 QStringLiteral("the horizontal preview doesn't offer it: [") + actionTexts(menu).join(", ") + "]");
        });
        core.setEditingVertical(true);
    }
    withContextMenu(vertical, [&](QMenu* menu) {
        QAction* remove = actionByText(menu, removeText);
        line(remove != nullptr,
             QStringLiteral("the vertical preview's menu has it: [") + actionTexts(menu).join(", ") + "]");
        saveGrab(menu, folder, "/vertical-menu.png");
        if (remove != nullptr) {
            remove->trigger();
        }
    });
    line(pollFor([&] { return !state.hasLayout(scene, verticalId); }, 3000), QStringLiteral("the vertical layout is gone"));
    processFor(400);
    line(state.hasLayout(scene, mainId), QStringLiteral("the horizontal layout is there"));
    line(itemsJson(state.mainItems(scene), false) == itemsJson(horizontalBefore, false),
         QStringLiteral("the horizontal layout is the same but for its links"));
    line(noneLinked(state.mainItems(scene)), QStringLiteral("its layers aren't linked any more"));
    line(linksResolve(core), QStringLiteral("no link points at nothing"));
    const QStringList ids = allItemIds(core);
    bool verticalGone = true;
    for (const QJsonValue& item : verticalBefore) {
        verticalGone = verticalGone && !ids.contains(item.toObject().value("id").toString());
    }
    line(verticalGone, QStringLiteral("the vertical layers are gone"));
    line(state.source(cardSource).isEmpty(), QStringLiteral("the source only the vertical layout used is released"));
    line(sourcesBefore == sourceCount(core) + 1, QStringLiteral("the other sources stay"));
    line(vertical->needsVerticalLayout(), QStringLiteral("the vertical preview shows the horizontal layout, fitted"));
    auto* badge = vertical->findChild<QWidget*>(QStringLiteral("FitBadge"));
    line(badge != nullptr && badge->isVisible(), QStringLiteral("\"Make vertical layout\" is offered again"));
    bool saysNoVertical = false;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        saysNoVertical = saysNoVertical || (label->isVisible() && label->text().startsWith(QStringLiteral(
                                                                      "No vertical layout yet.\n")));
    }
    line(saysNoVertical, QStringLiteral("the Layers panel says there's no vertical layout yet"));
    saveGrab(&window, folder, "/removed.png");
    withContextMenu(vertical, [&](QMenu* menu) {
        line(menu != nullptr && actionByText(menu, removeText) == nullptr,
             QStringLiteral("a scene with none isn't offered it: [") + actionTexts(menu).join(", ") + "]");
    });

    line(core.undo(), QStringLiteral("undo"));
    processFor(300);
    line(scenesText(core) == scenesBefore, QStringLiteral("undo puts every layout and link back exactly"));
    line(!state.source(cardSource).isEmpty(), QStringLiteral("undo brings the source back"));
    line(!vertical->needsVerticalLayout(), QStringLiteral("the vertical preview shows its own layout again"));
    line(core.redo() && !state.hasLayout(scene, verticalId) && state.source(cardSource).isEmpty(),
         QStringLiteral("redo removes it again"));
    line(core.undo(), QStringLiteral("undo again"));

    const QString second = CoreClient::newId();
    line(core.transact(QStringLiteral("Scene"),
                       QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", second}, {"name", "BRB"}},
                                  QJsonObject{{"cmd", "create_layout"},
                                              {"scene", second},
                                              {"canvas", verticalId},
                                              {"from", QJsonObject{{"kind", "empty"}}}}}),
         QStringLiteral("a second scene with an empty vertical layout"));
    const auto horizontalText = [&] {
        return itemsJson(state.mainItems(scene), false) + itemsJson(state.mainItems(second), true);
    };
    const QByteArray horizontalTextBefore = horizontalText();
    line(verticalmenu::scenesWithLayout(core).size() == 2, QStringLiteral("two scenes have one"));
    const QString question = verticalmenu::removeQuestion(2);
    line(question.contains("2 scenes?") && question.contains("Horizontal layouts aren't changed") &&
             verticalmenu::removeQuestion(1).contains("1 scene?"),
         QStringLiteral("the question: ") + question);

    auto* settings = window.findChild<QToolButton*>(QStringLiteral("SettingsButton"));
    line(settings != nullptr, QStringLiteral("the Settings button"));
    bool asked = false;
    if (settings != nullptr) {
        QTimer::singleShot(kSettingsMenuAfterMs, settings, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* video = actionByText(menu, checkText("Video"));
            QMenu* submenu = video != nullptr ? video->menu() : nullptr;
            const QStringList texts = actionTexts(submenu);
            const qsizetype canvasAt = texts.indexOf(checkText("Vertical canvas"));
            const qsizetype removeAt = texts.indexOf(checkText("Remove all vertical layouts…"));
            line(canvasAt >= 0 && removeAt == canvasAt + 1,
                 QStringLiteral("Settings › Video has it right after Vertical canvas: [") + texts.join(", ") + "]");
            QAction* removeAll = actionByText(submenu, checkText("Remove all vertical layouts…"));
            line(removeAll != nullptr && removeAll->isEnabled(), QStringLiteral("and it's enabled"));
            if (submenu != nullptr) {
                submenu->popup(menu->geometry().topLeft());
                processFor(200);
                saveGrab(submenu, folder, "/settings-video.png");
            }
            QTimer::singleShot(kQuestionAfterMs, &window, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                asked = box != nullptr;
                if (box == nullptr) {
                    return;
                }
                saveGrab(box, folder, "/remove-all-question.png");
                line(box->text() == question, QStringLiteral("it asks: ") + box->text());
                if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                    yes->click();
                }
            });
            if (removeAll != nullptr) {
                removeAll->trigger();
            }
            if (submenu != nullptr && submenu->isVisible()) {
                submenu->close();
            }
            if (menu != nullptr && menu->isVisible()) {
                menu->close();
            }
        });
        settings->click();
    }
    line(asked, QStringLiteral("Remove all vertical layouts… asks first"));
    line(verticalmenu::scenesWithLayout(core).isEmpty(), QStringLiteral("every vertical layout is gone"));
    line(horizontalText() == horizontalTextBefore, QStringLiteral("the horizontal layouts are unchanged"));
    line(linksResolve(core), QStringLiteral("no link points at nothing"));
    line(!state.verticalCanvas().isEmpty() && !state.activeVerticalCanvas().isEmpty(),
         QStringLiteral("the vertical canvas stays on"));
    line(core.undo() && verticalmenu::scenesWithLayout(core).size() == 2, QStringLiteral("one undo puts both back"));
    saveGrab(&window, folder, "/window.png");

    if (failures == 0) {
        qInfo().noquote() << "remove-vertical: ok";
        return 0;
    }
    qInfo().noquote() << QStringLiteral("remove-vertical: FAIL (%1)").arg(failures);
    return 1;
}

HookRow removeVerticalHook() {
    HookRow row;
    row.name = QStringLiteral("--remove-vertical");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, 1};
    row.arm = [](HookFrame& frame, const QString& folder) {
        MainWindow* main = frame.main;
        CoreClient* client = frame.client;
        QTimer::singleShot(0, frame.window, [main, client, folder] {
            endRun(main != nullptr ? removeVerticalCheck(*main, *client, folder) : 1);
        });
    };
    return row;
}

}  // namespace tandra::selftest
