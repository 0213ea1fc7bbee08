#include "library/dynamic/item_pane.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "inspector/filters/filters_section.h"
#include "library/dynamic/library_requests.h"
#include "library/dynamic/library_usage.h"
#include "library/dynamic/model/library_record.h"
#include "library/dynamic/picture_thumb.h"
#include "library/dynamic/rule_editor.h"
#include "library/dynamic/spot_stage.h"
#include "settings/reveal.h"
#include "sources/typed_values.h"

namespace tandra {

QWidget* segmentedChoice(QButtonGroup* group, const QList<std::pair<QString, QString>>& choices) {
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("Segmented"));
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    group->setExclusive(true);
    for (const auto& [value, label] : choices) {
        auto* button = new QToolButton;
        button->setCheckable(true);
        button->setText(label);
        button->setProperty("choice", value);
        group->addButton(button);
        layout->addWidget(button);
    }
    return strip;
}

QWidget* makeDynamicBox(const QString& title, QVBoxLayout** layout) {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("DynamicBox"));
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(14, 12, 14, 12);
    inner->setSpacing(8);
    if (!title.isEmpty()) {
        auto* label = new QLabel(title.toUpper());
        label->setObjectName(QStringLiteral("SectionLabel"));
        inner->addWidget(label);
    }
    *layout = inner;
    return box;
}

DynamicItemPane::DynamicItemPane(CoreClient& client, const QString& libraryId, QWidget* parent)
    : QWidget(parent),
      client_(client),
      libraryId_(libraryId),
      stage_(new dynlib::SpotStage),
      ruleLabel_(new QLabel),
      ruleEditor_(new dynlib::RuleEditor(client)),
      fallbackNote_(new QLabel),
      fileLabel_(new QLabel),
      revealButton_(new QPushButton(revealActionText())),
      fitGroup_(new QButtonGroup(this)),
      alignGroup_(new QButtonGroup(this)),
      darkWarning_(new QLabel),
      effectsLayout_(nullptr),
      body_(new QWidget),
      emptyState_(new QLabel(
          tr("Pick an item to see it in its spot, when it shows and its own effects."))) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    emptyState_->setObjectName(QStringLiteral("EmptyState"));
    emptyState_->setWordWrap(true);
    emptyState_->setAlignment(Qt::AlignCenter);
    outer->addWidget(emptyState_, 1);
    outer->addWidget(body_, 1);
    auto* grid = new QGridLayout(body_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(14);
    grid->addWidget(stage_, 0, 0);

    QVBoxLayout* box = nullptr;
    QWidget* whenBox = makeDynamicBox(tr("Shows when"), &box);
    whenBox->setMinimumWidth(300);
    whenBox->setMaximumWidth(360);
    ruleLabel_->setObjectName(QStringLiteral("Muted"));
    ruleLabel_->hide();
    box->addWidget(ruleLabel_);
    box->addWidget(ruleEditor_);
    fallbackNote_->setObjectName(QStringLiteral("Caption"));
    fallbackNote_->setWordWrap(true);
    fallbackNote_->setText(
        tr("This is what shows when no item above matches. Pick \u201cWhen "
           "nothing matches\u201d to change it."));
    box->addWidget(fallbackNote_);
    box->addStretch(1);
    grid->addWidget(whenBox, 0, 1);

    QWidget* ownBox = makeDynamicBox(tr("This item"), &box);
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(10);
    rows->setVerticalSpacing(8);
    rows->setColumnStretch(1, 1);
    const auto rowLabel = [](const QString& text) {
        auto* label = new QLabel(text);
        label->setObjectName(QStringLiteral("Muted"));
        return label;
    };
    auto* fileRow = new QHBoxLayout;
    fileLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fileRow->addWidget(fileLabel_, 1);
    fileRow->addWidget(revealButton_);
    rows->addWidget(rowLabel(tr("Picture")), 0, 0);
    rows->addLayout(fileRow, 0, 1);
    const QList<std::pair<QString, QString>> fits{{QStringLiteral("inside"), tr("Fit inside")},
                                                  {QStringLiteral("fill"), tr("Fill and crop")},
                                                  {QStringLiteral("stretch"), tr("Stretch")}};
    const QList<std::pair<QString, QString>> aligns{{QStringLiteral("left"), tr("Left")},
                                                    {QStringLiteral("center"), tr("Center")},
                                                    {QStringLiteral("right"), tr("Right")}};
    rows->addWidget(rowLabel(tr("Fit")), 1, 0);
    rows->addWidget(segmentedChoice(fitGroup_, fits), 1, 1, Qt::AlignLeft);
    rows->addWidget(rowLabel(tr("Align")), 2, 0);
    rows->addWidget(segmentedChoice(alignGroup_, aligns), 2, 1, Qt::AlignLeft);
    box->addLayout(rows);
    darkWarning_->setObjectName(QStringLiteral("DynamicWarning"));
    darkWarning_->setWordWrap(true);
    darkWarning_->setText(
        tr("Parts of this logo are dark. On a dark scene, add a soft glow or a drop shadow in "
           "its effects."));
    box->addWidget(darkWarning_);
    box->addStretch(1);
    grid->addWidget(ownBox, 1, 0);

    QWidget* effectsBox = makeDynamicBox(QString(), &effectsLayout_);
    effectsBox->setMinimumWidth(300);
    effectsBox->setMaximumWidth(360);
    auto* effectsCaption =
        new QLabel(tr("Applied while this item shows. Effects on the whole spot live on the layer."));
    effectsCaption->setObjectName(QStringLiteral("Caption"));
    effectsCaption->setWordWrap(true);
    effectsLayout_->addWidget(effectsCaption);
    grid->addWidget(effectsBox, 1, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);

    connect(ruleEditor_, &dynlib::RuleEditor::edited, this, &DynamicItemPane::setWhen);
    connect(revealButton_, &QPushButton::clicked, this, [this] {
        const QString file = dynlib::itemFile(client_.readers().source(itemId_));
        if (!file.isEmpty()) {
            revealPath(file);
        }
    });
    connect(fitGroup_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* button) {
        setItemProperty(QStringLiteral("dynamic_fit"), button->property("choice").toString(),
                        tr("Fit"));
    });
    connect(alignGroup_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* button) {
        setItemProperty(QStringLiteral("dynamic_align"), button->property("choice").toString(),
                        tr("Align"));
    });
    refresh();
}

void DynamicItemPane::showItem(const QString& itemId) {
    if (itemId.isEmpty() || (itemId == itemId_ && effects_)) {
        if (itemId.isEmpty() && effects_) {
            effects_->deleteLater();
            effects_ = nullptr;
        }
        itemId_ = itemId;
        refresh();
        return;
    }
    itemId_ = itemId;
    if (effects_) {
        effects_->deleteLater();
        effects_ = nullptr;
    }
    effects_ = new FiltersSection(&client_, itemId_);
    effects_->setTitle(tr("Effects for this item"));
    effectsLayout_->insertWidget(0, effects_);
    refresh();
}

void DynamicItemPane::refresh() {
    const QJsonObject library = client_.readers().source(libraryId_);
    const QJsonObject item = itemId_.isEmpty() ? QJsonObject() : client_.readers().source(itemId_);
    const bool belongs =
        !item.isEmpty() && item.value(QLatin1String("owner")).toString() == libraryId_;
    emptyState_->setVisible(!belongs);
    body_->setVisible(belongs);
    if (!belongs) {
        return;
    }
    const QJsonObject when = dynlib::itemWhen(dynlib::readLibrary(library), itemId_);
    ruleEditor_->setVisible(!when.isEmpty());
    fallbackNote_->setVisible(when.isEmpty());
    ruleLabel_->setVisible(when.isEmpty());
    ruleLabel_->setText(tr("When nothing else matches"));
    QWidget* focus = QApplication::focusWidget();
    const bool typing = focus != nullptr && ruleEditor_->isAncestorOf(focus);
    if (!when.isEmpty() && when != ruleEditor_->when() && !typing) {
        ruleEditor_->setWhen(when);
    }
    const QString file = dynlib::itemFile(item);
    ruleEditor_->setFileHint(file);
    fileLabel_->setText(file.isEmpty() ? tr("(no file)") : QFileInfo(file).fileName());
    fileLabel_->setToolTip(file);
    revealButton_->setEnabled(!file.isEmpty());
    const QString fit = dynlib::itemFit(item);
    const QString align = dynlib::itemAlign(item);
    for (QAbstractButton* button : fitGroup_->buttons()) {
        button->setChecked(button->property("choice").toString() == fit);
    }
    for (QAbstractButton* button : alignGroup_->buttons()) {
        button->setChecked(button->property("choice").toString() == align);
    }
    darkWarning_->setVisible(dynlib::darkHint(item));
    const dynlib::Spot spot = dynlib::findSpot(client_, libraryId_);
    stage_->sceneName = spot.sceneName;
    stage_->spotSize = spot.size;
    stage_->file = file;
    stage_->fit = fit;
    stage_->align = align;
    stage_->update();
    if (effects_) {
        effects_->refresh();
    }
}

void DynamicItemPane::setWhen(const QJsonObject& when) {
    QJsonObject library = dynlib::libraryOf(client_, libraryId_);
    const QJsonArray items = library.value(QLatin1String("items")).toArray();
    QJsonArray changed;
    bool differs = false;
    for (const QJsonValue& value : items) {
        QJsonObject item = value.toObject();
        if (item.value(QLatin1String("source")).toString() == itemId_) {
            if (item.value(QLatin1String("when")).toObject() == when) {
                return;
            }
            item.insert(QLatin1String("when"), when);
            differs = true;
        }
        changed.append(item);
    }
    if (!differs) {
        return;
    }
    library.insert(QLatin1String("items"), changed);
    client_.transact(
        tr("Change when %1 shows").arg(dynlib::displayNameOf(client_, itemId_, libraryId_)),
        QJsonArray{dynlib::setLibraryCommand(libraryId_, library)},
        QStringLiteral("dynamic-rule-%1").arg(itemId_));
}

void DynamicItemPane::setItemProperty(const QString& key, const QString& value,
                                      const QString& label) {
    client_.transact(tr("%1 of %2").arg(label, dynlib::displayNameOf(client_, itemId_, libraryId_)),
                     QJsonArray{QJsonObject{{"cmd", "set_property"},
                                            {"node", itemId_},
                                            {"key", key},
                                            {"value", typedEnum(value)}}});
}

}  // namespace tandra
