#include "selftest/hooks/automation/automation_editor_check.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>

#include "automation/editor/automation_editor.h"
#include "automation/model/ready_made.h"
#include "automation/panel/automations_panel.h"
#include "automation/panel/ready_made_dialog.h"
#include "core/core_client.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "sources/typed_values.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kEditorCheckStartMs = 0;

// Runs the window's own events for `ms`: painting, layout, queued calls and the core's notices.
void editorPause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QJsonObject editorSourceCommand(const QString& id, const char* type, const QString& name, const QJsonObject& values) {
    return {{"cmd", "create_source"},
            {"id", id},
            {"type_id", QLatin1String(type)},
            {"name", name},
            {"props", QJsonObject{{"values", values}}},
            {"audio", QJsonValue::Null}};
}

// A layer of a source or a scene: full canvas for an x below 0, else free at (x, y).
QJsonObject editorItemRecord(const QString& kind, const QString& id, double x, double y) {
    const QJsonObject placement =
        x < 0 ? QJsonObject{{"kind", "full_canvas"}}
              : QJsonObject{{"kind", "free"},
                            {"transform", QJsonObject{{"pos", QJsonArray{x, y}},
                                                      {"anchor", QJsonArray{0, 0}},
                                                      {"scale", QJsonArray{1, 1}},
                                                      {"rotation", 0}}}};
    return {{"id", CoreClient::newId()},
            {"scene_item_id", 0},
            {"content", QJsonObject{{"kind", kind}, {kind, id}}},
            {"label", QJsonValue::Null},
            {"visible", true},
            {"locked", false},
            {"placement", placement},
            {"crop", QJsonObject{{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}}},
            {"blend", "normal"},
            {"pin_top", false}};
}

QJsonObject editorRuleNamed(const CoreClient& core, const QString& name) {
    for (const QJsonValue& rule : core.state().value(QStringLiteral("collection")).toObject().value(QStringLiteral("rules")).toArray()) {
        if (rule.toObject().value(QStringLiteral("name")).toString() == name) {
            return rule.toObject();
        }
    }
    return {};
}

// The editor's step rows, top first.
QList<QWidget*> editorStepRows(QWidget* editor) {
    QList<QWidget*> rows;
    for (QWidget* widget : editor->findChildren<QWidget*>(QStringLiteral("StepRow"))) {
        if (widget->property("tandra.step").toBool()) {
            rows.append(widget);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const QWidget* a, const QWidget* b) {
        return a->mapTo(a->window(), QPoint(0, 0)).y() < b->mapTo(b->window(), QPoint(0, 0)).y();
    });
    return rows;
}

template <typename Widget>
Widget* editorRowField(const QWidget* row, const char* name) {
    return row == nullptr ? nullptr : qobject_cast<Widget*>(row->property(name).value<QObject*>());
}

void editorChooseAction(QWidget* row, const QString& key) {
    if (auto* action = editorRowField<QComboBox>(row, "action")) {
        action->setCurrentIndex(action->findData(key));
    }
}

QString editorDataOf(const QComboBox* box) {
    return box == nullptr ? QString() : box->currentData().toString();
}

struct EditorRun {
    MainWindow* main = nullptr;
    CoreClient* core = nullptr;
    QDir folder;
    int width = 1920;
    int height = 1080;
    QString sizeText;
    bool x11 = false;
    unsigned failures = 0;
    QString canvas;
    // Starting Soon, Game, BRB, Clip wall group, Clip wall, Neon sign, Game capture, Intermission, Words.
    QString starting, game, brb, group, wall, sign, capture, intermission, words;
    QJsonObject startingSign, brbSign;
    QJsonObject snapshot;

    void report(bool ok, const QString& text) { qInfo().noquote() << editorCheckLine(ok, text, failures); }

    void shot(QWidget* widget, const QString& name) {
        editorPause(250);
        const bool saved =
            widget != nullptr && widget->grab().save(folder.filePath(QStringLiteral("%1-%2.png").arg(name, sizeText)));
        report(saved, QStringLiteral("picture ") + name);
        if (x11 && widget != nullptr && widget->screen() != nullptr) {
            screenShot(widget, QStringLiteral("%1-%2-screen.png").arg(name, sizeText));
        }
    }
    void screenShot(QWidget* widget, const QString& file) const {
        QScreen* screen = widget->screen();
        screen->grabWindow(0, 0, 0, screen->geometry().width(), screen->geometry().height()).save(folder.filePath(file));
    }

    QJsonObject collection() const { return core->state().value(QStringLiteral("collection")).toObject(); }

    bool addRule(QJsonObject rule, const QString& label) {
        rule.insert(QStringLiteral("id"), CoreClient::newId());
        return core->transact(label, QJsonArray{QJsonObject{{"cmd", "create_rule"}, {"rule", rule}}});
    }
};

bool editorFixture(EditorRun& run) {
    const QString clips = run.folder.filePath(QStringLiteral("clips"));
    QDir().mkpath(clips);
    auto add = [&run](const QString& scene, const QJsonObject& item) {
        return QJsonObject{{"cmd", "add_item"}, {"scene", scene}, {"canvas", run.canvas}, {"item", item}};
    };
    run.startingSign = editorItemRecord(QStringLiteral("source"), run.sign, 0.4, 0.1);
    run.brbSign = editorItemRecord(QStringLiteral("source"), run.sign, 0.4, 0.1);
    const QJsonArray commands{
        QJsonObject{{"cmd", "create_scene"}, {"id", run.starting}, {"name", "Starting Soon"}},
        QJsonObject{{"cmd", "create_scene"}, {"id", run.game}, {"name", "Game"}},
        QJsonObject{{"cmd", "create_scene"}, {"id", run.brb}, {"name", "BRB"}},
        QJsonObject{{"cmd", "create_scene"}, {"id", run.group}, {"name", "Clip wall group"}},
        editorSourceCommand(run.wall, "tandra.clip_wall", QStringLiteral("Clip wall"),
                            {{"folder", typedPath(clips)}, {"focus_ms", typedFloat(2000)}}),
        editorSourceCommand(run.sign, "tandra.text", QStringLiteral("Neon sign"),
                            {{"text", typedText(QStringLiteral("Be right back"))},
                             {"size", typedFloat(0.12)},
                             {"neon_sign", typedBool(true)}}),
        editorSourceCommand(run.capture, "tandra.text", QStringLiteral("Game capture"),
                            {{"text", typedText(QStringLiteral("GAME"))}, {"size", typedFloat(0.2)}}),
        add(run.group, editorItemRecord(QStringLiteral("source"), run.wall, -1, 0)),
        add(run.starting, editorItemRecord(QStringLiteral("scene"), run.group, -1, 0)),
        add(run.starting, run.startingSign),
        add(run.brb, editorItemRecord(QStringLiteral("scene"), run.group, -1, 0)),
        add(run.brb, run.brbSign),
        add(run.game, editorItemRecord(QStringLiteral("source"), run.capture, 0.5, 0.3)),
        QJsonObject{{"cmd", "create_scene"}, {"id", run.intermission}, {"name", "Intermission"}},
        editorSourceCommand(run.words, "tandra.text", QStringLiteral("Words"),
                            {{"text", typedText(QStringLiteral("be right back"))},
                             {"size", typedFloat(0.06)},
                             {"neon_sign", typedBool(true)}}),
        add(run.intermission, editorItemRecord(QStringLiteral("source"), run.sign, 0.4, 0.1)),
        add(run.intermission, editorItemRecord(QStringLiteral("source"), run.words, 0.4, 0.8)),
    };
    return run.core->transact(QStringLiteral("Clip wall collection"), commands);
}

// The ready-made automations built through the core, and the automation with every step.
void editorTemplateChecks(EditorRun& run) {
    const QString sign = run.sign;
    struct WallTemplate {
        const char* key;
        QString scene;
        QString layer;
    };
    for (const WallTemplate& entry : {WallTemplate{"go_live", run.starting, run.startingSign.value("id").toString()},
                                      WallTemplate{"brb", run.brb, run.brbSign.value("id").toString()},
                                      WallTemplate{"back_from_brb", run.brb, run.brbSign.value("id").toString()}}) {
        const QString key = QLatin1String(entry.key);
        const ReadyMadeChoice targets =
            readymade::guessChoice(run.snapshot, run.canvas, run.core->readers().programScene(), key, QString());
        run.report(targets.wall == run.wall && targets.wallScene == entry.scene && targets.liveScene == run.game,
                   QStringLiteral("%1: the wall, %2 and Game by default").arg(key, run.core->readers().displayName(entry.scene)));
        run.report(targets.signSources == QStringList{sign} && targets.signItems == QStringList{entry.layer},
                   QStringLiteral("%1: the neon sign and its layer in the wall's scene").arg(key));
        const QJsonObject rule = readymade::buildRule(key, run.snapshot, targets);
        run.report(run.addRule(rule, QStringLiteral("Ready-made")),
                   QStringLiteral("%1: the core takes it (%2 steps)").arg(key).arg(rule.value("steps").toArray().size()));
    }

    const ReadyMadeChoice breathing = readymade::guessChoice(run.snapshot, run.canvas, run.core->readers().programScene(),
                                                             QStringLiteral("neon_breathing"), QString());
    run.report(breathing.wallScene == run.brb && breathing.signSources == QStringList{sign},
               QStringLiteral("neon_breathing: BRB and its sign by default"));
    run.report(run.addRule(readymade::buildRule(QStringLiteral("neon_breathing"), run.snapshot, breathing), QStringLiteral("Ready-made")),
               QStringLiteral("neon_breathing: the core takes it"));

    ReadyMadeChoice intermission;
    intermission.wallScene = run.intermission;
    std::tie(intermission.signSources, intermission.signItems) = readymade::signsIn(run.snapshot, run.canvas, run.intermission);
    QJsonObject loopRule = readymade::buildRule(QStringLiteral("neon_breathing"), run.snapshot, intermission);
    const QJsonArray outer = loopRule.value("steps").toArray();
    const QJsonArray body = outer.isEmpty() ? QJsonArray() : outer.last().toObject().value("steps").toArray();
    QStringList names;
    int ranged = 0;
    for (const QJsonValue& value : body) {
        const QJsonObject step = value.toObject();
        if (step.value("kind").toString() == QLatin1String("neon_sign")) {
            names << step.value("op").toString() + QLatin1Char(':') +
                         (step.value("source").toString() == sign ? QStringLiteral("sign") : QStringLiteral("words"));
        }
        if (step.value("kind").toString() == QLatin1String("wait") && step.contains("max_ms")) {
            ++ranged;
        }
    }
    run.report(intermission.signSources == QStringList{sign, run.words} &&
                   names == QStringList{"power_down:sign", "ignite:sign", "power_down:words", "ignite:words"} && ranged == 4,
               QStringLiteral("neon_breathing (Intermission): the sign out and back, then the words, each gone and lit a random while (") +
                   names.join(QStringLiteral(", ")) + QLatin1Char(')'));
    const QJsonObject trigger = loopRule.value("trigger").toObject();
    run.report(trigger.value("scene").toString() == run.intermission && trigger.value("while_on_air").toBool(false),
               QStringLiteral("neon_breathing: runs while Intermission is on air"));
    loopRule.insert(QStringLiteral("name"), QStringLiteral("Neon sign breathing (Intermission)"));
    run.report(run.addRule(loopRule, QStringLiteral("Ready-made")), QStringLiteral("neon_breathing (Intermission): the core takes it"));

    const QString wall = run.wall;
    const QJsonArray every{
        QJsonObject{{"kind", "label"},
                    {"name", "pick"},
                    {"action", QJsonObject{{"kind", "clip_wall_pick"}, {"source", wall}, {"margin", 0.05}, {"scene", run.brb}, {"partly", true}}}},
        QJsonObject{{"kind", "clip_wall"}, {"source", wall}, {"op", "swap"}, {"tile", 1}, {"show", run.game}, {"tile_from", "steps.pick.tile"}},
        QJsonObject{{"kind", "clip_wall"}, {"source", wall}, {"op", "highlight"}, {"tile_from", "steps.pick.tile"}},
        QJsonObject{{"kind", "clip_wall"}, {"source", wall}, {"op", "dim_others"}, {"on", true}},
        QJsonObject{{"kind", "clip_wall"}, {"source", wall}, {"op", "focus"}, {"finish", true}, {"tile_from", "steps.pick.tile"}},
        QJsonObject{{"kind", "clip_wall"}, {"source", wall}, {"op", "pull_back"}, {"tile", 3}},
        QJsonObject{{"kind", "clip_wall"}, {"source", wall}, {"op", "reshuffle"}},
        QJsonObject{{"kind", "wait"}, {"ms", 2500}, {"max_ms", 5000}},
        QJsonObject{{"kind", "wait"}, {"ms", 800}},
        QJsonObject{{"kind", "label"},
                    {"name", "mid"},
                    {"action", QJsonObject{{"kind", "clip_wall_pick"}, {"source", wall}, {"margin", 0.05}, {"scene", run.starting}, {"center", true}}}},
        QJsonObject{{"kind", "clip_wall"}, {"source", wall}, {"op", "build_out"}, {"tile_from", "steps.mid.tile"}, {"delay_ms", 650}},
        QJsonObject{{"kind", "clip_wall"}, {"source", wall}, {"op", "build_out"}, {"delay_ms", 0}},
        QJsonObject{{"kind", "clip_wall"}, {"source", wall}, {"op", "build_out"}, {"tile", 5}, {"delay_ms", 1200}},
        QJsonObject{{"kind", "freeze"}, {"wall", wall}, {"tile_from", "steps.pick.tile"}, {"to", "on"}},
        QJsonObject{{"kind", "freeze"}, {"node", run.game}, {"to", "off"}},
        QJsonObject{{"kind", "freeze"}, {"wall", wall}, {"tile", 2}, {"to", "toggle"}},
        QJsonObject{{"kind", "clip_wall"}, {"source", wall}, {"op", "highlight"}},
        QJsonObject{{"kind", "clip_wall"}, {"source", wall}, {"op", "swap"}, {"tile", 4}, {"show", run.capture}},
    };
    run.report(run.addRule({{"name", "Every clip wall step"},
                            {"enabled", true},
                            {"trigger", QJsonObject{{"kind", "manual"}}},
                            {"steps", every},
                            {"concurrency", "skip"},
                            {"put_back", false},
                            {"leave_user_changes", true}},
                           QStringLiteral("Every step")),
               QStringLiteral("an automation with every clip wall and freeze step"));
}

// Each saved automation opened in the editor, saved as it is and read back.
void editorSaveChecks(EditorRun& run) {
    editorPause(200);
    const std::pair<const char*, const char*> saved[] = {{"Go live from the wall", "editor-go-live"},
                                                         {"BRB into the wall", "editor-brb"},
                                                         {"Back from BRB", "editor-back-from-brb"},
                                                         {"Every clip wall step", "editor-every-step"},
                                                         {"Neon sign breathing (Intermission)", "editor-neon-breathing"}};
    for (const auto& [nameText, picture] : saved) {
        const QString name = QString::fromUtf8(nameText);
        const QJsonObject before = editorRuleNamed(*run.core, name);
        run.report(!before.isEmpty(), name + QStringLiteral(" is there"));
        if (before.isEmpty()) {
            continue;
        }
        auto* editor = new AutomationEditor(*run.core, before, run.main);
        editor->resize(std::min(run.width - 60, 1500), run.height - 80);
        editor->show();
        editorPause(300);
        QPushButton* save = editor->findChild<QPushButton*>();
        for (QPushButton* button : editor->findChildren<QPushButton*>()) {
            if (button->text() == AutomationEditor::tr("&Save") || button->text() == AutomationEditor::tr("Save")) {
                save = button;
            }
        }
        run.report(save != nullptr && save->isEnabled(), name + QStringLiteral(": it can be saved as it is"));
        run.shot(editor, QLatin1String(picture));
        const QJsonObject edited = editor->rule();
        run.report(run.core->transact(QStringLiteral("Edit"), QJsonArray{QJsonObject{{"cmd", "update_rule"}, {"rule", edited}}}),
                   name + QStringLiteral(": saved"));
        const QJsonObject after = editorRuleNamed(*run.core, name);
        const QJsonArray beforeSteps = before.value("steps").toArray();
        const QJsonArray afterSteps = after.value("steps").toArray();
        const bool same = editorCompactJson(afterSteps) == editorCompactJson(beforeSteps);
        run.report(same, name + QStringLiteral(": opened and saved, every step comes back the same"));
        if (!same) {
            for (qsizetype i = 0; i < std::max(beforeSteps.size(), afterSteps.size()); ++i) {
                const QJsonValue was = i < beforeSteps.size() ? beforeSteps.at(i) : QJsonValue(QJsonValue::Undefined);
                const QJsonValue now = i < afterSteps.size() ? afterSteps.at(i) : QJsonValue(QJsonValue::Undefined);
                if (was != now) {
                    qWarning().noquote() << "    step" << i << editorCompactJson(was) << "->" << editorCompactJson(now);
                }
            }
        }
        QString sentence = AutomationsPanel::sentence(*run.core, after);
        sentence.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        run.report(!sentence.contains(QLatin1String("unsupported")) && !sentence.contains(QLatin1String("steps.")),
                   name + QStringLiteral(": ") + sentence.left(160) + QStringLiteral("\u2026"));
        editor->close();
        delete editor;
    }
}

// A new automation: a pick step and the tile steps after it.
void editorNewAutomationChecks(EditorRun& run) {
    auto* editor = new AutomationEditor(*run.core, QJsonObject(), run.main);
    editor->resize(std::min(run.width - 60, 1500), std::min(run.height - 80, 700));
    editor->show();
    editorPause(200);
    QList<QWidget*> rows = editorStepRows(editor);
    if (!rows.isEmpty()) {
        editorChooseAction(rows.first(), QStringLiteral("wall_pick"));
    }
    for (QPushButton* button : editor->findChildren<QPushButton*>()) {
        if (button->text() == AutomationEditor::tr("Add a step")) {
            button->click();
            button->click();
        }
    }
    editorPause(100);
    rows = editorStepRows(editor);
    run.report(rows.size() == 3, QStringLiteral("three steps (%1)").arg(rows.size()));
    if (rows.size() == 3) {
        editorChooseAction(rows.at(1), QStringLiteral("wall_swap"));
        editorChooseAction(rows.at(2), QStringLiteral("freeze_on"));
        if (auto* show = editorRowField<QComboBox>(rows.at(1), "wallShow")) {
            show->setCurrentIndex(show->findData(run.game));
        }
        editorPause(100);
        auto* label = editorRowField<QLineEdit>(rows.at(0), "stepLabel");
        run.report(label != nullptr && label->text() == QLatin1String("pick"), QStringLiteral("a new pick step is named \"pick\""));
        auto* tileFrom = editorRowField<QComboBox>(rows.at(1), "wallTileFrom");
        run.report(tileFrom != nullptr && editorDataOf(tileFrom) == QLatin1String("steps.pick.tile") && tileFrom->isVisible(),
                   QStringLiteral("the tile step after it uses the tile it picks"));
        auto* tile = editorRowField<QWidget>(rows.at(1), "wallTile");
        run.report(tile != nullptr && !tile->isVisible(), QStringLiteral("no tile number while it uses the pick's tile"));
        auto* freezeFrom = editorRowField<QComboBox>(rows.at(2), "wallTileFrom");
        run.report(freezeFrom != nullptr && editorDataOf(freezeFrom) == QLatin1String("steps.pick.tile"),
                   QStringLiteral("Freeze to still freezes what that tile shows"));
        if (label != nullptr) {
            label->setText(QStringLiteral("chosen"));
        }
        editorPause(100);
        run.report(tileFrom != nullptr && editorDataOf(tileFrom) == QLatin1String("steps.chosen.tile"),
                   QStringLiteral("renaming the pick renames the tile it uses"));
        const QJsonArray steps = editor->rule().value("steps").toArray();
        run.report(steps.size() == 3 && steps.at(0).toObject().value("kind").toString() == QLatin1String("label") &&
                       steps.at(1).toObject().value("tile_from").toString() == QLatin1String("steps.chosen.tile") &&
                       steps.at(2).toObject().value("kind").toString() == QLatin1String("freeze"),
                   QStringLiteral("the steps: ") + editorCompactJson(steps).left(300));
        if (label != nullptr) {
            label->setText(QStringLiteral("pick"));
        }
        if (auto* name = editor->findChild<QLineEdit*>()) {
            name->setText(QStringLiteral("New one"));
        }
        editorPause(100);
        if (auto* action = editorRowField<QComboBox>(rows.at(1), "action"); run.x11 && action != nullptr) {
            action->showPopup();
            editorPause(400);
            if (editor->screen() != nullptr) {
                run.screenShot(editor, QStringLiteral("editor-action-menu-%1-screen.png").arg(run.sizeText));
            }
            action->hidePopup();
        }
        run.shot(editor, QStringLiteral("editor-new-pick-then-tile"));
    }
    editor->close();
    delete editor;
}

// The automation list's ready-made button and the ready-made dialog.
void editorDialogChecks(EditorRun& run) {
    QWidget* button = nullptr;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() == QLatin1String("ReadyMadeAutomation")) {
            button = widget;
        }
    }
    run.report(qobject_cast<QToolButton*>(button) != nullptr,
               QStringLiteral("Automations has \"Start from a ready-made automation\u2026\""));

    auto open = [&run](const QJsonObject& collection, const QString& key) {
        auto* dialog = new ReadyMadeAutomationDialog(collection, run.canvas, run.core->readers().programScene(), run.main);
        dialog->selectTemplate(key);
        dialog->resize(std::min(run.width - 60, 760), std::min(run.height - 80, 600));
        dialog->show();
        editorPause(200);
        return dialog;
    };
    struct Boxes {
        QComboBox* wall;
        QComboBox* scene;
        QComboBox* live;
    };
    auto boxesOf = [](QWidget* dialog) {
        return Boxes{dialog->findChild<QComboBox*>(QStringLiteral("ReadyMadeWall")),
                     dialog->findChild<QComboBox*>(QStringLiteral("ReadyMadeWallScene")),
                     dialog->findChild<QComboBox*>(QStringLiteral("ReadyMadeLiveScene"))};
    };
    for (const char* keyText : {"go_live", "brb", "back_from_brb"}) {
        const QString key = QLatin1String(keyText);
        const QJsonObject collection = run.collection();
        ReadyMadeAutomationDialog* dialog = open(collection, key);
        const Boxes boxes = boxesOf(dialog);
        const QString scene = key == QLatin1String("go_live") ? run.starting : run.brb;
        run.report(boxes.wall != nullptr && editorDataOf(boxes.wall) == run.wall && boxes.scene != nullptr &&
                       editorDataOf(boxes.scene) == scene && boxes.live != nullptr && editorDataOf(boxes.live) == run.game,
                   QStringLiteral("the dialog's choices for %1").arg(key));
        const QJsonArray opened = dialog->rule().value("steps").toArray();
        const QJsonArray built =
            readymade::buildRule(key, collection,
                                 readymade::guessChoice(collection, run.canvas, run.core->readers().programScene(), key, QString()))
                .value("steps")
                .toArray();
        run.report(opened.size() >= 6 && editorCompactJson(opened) == editorCompactJson(built),
                   QStringLiteral("%1: what it opens in the editor").arg(key));
        run.shot(dialog, QStringLiteral("ready-made-") + QString(key).replace(QLatin1Char('_'), QLatin1Char('-')));
        dialog->close();
        delete dialog;
    }

    ReadyMadeAutomationDialog* dialog = open(run.core->readers().collection(), QStringLiteral("neon_breathing"));
    const Boxes boxes = boxesOf(dialog);
    run.report(boxes.wall != nullptr && boxes.wall->isHidden() && boxes.live != nullptr && boxes.live->isHidden() &&
                   boxes.scene != nullptr && editorDataOf(boxes.scene) == run.brb,
               QStringLiteral("neon_breathing: the dialog asks only for the scene (BRB)"));
    if (boxes.scene != nullptr) {
        boxes.scene->setCurrentIndex(boxes.scene->findData(run.intermission));
    }
    editorPause(100);
    const QJsonObject opened = dialog->rule();
    run.report(opened.value("trigger").toObject().value("scene").toString() == run.intermission &&
                   editorCompactJson(opened.value("steps")).contains(run.words),
               QStringLiteral("neon_breathing: Intermission chosen, its words in the loop"));
    run.shot(dialog, QStringLiteral("ready-made-neon-breathing"));
    dialog->close();
    delete dialog;
}

int automationEditorRun(MainWindow* main, CoreClient& core, const QString& folderText, const QString& sizeValue) {
    EditorRun run;
    run.main = main;
    run.core = &core;
    run.folder = QDir(QDir::current().absoluteFilePath(folderText));
    QDir().mkpath(run.folder.path());
    const QSize size = editorCheckSize(sizeValue);
    run.width = size.width();
    run.height = size.height();
    run.sizeText = QStringLiteral("%1x%2").arg(run.width).arg(run.height);
    run.x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    main->resize(run.width, run.height);
    main->show();
    editorPause(800);

    run.canvas = core.readers().mainCanvas().value(QStringLiteral("id")).toString();
    for (QString* id : {&run.starting, &run.game, &run.brb, &run.group, &run.wall, &run.sign, &run.capture, &run.intermission,
                        &run.words}) {
        *id = CoreClient::newId();
    }
    const bool made = editorFixture(run);
    run.report(made, QStringLiteral("a collection with a clip wall, its scenes and a neon sign"));
    if (!made) {
        return 1;
    }
    editorPause(300);
    run.snapshot = run.collection();

    editorTemplateChecks(run);
    editorSaveChecks(run);
    editorNewAutomationChecks(run);
    editorDialogChecks(run);

    if (run.failures > 0) {
        qInfo().noquote() << QStringLiteral("automation-editor: FAIL (%1)").arg(run.failures);
        return 1;
    }
    qInfo().noquote() << QStringLiteral("automation-editor: ok");
    return 0;
}

}  // namespace

QString editorCheckLine(bool ok, const QString& text, unsigned& failures) {
    if (!ok) {
        ++failures;
    }
    return (ok ? QStringLiteral("  [ok]   ") : QStringLiteral("  [FAIL] ")) + text;
}

QSize editorCheckSize(const QString& value) {
    const QStringList parts = value.split(QLatin1Char('x'));
    bool wide = false;
    const int width = parts.size() == 2 ? parts.at(0).toInt(&wide) : 0;
    if (!wide || width <= 0) {
        return {1920, 1080};
    }
    return {width, parts.at(1).toInt()};
}

QString editorCompactJson(const QJsonValue& value) {
    if (value.isArray()) {
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    }
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

HookRow automationEditorCheckHook() {
    HookRow row;
    row.name = QStringLiteral("--automation-editor-check");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.needsValue = true;
    row.exitCodes = {0, 1, 2};
    row.arm = [](HookFrame& frame, const QString& folder) {
        MainWindow* main = frame.main;
        CoreClient* client = frame.client;
        const QString size = switchValue(frame.arguments, QStringLiteral("--size"));
        QTimer::singleShot(kEditorCheckStartMs, frame.app, [main, client, folder, size] {
            endRun(main != nullptr && client != nullptr ? automationEditorRun(main, *client, folder, size) : 1);
        });
    };
    return row;
}

}  // namespace tandra::selftest
