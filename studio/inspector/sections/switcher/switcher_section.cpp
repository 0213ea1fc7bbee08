#include "inspector/sections/switcher/switcher_section.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/core_client.h"
#include "sources/source_types.h"
#include "sources/typed_values.h"
#include "theme/theme_manager.h"
#include "widgets/modal_hold.h"

namespace tandra {

namespace {

QToolButton* iconToolButton(QWidget* parent, const QString& icon, const QString& tooltip) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(ThemeManager::instance().icon(icon, false));
    button->setToolTip(tooltip);
    return button;
}

qint64 milliseconds(double seconds) {
    const double x = seconds * 1000;
    return static_cast<qint64>(x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5));
}

void pick(QComboBox* box, const QString& data) {
    const int at = box->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

void addItem(QComboBox* box, const QString& text, const QString& data, const QString& tip) {
    box->addItem(text, data);
    if (!tip.isEmpty()) {
        box->setItemData(box->count() - 1, tip, Qt::ToolTipRole);
    }
}

}  // namespace

SwitcherSection::SwitcherSection(CoreClient& core, const QString& sourceId, QWidget* parent)
    : QWidget(parent), core_(&core), sourceId_(sourceId) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(6);
    auto* caption = new QLabel(
        tr("Shows one of these sources at a time, in this spot, and moves on to the next one by "
           "itself: handy for \"Loading...\" dots, goals that take turns, or alerts that play one "
           "after another."),
        this);
    caption->setObjectName("Caption");
    caption->setWordWrap(true);
    root->addWidget(caption);
    list_ = new QListWidget(this);
    list_->setMinimumHeight(96);
    list_->setMaximumHeight(170);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setToolTip(tr("The sources it takes turns showing, from the top"));
    root->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    add_ = iconToolButton(this, "plus", tr("Add a source to take a turn"));
    addMenu_ = new QMenu(add_);
    add_->setMenu(addMenu_);
    add_->setPopupMode(QToolButton::InstantPopup);
    add_->setProperty("menuButton", true);
    remove_ = iconToolButton(
        this, "minus", tr("Take the chosen source out of the list (the source itself stays)"));
    up_ = iconToolButton(this, "chevron-up", tr("Move it up: it shows sooner"));
    down_ = iconToolButton(this, "chevron-down", tr("Move it down: it shows later"));
    buttons->addWidget(add_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    buttons->addWidget(up_);
    buttons->addWidget(down_);
    root->addLayout(buttons);

    form_ = new QFormLayout;
    form_->setContentsMargins(0, 4, 0, 0);
    mode_ = new QComboBox(this);
    addItem(mode_, tr("Every few seconds"), "timer", tr("Moves on after the time below"));
    addItem(mode_, tr("When the video finishes"), "media_end",
            tr("Moves on when the video or sound showing plays to its end; each one starts from "
               "the top when it comes on"));
    addItem(mode_, tr("Only when you say"), "manual",
            tr("Stays put until you press Show next (or an automation moves it on)"));
    mode_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    form_->addRow(tr("Moves on"), mode_);
    interval_ = new QDoubleSpinBox(this);
    interval_->setRange(0.05, 3600);
    interval_->setDecimals(2);
    interval_->setSingleStep(0.5);
    interval_->setSuffix(tr(" s"));
    interval_->setToolTip(tr("How long each one shows"));
    form_->addRow(tr("Each one"), interval_);
    order_ = new QComboBox(this);
    addItem(order_, tr("Down the list"), "next", {});
    addItem(order_, tr("Up the list"), "previous", {});
    addItem(order_, tr("Any other one"), "random",
            tr("A different one each time, picked at random"));
    addItem(order_, tr("Shuffle"), "shuffle", tr("Every one once, in a new order each time round"));
    order_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    form_->addRow(tr("Order"), order_);
    start_ = new QComboBox(this);
    start_->setToolTip(tr("The one it shows first"));
    start_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    form_->addRow(tr("Starts with"), start_);
    change_ = new QComboBox(this);
    addItem(change_, tr("Cut"), "cut", {});
    addItem(change_, tr("Fade"), "fade", {});
    form_->addRow(tr("Change"), change_);
    fade_ = new QDoubleSpinBox(this);
    fade_->setRange(0.05, 10);
    fade_->setDecimals(2);
    fade_->setSingleStep(0.1);
    fade_->setSuffix(tr(" s"));
    form_->addRow(tr("Fade length"), fade_);
    root->addLayout(form_);
    next_ = new QPushButton(ThemeManager::instance().icon("chevron-right", false), tr("Show next"),
                            this);
    next_->setToolTip(tr("Move it on to the next one now"));
    root->addWidget(next_, 0, Qt::AlignLeft);

    connect(addMenu_, &QMenu::aboutToShow, this, &SwitcherSection::rebuildAddMenu);
    connect(remove_, &QToolButton::clicked, this, &SwitcherSection::removeChosen);
    connect(up_, &QToolButton::clicked, this, [this] { moveChosen(-1); });
    connect(down_, &QToolButton::clicked, this, [this] { moveChosen(1); });
    connect(list_, &QListWidget::currentRowChanged, this, &SwitcherSection::updateButtons);
    connect(mode_, &QComboBox::activated, this, [this] {
        setProp("mode", typedEnum(mode_->currentData().toString()), tr("Switcher moves on"), {});
    });
    connect(interval_, &QDoubleSpinBox::valueChanged, this, [this](double seconds) {
        setProp("interval_ms", typedInt(milliseconds(seconds)), tr("Switcher timing"),
                QStringLiteral("switcher-interval"));
    });
    connect(order_, &QComboBox::activated, this, [this] {
        setProp("order", typedEnum(order_->currentData().toString()), tr("Switcher order"), {});
    });
    connect(change_, &QComboBox::activated, this, [this] {
        setProp("transition", typedEnum(change_->currentData().toString()), tr("Switcher change"),
                {});
    });
    connect(fade_, &QDoubleSpinBox::valueChanged, this, [this](double seconds) {
        setProp("transition_ms", typedInt(milliseconds(seconds)), tr("Switcher fade"),
                QStringLiteral("switcher-fade"));
    });
    connect(start_, &QComboBox::activated, this, &SwitcherSection::chooseStart);
    connect(next_, &QPushButton::clicked, this, &SwitcherSection::showNext);
    refresh();
}

SwitcherSection::~SwitcherSection() = default;

QJsonObject SwitcherSection::values() const {
    return core_->readers().source(sourceId_).value("props").toObject().value("values").toObject();
}

QStringList SwitcherSection::listedIds() const {
    QStringList ids;
    const QString joined = values().value("sources").toObject().value("v").toString();
    for (const QString& part : joined.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString id = part.trimmed();
        if (!id.isEmpty()) {
            ids.append(id);
        }
    }
    return ids;
}

bool SwitcherSection::isRowShown(QWidget* field) const {
    return form_->isRowVisible(field);
}

void SwitcherSection::setProp(const QString& key, const QJsonObject& value, const QString& label,
                              const QString& coalesce) {
    const ModalHold hold(this);
    core_->transact(
        label,
        QJsonArray{QJsonObject{
            {"cmd", "set_property"}, {"node", sourceId_}, {"key", key}, {"value", value}}},
        coalesce);
}

void SwitcherSection::setSources(const QStringList& ids, const QString& label) {
    const QJsonValue stored = values().value("start").toObject().value("v");
    const auto start = stored.isDouble() ? static_cast<qsizetype>(stored.toDouble()) : 0;
    const QString shown =
        ids.isEmpty() ? QString() : ids.at(std::clamp<qsizetype>(start, 0, ids.size() - 1));
    const auto command = [this](const char* key, const QJsonObject& value) {
        return QJsonObject{
            {"cmd", "set_property"}, {"node", sourceId_}, {"key", key}, {"value", value}};
    };
    const ModalHold hold(this);
    core_->transact(label,
                    QJsonArray{command("sources", typedText(ids.join(QLatin1Char(',')))),
                               command("source", typedNodeRef(shown))},
                    {});
}

void SwitcherSection::switchTo(const QJsonObject& step, const QString& label) {
    const ModalHold hold(this);
    core_->transact(
        label,
        QJsonArray{QJsonObject{{"cmd", "switch_source"}, {"source", sourceId_}, {"step", step}}},
        {});
}

void SwitcherSection::updateButtons(int row) {
    remove_->setEnabled(row >= 0);
    up_->setEnabled(row > 0);
    down_->setEnabled(row >= 0 && row + 1 < list_->count());
}

void SwitcherSection::rebuildAddMenu() {
    addMenu_->clear();
    const QStringList listed = listedIds();
    QList<std::pair<QString, QString>> found;
    const QJsonObject sources = sourcesById(core_->readers().collection());
    for (auto it = sources.begin(); it != sources.end(); ++it) {
        const QJsonObject record = it->toObject();
        if (it.key() == sourceId_ || !isVisualType(record.value("type_id").toString()) ||
            isOwnedSource(record)) {
            continue;
        }
        found.append({core_->readers().displayName(it.key()), it.key()});
    }
    std::ranges::stable_sort(found, [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
    if (found.isEmpty()) {
        addMenu_->addAction(tr("No other sources yet"))->setEnabled(false);
        return;
    }
    for (const auto& [name, id] : found) {
        QString text = name;
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (listed.contains(id)) {
            text = tr("%1 (again)").arg(text);
        }
        QAction* action = addMenu_->addAction(
            sourceTypeIcon(core_->readers().source(id).value("type_id").toString()), text);
        connect(action, &QAction::triggered, this, [this, id = id] { addSource(id); });
    }
}

void SwitcherSection::addSource(const QString& id) {
    setSources(listedIds() << id, tr("Add to switcher"));
}

void SwitcherSection::removeChosen() {
    QStringList ids = listedIds();
    const int row = list_->currentRow();
    if (row < 0 || row >= ids.size()) {
        return;
    }
    ids.removeAt(row);
    setSources(ids, tr("Remove from switcher"));
}

void SwitcherSection::moveChosen(int step) {
    QStringList ids = listedIds();
    const int row = list_->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= ids.size()) {
        return;
    }
    ids.swapItemsAt(row, to);
    setSources(ids, tr("Reorder switcher"));
    list_->setCurrentRow(to);
}

void SwitcherSection::chooseStart(int index) {
    setProp("start", typedInt(index), tr("Switcher starts with"), {});
    switchTo(QJsonObject{{"to", "index"}, {"index", index}}, tr("Show in switcher"));
}

void SwitcherSection::showNext() {
    switchTo(QJsonObject{{"to", "next"}}, tr("Show next"));
}

void SwitcherSection::refresh() {
    const QJsonObject stored = values();
    const QStringList ids = listedIds();
    const auto v = [&stored](const char* key) { return stored.value(key).toObject().value("v"); };
    const auto text = [&v](const char* key, const char* fallback) {
        return v(key).isString() ? v(key).toString() : QString::fromLatin1(fallback);
    };
    const auto number = [&v](const char* key, double fallback) {
        return v(key).isDouble() ? v(key).toDouble() : fallback;
    };
    const QSignalBlocker a(list_), b(mode_), c(order_), d(start_), e(change_), f(interval_),
        g(fade_);
    const int chosen = list_->currentRow();
    list_->clear();
    start_->clear();
    for (int n = 0; n < ids.size(); ++n) {
        const QJsonObject record = core_->readers().source(ids.at(n));
        const QString name =
            record.isEmpty() ? tr("(deleted source)") : core_->readers().displayName(ids.at(n));
        list_->addItem(new QListWidgetItem(sourceTypeIcon(record.value("type_id").toString()),
                                           QStringLiteral("%1. %2").arg(n + 1).arg(name)));
        start_->addItem(name);
    }
    if (ids.isEmpty()) {
        start_->addItem(tr("Nothing listed yet"));
    }
    list_->setCurrentRow(std::min(chosen, list_->count() - 1));
    updateButtons(list_->currentRow());
    const QString mode = text("mode", "timer");
    pick(mode_, mode);
    interval_->setValue(number("interval_ms", 5000) / 1000);
    pick(order_, text("order", "next"));
    const int start = static_cast<int>(std::trunc(number("start", 0)));
    start_->setCurrentIndex(std::clamp(start, 0, start_->count() - 1));
    start_->setEnabled(!ids.isEmpty());
    const QString transition = text("transition", "cut");
    pick(change_, transition);
    fade_->setValue(number("transition_ms", 300) / 1000);
    form_->setRowVisible(interval_, mode == QLatin1String("timer"));
    form_->setRowVisible(fade_, transition == QLatin1String("fade"));
    next_->setEnabled(ids.size() > 1);
}

}  // namespace tandra
