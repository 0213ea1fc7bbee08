#include "sources/scenes_choice/add_to_scenes_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/core_client.h"
#include "sources/source_types.h"

namespace tandra {
namespace {

// One run of the dialog; it lives on the stack of chooseScenes.
class SceneChoice {
public:
    SceneChoice(QWidget* parent, const CoreClient& core, const AddToScenesRequest& request,
                const QList<SceneTarget>& targets);

    int run(int mode);
    QStringList tickedScenes() const;
    int checkedMode() const { return modes_->checkedId(); }

private:
    void applyMode(int mode);
    void toChoose(const QStringList& chosen);

    const CoreClient& core_;
    AddToScenesRows rows_;
    QDialog dialog_;
    QButtonGroup* modes_ = nullptr;
    QList<QCheckBox*> boxes_;
    QLabel* summary_ = nullptr;
    QPushButton* primary_ = nullptr;
    QStringList chosen_;
    int mode_ = ThisScene;
    bool updating_ = false;
};

SceneChoice::SceneChoice(QWidget* parent, const CoreClient& core, const AddToScenesRequest& request,
                         const QList<SceneTarget>& targets)
    : core_(core), rows_{targets, core.readers().editScene(), request.fromEditor}, dialog_(parent) {
    dialog_.setModal(true);
    dialog_.setObjectName(QStringLiteral("AddToScenesDialog"));
    dialog_.setWindowTitle(request.fromEditor
                               ? addToScenesText("Add %1").arg(request.name)
                               : addToScenesText("Add %1 to scenes").arg(request.name));
    auto* layout = new QVBoxLayout(&dialog_);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    auto* heading = new QLabel(addToScenesText("Add \u201C%1\u201D to").arg(request.name));
    heading->setObjectName(QStringLiteral("DialogTitle"));
    heading->setTextFormat(Qt::PlainText);
    layout->addWidget(heading);

    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("Segmented"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(2, 2, 2, 2);
    barLayout->setSpacing(2);
    modes_ = new QButtonGroup(&dialog_);
    modes_->setExclusive(true);
    const char* names[] = {QT_TRANSLATE_NOOP("AddToScenes", "This scene"),
                           QT_TRANSLATE_NOOP("AddToScenes", "All scenes"),
                           QT_TRANSLATE_NOOP("AddToScenes", "Choose scenes\u2026")};
    for (int mode = 0; mode < 3; ++mode) {
        auto* button = new QToolButton;
        button->setText(addToScenesText(names[mode]));
        button->setCheckable(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setAccessibleName(addToScenesText("Add to: %1").arg(button->text()));
        modes_->addButton(button, mode);
        barLayout->addWidget(button, 1);
    }
    layout->addWidget(bar);
    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("Muted"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);

    auto* list = new QFrame;
    list->setObjectName(QStringLiteral("AddToScenesList"));
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(1, 1, 1, 1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto* rowsWidget = new QWidget;
    rowsWidget->setObjectName(QStringLiteral("AddToScenesRows"));
    auto* rowsLayout = new QVBoxLayout(rowsWidget);
    rowsLayout->setContentsMargins(10, 6, 10, 6);
    rowsLayout->setSpacing(0);
    for (const SceneTarget& target : rows_.targets) {
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 3, 0, 3);
        rowLayout->setSpacing(8);
        auto* box = new QCheckBox(target.name);
        box->setProperty("scene", target.scene);
        box->setEnabled(target.blocked.isEmpty());
        if (!target.blocked.isEmpty()) {
            box->setToolTip(target.blocked);
        }
        rowLayout->addWidget(box, 1);
        const QString caption = rows_.caption(target);
        if (!caption.isEmpty()) {
            auto* label = new QLabel(caption);
            label->setObjectName(QStringLiteral("Caption"));
            label->setTextFormat(Qt::PlainText);
            rowLayout->addWidget(label, 0);
        }
        rowsLayout->addWidget(row);
        boxes_.append(box);
        QObject::connect(box, &QCheckBox::toggled, &dialog_, [this, box] {
            if (updating_) {
                return;
            }
            toChoose(tickedScenes());
            box->setFocus(Qt::OtherFocusReason);
        });
    }
    rowsLayout->addStretch();
    scroll->setWidget(rowsWidget);
    listLayout->addWidget(scroll);
    layout->addWidget(list, 1);

    auto* buttons = new QHBoxLayout;
    auto* all = new QPushButton(addToScenesText("Select all"));
    auto* none = new QPushButton(addToScenesText("None"));
    auto* cancel = new QPushButton(addToScenesText("Cancel"));
    primary_ = new QPushButton;
    primary_->setObjectName(QStringLiteral("Primary"));
    primary_->setDefault(true);
    primary_->setAutoDefault(true);
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(primary_);
    layout->addLayout(buttons);
    auto* memory = new QLabel(request.typeId == QLatin1String("scene")
                                  ? addToScenesText("Remembered for the next scene you nest.")
                                  : addToScenesText("Remembered for this kind of source (%1).")
                                        .arg(typeDisplayName(request.typeId)));
    memory->setObjectName(QStringLiteral("Caption"));
    memory->setWordWrap(true);
    layout->addWidget(memory);

    QObject::connect(modes_, &QButtonGroup::idClicked, &dialog_, [this](int mode) {
        if (mode == ChooseScenes && mode_ != ChooseScenes) {
            chosen_ = tickedScenes();
        }
        mode_ = mode;
        applyMode(mode);
    });
    QObject::connect(all, &QPushButton::clicked, &dialog_, [this] {
        QStringList free;
        for (const SceneTarget& target : rows_.targets) {
            if (target.blocked.isEmpty()) {
                free.append(target.scene);
            }
        }
        toChoose(free);
    });
    QObject::connect(none, &QPushButton::clicked, &dialog_, [this] { toChoose({}); });
    QObject::connect(cancel, &QPushButton::clicked, &dialog_, &QDialog::reject);
    QObject::connect(primary_, &QPushButton::clicked, &dialog_, &QDialog::accept);

    // The choose list: the remembered scenes that may still get a layer, else the edit scene.
    const QStringList remembered =
        QSettings().value(addToScenesKey(request.typeId, "scenes")).toStringList();
    for (const SceneTarget& target : rows_.targets) {
        if (rows_.eligible(target) && remembered.contains(target.scene)) {
            chosen_.append(target.scene);
        }
    }
    if (chosen_.isEmpty()) {
        for (const SceneTarget& target : rows_.targets) {
            if (rows_.isEditScene(target) && rows_.eligible(target)) {
                chosen_.append(target.scene);
            }
        }
    }
}

void SceneChoice::toChoose(const QStringList& chosen) {
    chosen_ = chosen;
    if (modes_->checkedId() != ChooseScenes) {
        modes_->button(ChooseScenes)->setChecked(true);
    }
    mode_ = ChooseScenes;
    applyMode(ChooseScenes);
}

void SceneChoice::applyMode(int mode) {
    updating_ = true;
    const QList<bool> ticks = rows_.ticks(mode, chosen_);
    for (int i = 0; i < boxes_.size(); ++i) {
        boxes_[i]->setChecked(ticks.value(i));
    }
    updating_ = false;
    QList<bool> ticked;
    for (QCheckBox* box : boxes_) {
        ticked.append(box->isChecked() && box->isEnabled());
    }
    summary_->setText(rows_.summary(mode, ticked, core_.readers().displayName(rows_.editScene)));
    const int n = static_cast<int>(tickedScenes().size());
    primary_->setText(addButtonText(n));
    primary_->setEnabled(n > 0);
}

QStringList SceneChoice::tickedScenes() const {
    QStringList ids;
    for (QCheckBox* box : boxes_) {
        if (box->isChecked() && box->isEnabled()) {
            ids.append(box->property("scene").toString());
        }
    }
    return ids;
}

int SceneChoice::run(int mode) {
    modes_->button(mode)->setChecked(true);
    applyMode(mode);
    mode_ = mode;
    const int shown = std::min(static_cast<int>(rows_.targets.size()), 8);
    dialog_.resize(440, 30 * shown + 244);
    primary_->setFocus(Qt::OtherFocusReason);
    return dialog_.exec();
}

}  // namespace

QStringList chooseScenes(QWidget* parent, const CoreClient& core, const AddToScenesRequest& request,
                         int initialMode) {
    const QString editScene = core.readers().editScene();
    const QList<SceneTarget> targets = sceneTargets(core, request.content);
    if (targets.size() <= 1 && request.fromEditor) {
        return {editScene};
    }
    SceneChoice choice(parent, core, request, targets);
    const int mode = initialMode >= 0 ? initialMode : rememberedMode(request.typeId);
    if (choice.run(std::clamp(mode, 0, 2)) != QDialog::Accepted) {
        return {};
    }
    QStringList ticked = choice.tickedScenes();
    if (ticked.isEmpty()) {
        return {};
    }
    QSettings settings;
    const int checked = choice.checkedMode() < 0 ? ThisScene : choice.checkedMode();
    settings.setValue(addToScenesKey(request.typeId, "mode"), modeName(checked));
    if (checked == ChooseScenes) {
        settings.setValue(addToScenesKey(request.typeId, "scenes"), ticked);
    }
    if (ticked.contains(editScene)) {
        ticked.removeAll(editScene);
        ticked.prepend(editScene);
    }
    return ticked;
}

}  // namespace tandra
