// The fields of a step row, each made on first use with its fixed entries, ranges and texts,
// wired to the editor and placed in the one order every row shares; and the reactions that only
// a field needs (the burst colour pick, the timer amount's limit, the folder pick).

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>

#include "automation/editor/automation_editor.h"
#include "automation/editor/row_fields.h"
#include "automation/editor/step_catalogue.h"
#include "automation/model/step_choices.h"
#include "automation/widgets/condition_editor.h"
#include "automation/widgets/trimmed_spin_box.h"
#include "automation/widgets/value_editor.h"
#include "core/core_client.h"
#include "inspector/easing.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

const char* const wordsHint = QT_TRANSLATE_NOOP(
    "tandra::AutomationEditor",
    "Words can hold {date:MM-dd-yyyy}, {time:h:mm a}, {scene}, {game}, {title}, {var:name}, and "
    "Touch Portal's $date_us_numeric, $time_12h, ${value:name}");

QComboBox* keyedCombo(const QList<std::pair<QString, QString>>& pairs) {
    auto* box = new QComboBox;
    for (const auto& [label, key] : pairs) box->addItem(label, key);
    return box;
}

using editor_rows::swatch;

void fixedWidth(QComboBox* box, int minimum) {
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    box->setMinimumWidth(minimum);
}

}  // namespace

void setFolderChoice(QComboBox* box, const QString& folder) {
    if (box == nullptr) return;
    const QSignalBlocker block(box);
    while (box->count() > 2) box->removeItem(box->count() - 1);
    if (folder.isEmpty()) {
        box->setCurrentIndex(0);
        return;
    }
    QString name = QFileInfo(folder).fileName();
    if (name.isEmpty()) name = folder;
    box->addItem(ThemeManager::instance().icon("folder-open"), name, folder);
    box->setItemData(2, folder, Qt::ToolTipRole);
    box->setCurrentIndex(2);
}

QWidget* AutomationEditor::stepField(QWidget* row, const QString& name) {
    const QByteArray key = name.toLatin1();
    if (auto* existing = qobject_cast<QWidget*>(row->property(key).value<QObject*>())) {
        return existing;
    }
    auto is = [&name](const char* field) { return name == QLatin1String(field); };
    auto lists = [&](std::initializer_list<std::pair<const char*, const char*>> pairs) {
        for (const auto& [field, list] : pairs) {
            if (is(field)) return QString::fromLatin1(list);
        }
        return QString();
    };
    QWidget* widget = nullptr;
    const QString list = lists({{"layer", "layers"},         {"filter", "filters"},
                                {"scene", "scenes"},         {"shot", "shots"},
                                {"shown", "shown"},          {"mirror", "mirrors"},
                                {"textLayer", "texts"},      {"audio", "audio"},
                                {"media", "media"},          {"timer", "timers"},
                                {"freezeTarget", "freezables"}, {"wall", "walls"},
                                {"wallShow", "showables"},   {"pluginSource", "plugins"},
                                {"waitFor", "waits"},        {"stillShot", "stillShots"},
                                {"stillInto", "stillTargets"}, {"neonSign", "neons"}});
    if (!list.isEmpty()) {
        QComboBox* box = picker(list);
        widget = box;
        if (is("layer")) {
            connect(box, &QComboBox::currentIndexChanged, this, [this, row] { refillFramings(row); });
        } else if (is("shot")) {
            box->setToolTip(tr("What the screenshot shows"));
        } else if (is("shown")) {
            box->setToolTip(tr("What the mirror shows"));
        } else if (is("mirror")) {
            box->setToolTip(tr("Show this in…"));
        } else if (is("freezeTarget")) {
            box->setToolTip(tr("What holds still: a scene or a source, everywhere it shows, or "
                               "whatever a clip wall tile shows now"));
            connect(box, &QComboBox::currentIndexChanged, this, [this, row] { refreshTileChoice(row); });
        } else if (is("wallShow")) {
            box->setToolTip(tr("What the tile shows instead of its clip: a scene (live, with all "
                               "its layers) or a source"));
        } else if (is("pluginSource")) {
            box->setToolTip(tr("A plugin's source (an avatar)"));
            connect(box, &QComboBox::currentIndexChanged, this,
                    [this, row] { refillPluginSettings(row, 0); });
        } else if (is("stillShot")) {
            box->setToolTip(tr("What's frozen: its current frame, at full resolution"));
        } else if (is("stillInto")) {
            box->setToolTip(tr("Where the still goes: a new picture layer (over the source it was "
                               "taken of), or an existing picture source"));
            connect(box, &QComboBox::currentIndexChanged, this, [this, row] { refreshStillHidden(row); });
        } else if (is("neonSign")) {
            box->setToolTip(tr("The text or picture layer whose neon sign it lights or puts out"));
            if (auto* action = qobject_cast<QComboBox*>(row->property("action").value<QObject*>())) {
                connect(action, &QComboBox::currentIndexChanged, box, [box, action] {
                    box->setVisible(action->currentData().toString().startsWith(QLatin1String("neon_")));
                });
            }
        }
    } else if (is("test") || is("match")) {
        QComboBox* box =
            is("test") ? keyedCombo({{tr("this scene is on air"), "scene_on_air"},
                                     {tr("this layer shows"), "layer_visible"},
                                     {tr("this filter is on"), "filter_enabled"},
                                     {tr("this source is muted"), "muted"},
                                     {tr("live"), "live"},
                                     {tr("recording"), "recording"},
                                     {tr("these words"), "text"}})
                       : keyedCombo({{tr("are"), "is"},
                                     {tr("contain"), "contains"},
                                     {tr("start with"), "starts_with"},
                                     {tr("end with"), "ends_with"},
                                     {tr("are empty"), "empty"}});
        const bool test = is("test");
        connect(box, &QComboBox::currentIndexChanged, this, [this, row, test] {
            applyStepKind(row);
            if (test) validate();
        });
        widget = box;
    } else if (is("negate")) {
        auto* check = new QCheckBox(tr("not"));
        check->setToolTip(tr("Turn the check around (\u201cis not\u201d)"));
        widget = check;
    } else if (is("output")) {
        widget = keyedCombo({{tr("Streaming"), "stream"},
                             {tr("Recording"), "record"},
                             {tr("Replay buffer"), "replay_buffer"},
                             {tr("Virtual camera"), "virtual_camera"}});
    } else if (is("onoff")) {
        widget = keyedCombo({{tr("Start"), "on"}, {tr("Stop"), "off"}, {tr("Start or stop"), "toggle"}});
    } else if (is("framing") || is("pluginSetting") || is("neonPalette")) {
        auto* box = new QComboBox;
        fixedWidth(box, is("framing") ? 150 : is("pluginSetting") ? 170 : 120);
        widget = box;
        if (is("framing")) {
            connect(box, &QComboBox::currentIndexChanged, this, &AutomationEditor::validate);
        } else if (is("pluginSetting")) {
            box->setToolTip(tr("What its plugin lets hotkeys, automations, Stream Deck and Touch "
                               "Portal change"));
            connect(box, &QComboBox::activated, this, [this, row, box] {
                row->setProperty("tandra.pluginKey", box->currentData().toString());
                row->setProperty("tandra.pluginValue", QJsonObject());
                rebuildPluginValue(row);
                validate();
            });
        } else {
            box->setToolTip(tr("A color cycle's palette, or the colors light-ups take; built in or "
                               "one of your own (Inspector › Neon sign › Palettes…)"));
        }
    } else if (is("where") || is("stillSave")) {
        const bool shot = is("where");
        auto* box = keyedCombo({{shot ? tr("To the recordings folder") : tr("Keep in memory"), ""},
                                {shot ? tr("To a folder…") : tr("Also save to a folder…"), "pick"}});
        box->setToolTip(shot ? tr("Where the PNG is saved")
                             : tr("Kept in memory for this session, or also saved as a PNG so it's "
                                  "there after Studio restarts"));
        const QString title = shot ? tr("Save screenshots in") : tr("Save stills in");
        connect(box, &QComboBox::activated, this,
                [this, box, title](int index) { chooseStepFolder(box, index, title); });
        widget = box;
    } else if (is("in")) {
        widget = new QLabel(tr("in"));
    } else if (is("words") || is("value") || is("pattern") || is("varName") || is("wallFolder") ||
               is("stepLabel")) {
        auto* edit = new QLineEdit;
        if (is("words") || is("value") || is("pattern")) edit->setToolTip(tr(wordsHint));
        if (is("pattern")) edit->setPlaceholderText(tr("Name: by date and time"));
        if (is("varName")) edit->setPlaceholderText(tr("Variable name"));
        if (is("wallFolder")) edit->setPlaceholderText(tr("A folder of videos"));
        if (is("stepLabel")) {
            edit->setMaxLength(64);
            edit->setPlaceholderText(tr("Step name (optional)"));
        }
        connect(edit, &QLineEdit::textChanged, this, &AutomationEditor::validate);
        widget = edit;
    } else if (is("timerAmount")) {
        auto* box = new QDoubleSpinBox;
        box->setDecimals(0);
        box->setRange(0, 600000);
        box->setValue(5);
        box->setAccessibleName(tr("Amount of time"));
        connect(box, &QDoubleSpinBox::valueChanged, this, &AutomationEditor::validate);
        widget = box;
    } else if (is("timerUnit")) {
        auto* box = new QComboBox;
        box->addItem(tr("seconds"), 1000);
        box->addItem(tr("minutes"), 60000);
        box->addItem(tr("hours"), 3600000);
        box->setCurrentIndex(1);
        connect(box, &QComboBox::currentIndexChanged, this, [this, row, box] {
            if (auto* amount = qobject_cast<QDoubleSpinBox*>(row->property("timerAmount").value<QObject*>())) {
                amount->setMaximum(static_cast<double>(36000000000LL / box->currentData().toLongLong()));
            }
            validate();
        });
        widget = box;
    } else if (is("perAmount") || is("wallWhole") || is("wallCenter") || is("stillHidden") ||
               is("neonByDate")) {
        auto* check = new QCheckBox(is("perAmount")    ? tr("for each one")
                                    : is("wallWhole")  ? tr("only tiles fully on screen")
                                    : is("wallCenter") ? tr("the one nearest the middle")
                                    : is("stillHidden") ? tr("Hidden")
                                                        : tr("by date"));
        if (is("perAmount")) {
            check->setToolTip(tr("Times the event's amount: 5 minutes for each gifted sub, for each "
                                 "bit or each viewer of a raid (an event without one counts once)"));
            connect(check, &QCheckBox::toggled, this, &AutomationEditor::validate);
        } else if (is("wallWhole")) {
            check->setChecked(true);
            check->setToolTip(tr("Off: a tile partly off the edge can be picked too"));
        } else if (is("wallCenter")) {
            check->setToolTip(tr("On: not a random tile, the one nearest the middle of the screen"));
        } else if (is("stillHidden")) {
            check->setToolTip(tr("Add the new layer hidden, to show it later (a Show a layer step, a hotkey)"));
        } else {
            check->setToolTip(tr("The season's holiday set, the main color the rest of the year"));
        }
        widget = check;
    } else if (is("wallPickScene")) {
        auto* box = new QComboBox;
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->addItem(tr("on air now"), QString());
        for (const QString& id : core_.readers().sceneOrder()) {
            const QJsonObject scene = core_.readers().scene(id);
            if (scene.isEmpty()) continue;
            box->addItem(ThemeManager::instance().icon("layers"),
                         tr("as %1 shows it").arg(scene.value("name").toString()), id);
        }
        box->setToolTip(tr("Among the tiles on air now, or the ones a scene shows before it goes on "
                           "air (a BRB scene, just before the switch to it)"));
        connect(box, &QComboBox::currentIndexChanged, this, &AutomationEditor::validate);
        widget = box;
    } else if (is("wallTileFrom")) {
        auto* box = new QComboBox;
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->setToolTip(tr("The tile an earlier \"Pick a random visible tile\" step chose, or a tile "
                           "by its number"));
        connect(box, &QComboBox::activated, this,
                [row] { row->setProperty("tandra.tileFromChosen", true); });
        connect(box, &QComboBox::currentIndexChanged, this, [this, row] {
            refreshTileChoice(row);
            validate();
        });
        widget = box;
    } else if (is("wallTile")) {
        auto* box = new QSpinBox;
        box->setRange(1, 9999);
        box->setPrefix(tr("tile "));
        box->setValue(1);
        box->setToolTip(tr("Tiles are numbered from 1, left to right and top to bottom as the wall starts"));
        widget = box;
    } else if (is("pluginValue")) {
        widget = new QWidget;
        auto* holder = new QHBoxLayout(widget);
        holder->setContentsMargins(0, 0, 0, 0);
    } else if (is("db")) {
        auto* box = new QDoubleSpinBox;
        box->setRange(-100, 26);
        box->setDecimals(1);
        box->setSingleStep(1);
        box->setSuffix(tr(" dB"));
        box->setSpecialValueText(tr("Silent"));
        box->setValue(0);
        widget = box;
    } else if (is("with")) {
        auto* box = new QComboBox;
        box->addItem(tr("Its usual transition"), QString());
        for (const char* kind : {"layer_by_layer", "cut", "fade", "move"}) {
            const QJsonObject transition =
                CoreClient::transitionInfo(QLatin1String(kind), kind == QByteArray("cut") ? 0 : 300);
            if (transition.isEmpty()) continue;
            box->addItem(tr("With %1").arg(CoreClient::transitionLabel(transition)), editor_rows::compactText(transition));
        }
        for (const QJsonValue& saved : core_.readers().transitions()) {
            const QJsonObject transition = saved.toObject();
            box->addItem(tr("With %1").arg(CoreClient::transitionLabel(transition)), editor_rows::compactText(transition));
        }
        box->setToolTip(tr("The transition this switch plays"));
        widget = box;
    } else if (is("setting")) {
        auto* box = new QComboBox;
        for (const FadeSetting& setting : fadeSettings()) {
            box->addItem(tr(setting.label), QLatin1String(setting.key));
        }
        widget = box;
    } else if (is("target")) {
        auto* box = new QDoubleSpinBox;
        box->setDecimals(2);
        box->setRange(-180, 180);
        box->setPrefix(tr("to "));
        box->setValue(0);
        widget = box;
    } else if (is("secs") || is("waitMax")) {
        auto* box = new TrimmedSpinBox(3, 1);
        box->setRange(0, 3600);
        box->setSuffix(tr(" s"));
        if (is("secs")) {
            box->setValue(1);
        } else {
            box->setPrefix(tr("random, up to "));
            box->setSpecialValueText(tr("not random"));
            box->setValue(0);
            box->setToolTip(tr("Each time, a random wait from the wait time to this (more than the "
                               "wait time to turn it on)"));
        }
        connect(box, &QDoubleSpinBox::valueChanged, this, &AutomationEditor::validate);
        widget = box;
    } else if (is("easing")) {
        auto* box = new QComboBox;
        for (const EasingPreset& preset : easingPresets()) {
            box->addItem(preset.label, editor_rows::compactText(makeEasing(QLatin1String(preset.curve),
                                                          QLatin1String(preset.mode))));
        }
        box->setToolTip(tr("How the fade eases"));
        widget = box;
    } else if (is("onTimeout")) {
        auto* box = keyedCombo({{tr("then stop the run"), "fail"}, {tr("then carry on"), "continue"}});
        box->setAccessibleName(tr("If it times out"));
        box->setToolTip(tr("What happens if the condition isn't true in time"));
        connect(box, &QComboBox::currentIndexChanged, this, &AutomationEditor::validate);
        widget = box;
    } else if (is("condition")) {
        auto* editor = new AutomationConditionEditor(
            core_.readers().collection(), row->property("tandra.condition").toJsonObject(), 0);
        connect(editor, &AutomationConditionEditor::changed, this, &AutomationEditor::validate);
        widget = editor;
    } else if (is("expression")) {
        auto* editor = new AutomationValueEditor(row->property("tandra.expression").toJsonObject(), 0);
        connect(editor, &AutomationValueEditor::changed, this, &AutomationEditor::validate);
        widget = editor;
    } else if (is("scope")) {
        widget = keyedCombo({{tr("This run"), "local"}, {tr("This session"), "session"}});
    } else if (is("neonParts")) {
        auto* box = new QSpinBox;
        box->setRange(1, 255);
        box->setValue(3);
        box->setSuffix(tr(" parts"));
        box->setToolTip(tr("How many parts light up (more than the sign has: all of them)"));
        connect(box, &QSpinBox::valueChanged, this, &AutomationEditor::validate);
        widget = box;
    } else if (is("neonColor")) {
        auto* box = new QComboBox;
        box->addItem(tr("its light-up colors"), QString());
        const std::pair<const char*, const char*> colours[] = {
            {QT_TR_NOOP("Pink"), "#ff3fb4"},  {QT_TR_NOOP("Green"), "#39ff6a"},
            {QT_TR_NOOP("White"), "#ffffff"}, {QT_TR_NOOP("Gold"), "#ffb03a"},
            {QT_TR_NOOP("Cyan"), "#2de2ff"},  {QT_TR_NOOP("Purple"), "#b44cff"},
            {QT_TR_NOOP("Red"), "#ff2a3a"}};
        for (const auto& [label, colour] : colours) {
            box->addItem(swatch(QColor(QLatin1String(colour))), tr(label), QLatin1String(colour));
        }
        box->addItem(tr("Other color…"), "pick");
        box->setToolTip(tr("The color they light up in: the sign's own light-up colors (its accent, "
                           "or its light-up palette), or a color for this burst"));
        connect(box, &QComboBox::activated, this, [this, box](int index) { pickBurstColor(box, index); });
        widget = box;
    } else if (is("neonSecs")) {
        auto* box = new QDoubleSpinBox;
        box->setDecimals(1);
        box->setRange(0.6, 10);
        box->setSingleStep(0.1);
        box->setValue(1.5);
        box->setPrefix(tr("for "));
        box->setSuffix(tr(" s"));
        box->setToolTip(tr("How long the burst lasts, up and back. Bursts asked for faster than they "
                           "play wait their turn (photosensitive-safe)"));
        connect(box, &QDoubleSpinBox::valueChanged, this, &AutomationEditor::validate);
        widget = box;
    } else if (is("neonMode")) {
        auto* box = keyedCombo({{tr("its own colors"), "own"},
                                {tr("Single color"), "single"},
                                {tr("Light-ups"), "light_ups"},
                                {tr("Color cycle"), "cycle"},
                                {tr("Holiday"), "holiday"}});
        box->setToolTip(tr("What colors the parts are lit in"));
        connect(box, &QComboBox::currentIndexChanged, this, [this, row] {
            refreshNeonPalettes(row);
            validate();
        });
        widget = box;
    } else if (is("neonHoliday")) {
        widget = keyedCombo({{tr("its holiday as set"), ""},
                             {tr("Christmas"), "christmas"},
                             {tr("Halloween"), "halloween"},
                             {tr("Valentine's"), "valentines"},
                             {tr("July 4th"), "july_4th"}});
    }
    if (widget == nullptr) return nullptr;

    auto* layout = qobject_cast<QHBoxLayout*>(row->layout());
    auto* action = qobject_cast<QWidget*>(row->property("action").value<QObject*>());
    int index = action != nullptr ? layout->indexOf(action) + 1 : 0;
    for (const QString& earlier : stepFieldOrder()) {
        if (earlier == name) break;
        if (row->property(earlier.toLatin1()).value<QObject*>() != nullptr) ++index;
    }
    layout->insertWidget(index, widget, isStretchingField(name) ? 1 : 0);
    row->setProperty(key, QVariant::fromValue<QObject*>(widget));
    return widget;
}

void AutomationEditor::pickBurstColor(QComboBox* box, int index) {
    if (box->itemData(index).toString() != QLatin1String("pick")) return;
    const QColor colour = QColorDialog::getColor(QColor(255, 63, 180), this, tr("Burst color"));
    if (!colour.isValid()) {
        box->setCurrentIndex(0);
        return;
    }
    const QString name = colour.name(QColor::HexRgb).toLower();
    int entry = box->findData(name);
    if (entry < 0) {
        entry = box->count() - 1;
        box->insertItem(entry, swatch(colour), name, name);
    }
    box->setCurrentIndex(entry);
    validate();
}

void AutomationEditor::chooseStepFolder(QComboBox* box, int index, const QString& title) {
    if (box->itemData(index).toString() != QLatin1String("pick")) return;
    const QString chosen = box->count() >= 3 ? box->itemData(2).toString() : QString();
    const QString start = chosen.isEmpty() ? CoreClient::mediaFolder() : chosen;
    const QString answer = QFileDialog::getExistingDirectory(this, title, start,
                                                             QFileDialog::ShowDirsOnly);
    setFolderChoice(box, answer.isEmpty() ? chosen : answer);
    validate();
}

}  // namespace tandra
