#include "automation/panel/automations_panel.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "automation/editor/automation_editor.h"
#include "automation/model/rule_sentence.h"
#include "automation/model/run_caption.h"
#include "automation/model/step_choices.h"
#include "automation/panel/ready_made_dialog.h"
#include "automation/panel/touch_portal_import.h"
#include "automation/widgets/tool_button.h"
#include "automation/widgets/trigger_options.h"
#include "core/core_client.h"
#include "inspector/easing.h"
#include "live/platforms/saved_platforms.h"
#include "sources/plugins/plugin_look.h"
#include "theme/theme_manager.h"
#include "theme/wheel_guard.h"

namespace tandra {

namespace {

QJsonArray rulesOf(const CoreClient& core) {
    return core.readers().collection().value(QLatin1String("rules")).toArray();
}

SentenceNames namesOf(const CoreClient& core) {
    SentenceNames names = collectionNames(core.readers());
    names.transitionLabel = [](const QJsonObject& t) { return CoreClient::transitionLabel(t); };
    names.easingLabel = [](const QJsonObject& easing) { return easingSummary(easing); };
    // Asked of the plug-in host as the sentence is made; the panel makes a rule's sentence again
    // only when the rule or the names it reads change.
    names.pluginSettings = [&core](const QString& sourceId) {
        return automatableFor(core, sourceId);
    };
    // The saved platforms, then the saved WHIP destinations: the last match names it.
    QJsonArray destinations = savedPlatforms();
    for (const QJsonValue& whip : savedWhipDestinations()) {
        destinations.append(whip);
    }
    names.destinationName = [destinations](const QString& id) {
        QString name;
        for (const QJsonValue& entry : destinations) {
            if (entry.toObject().value(QLatin1String("id")).toString() == id) {
                name = entry.toObject().value(QLatin1String("name")).toString();
            }
        }
        return name;
    };
    return names;
}

}  // namespace

QString sentenceNamesStamp(const CoreClient& core) {
    const QJsonObject collection = core.readers().collection();
    QString stamp;
    for (const char* list : {"scenes", "sources", "detectors"}) {
        for (const QJsonValue& entry : collection.value(QLatin1String(list)).toArray()) {
            const QJsonObject thing = entry.toObject();
            stamp += thing.value(QLatin1String("id")).toString() + QLatin1Char('=') +
                     thing.value(QLatin1String("name")).toString() + QLatin1Char('/') +
                     QString::number(thing.value(QLatin1String("watch")).toArray().size()) +
                     QLatin1Char(';');
        }
    }
    const StepChoiceIndex& index = StepChoiceIndex::of(core.readers());
    for (const LayerInfo& layer : index.layers()) {
        stamp += layer.label + QLatin1Char(';');
    }
    for (const auto& [id, label] : index.filters()) {
        stamp += id + QLatin1Char('=') + label + QLatin1Char(';');
    }
    for (const QJsonValue& platform : savedPlatforms()) {
        stamp += platform.toObject().value(QLatin1String("name")).toString() + QLatin1Char(';');
    }
    for (const QJsonValue& whip : savedWhipDestinations()) {
        stamp += whip.toObject().value(QLatin1String("id")).toString() + QLatin1Char('=') +
                 whip.toObject().value(QLatin1String("name")).toString() + QLatin1Char(';');
    }
    return stamp;
}

AutomationsPanel::AutomationsPanel(CoreClient& core, QWidget* parent)
    : QWidget(parent), core_(core), nowMs_([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    setObjectName(QStringLiteral("Panel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    listLayout_ = new QVBoxLayout(list);
    listLayout_->setContentsMargins(14, 10, 14, 10);
    listLayout_->setSpacing(8);
    scroll->setWidget(list);
    wheelguard::install(scroll);
    outer->addWidget(scroll, 1);

    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("PanelToolbar"));
    auto* tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(8, 4, 8, 4);
    QToolButton* add = makeToolButton(QStringLiteral("plus"), tr("New automation"),
                                      tr("Make something happen by itself"));
    QToolButton* import = makeToolButton(
        QStringLiteral("download"), tr("Import from Touch Portal page\u2026"),
        tr("Bring a Touch Portal page's OBS buttons over as automations (you review them first)"));
    QToolButton* readyMade = makeToolButton(
        QStringLiteral("layout-grid"), tr("Start from a ready-made automation\u2026"),
        tr("Go live from a clip wall, BRB into it and back: made for your wall and scenes, then "
           "opened in the editor"));
    readyMade->setObjectName(QStringLiteral("ReadyMadeAutomation"));
    for (QToolButton* button : {add, import, readyMade}) {
        button->setParent(toolbar);
        tools->addWidget(button);
    }
    tools->addStretch(1);
    outer->addWidget(toolbar);
    connect(add, &QToolButton::clicked, this, [this] { edit({}); });
    connect(import, &QToolButton::clicked, this, &AutomationsPanel::importTouchPortal);
    connect(readyMade, &QToolButton::clicked, this, &AutomationsPanel::startFromReadyMade);

    runTimer_ = new QTimer(this);
    runTimer_->setInterval(1000);
    connect(runTimer_, &QTimer::timeout, this, &AutomationsPanel::refreshRuns);
    runTimer_->start();
    connect(&core_, &CoreClient::changed, this, &AutomationsPanel::refreshIfChanged);
    rebuild();
}

QString AutomationsPanel::sentence(const CoreClient& core, const QJsonObject& rule) {
    return ruleSentence(namesOf(core), rule);
}

void AutomationsPanel::setClock(std::function<qint64()> nowMs) {
    nowMs_ = std::move(nowMs);
    refreshRuns();
}

QString AutomationsPanel::cachedSentence(const QJsonObject& rule, const QString& names) {
    const QString id = rule.value(QLatin1String("id")).toString();
    auto found = sentences_.find(id);
    if (found != sentences_.end() && found->rule == rule && found->names == names) {
        return found->sentence;
    }
    const QString made = sentence(core_, rule);
    sentences_.insert(id, CachedSentence{rule, names, made});
    return made;
}

QString AutomationsPanel::changeSignature(const QString& names) {
    QString signature;
    QSet<QString> present;
    for (const QJsonValue& entry : rulesOf(core_)) {
        const QJsonObject rule = entry.toObject();
        present.insert(rule.value(QLatin1String("id")).toString());
        signature += cachedSentence(rule, names) +
                     (rule.value(QLatin1String("enabled")).toBool() ? QLatin1Char('1')
                                                                    : QLatin1Char('0')) +
                     QLatin1Char(';');
    }
    for (auto it = sentences_.begin(); it != sentences_.end();) {
        it = present.contains(it.key()) ? std::next(it) : sentences_.erase(it);
    }
    return signature;
}

void AutomationsPanel::refreshIfChanged() {
    if (changeSignature(sentenceNamesStamp(core_)) != signature_) {
        rebuild();
    }
}

void AutomationsPanel::rebuild() {
    while (QLayoutItem* item = listLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    captions_.clear();
    const QString names = sentenceNamesStamp(core_);
    signature_ = changeSignature(names);
    const QJsonArray rules = rulesOf(core_);
    if (rules.isEmpty()) {
        auto* empty = new QLabel(tr("No automations yet. For example: when your VTuber scene goes "
                                    "on air, move the game capture to its VTuber framing."));
        empty->setObjectName(QStringLiteral("EmptyState"));
        empty->setWordWrap(true);
        empty->setAlignment(Qt::AlignCenter);
        listLayout_->addWidget(empty);
    }
    for (const QJsonValue& entry : rules) {
        const QJsonObject rule = entry.toObject();
        const QString id = rule.value(QLatin1String("id")).toString();
        auto* card = new QFrame;
        card->setObjectName(QStringLiteral("FilterCard"));
        card->setProperty("ruleId", id);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(10, 8, 6, 8);
        column->setSpacing(4);
        auto* row = new QHBoxLayout;
        auto* toggle = new QCheckBox(card);
        toggle->setChecked(rule.value(QLatin1String("enabled")).toBool(true));
        toggle->setToolTip(tr("Turn this automation on or off"));
        row->addWidget(toggle, 0, Qt::AlignTop);
        auto* text = new QLabel(cachedSentence(rule, names), card);
        text->setObjectName(QStringLiteral("Sentence"));
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(text, 1);
        QToolButton* run = makeToolButton(QString(), tr("Run"), tr("Run it now"));
        run->setParent(card);
        row->addWidget(run, 0, Qt::AlignTop);
        QToolButton* more =
            makeToolButton(QString(), QStringLiteral("\u22ef"), tr("Edit, duplicate or delete"));
        more->setParent(card);
        row->addWidget(more, 0, Qt::AlignTop);
        column->addLayout(row);
        auto* caption = new QLabel(card);
        caption->setObjectName(QStringLiteral("Caption"));
        caption->setWordWrap(true);
        caption->setContentsMargins(26, 0, 0, 0);
        column->addWidget(caption);
        captions_.insert(id, caption);
        connect(toggle, &QCheckBox::toggled, this, [this, id](bool on) { setRuleEnabled(id, on); });
        connect(run, &QToolButton::clicked, this, [this, id] { runNow(id); });
        connect(more, &QToolButton::clicked, this, [this, id, more] { showRuleMenu(id, more); });
        listLayout_->addWidget(card);
    }
    listLayout_->addStretch(1);
    refreshRuns();
}

void AutomationsPanel::refreshRuns() {
    if (captions_.isEmpty()) {
        return;
    }
    const QHash<QString, QJsonObject> latest = latestRuns(core_.ruleRuns());
    const qint64 now = nowMs_();
    for (auto it = captions_.cbegin(); it != captions_.cend(); ++it) {
        it.value()->setText(runCaption(latest.value(it.key()), now));
    }
}

void AutomationsPanel::setRuleEnabled(const QString& id, bool on) {
    core_.transact(on ? tr("Turn automation on") : tr("Turn automation off"),
                   QJsonArray{QJsonObject{{QStringLiteral("cmd"), QStringLiteral("set_rule_enabled")},
                                          {QStringLiteral("id"), id},
                                          {QStringLiteral("enabled"), on}}});
}

void AutomationsPanel::runNow(const QString& id) {
    const QString refused = core_.runRule(id);
    if (!refused.isEmpty()) {
        emit core_.commitRejected(refused);
    }
    QTimer::singleShot(150, this, &AutomationsPanel::refreshRuns);
}

QJsonObject AutomationsPanel::ruleById(const QString& id) const {
    for (const QJsonValue& entry : rulesOf(core_)) {
        if (entry.toObject().value(QLatin1String("id")).toString() == id) {
            return entry.toObject();
        }
    }
    return {};
}

void AutomationsPanel::showRuleMenu(const QString& id, QToolButton* button) {
    QMenu menu(this);
    QAction* editAction = menu.addAction(tr("Edit\u2026"));
    QAction* duplicateAction =
        menu.addAction(ThemeManager::instance().icon(QStringLiteral("copy")), tr("Duplicate\u2026"));
    QAction* deleteAction =
        menu.addAction(ThemeManager::instance().icon(QStringLiteral("trash-2")), tr("Delete"));
    QAction* chosen = chooseBelow(menu, button);
    // The rule as it is now: an edit made since the cards were built is not lost.
    if (chosen == editAction) {
        if (const QJsonObject rule = ruleById(id); !rule.isEmpty()) {
            edit(rule);
        }
    } else if (chosen == duplicateAction) {
        duplicateRule(id);
    } else if (chosen == deleteAction) {
        removeRule(id);
    }
}

void AutomationsPanel::duplicateRule(const QString& id) {
    QJsonObject copy = ruleById(id);
    if (copy.isEmpty()) {
        return;
    }
    for (const char* key : {"id", "hotkey", "imported_from"}) {
        copy.remove(QLatin1String(key));
    }
    copy.insert(QStringLiteral("name"),
                tr("%1 (copy)").arg(copy.value(QLatin1String("name")).toString()));
    edit(copy);
}

void AutomationsPanel::removeRule(const QString& id) {
    core_.transact(tr("Delete automation"),
                   QJsonArray{QJsonObject{{QStringLiteral("cmd"), QStringLiteral("delete_rule")},
                                          {QStringLiteral("id"), id}}});
}

void AutomationsPanel::edit(const QJsonObject& rule) {
    editAutomation(core_, rule, this);
}

void AutomationsPanel::startFromReadyMade() {
    const StateReaders& state = core_.readers();
    ReadyMadeAutomationDialog dialog(state.collection(),
                                     state.mainCanvas().value(QLatin1String("id")).toString(),
                                     state.programScene(), this);
    if (dialog.exec() == QDialog::Accepted) {
        // Always looked over in the editor before anything is created.
        edit(dialog.rule());
    }
}

void AutomationsPanel::importTouchPortal() {
    const QString path = QFileDialog::getOpenFileName(this, tr("Touch Portal page"), QString(),
                                                      tr("Touch Portal pages (*.tml)"));
    if (path.isEmpty()) {
        return;
    }
    TouchPortalImport import(core_, path, this);
    import.exec();
}

}  // namespace tandra
