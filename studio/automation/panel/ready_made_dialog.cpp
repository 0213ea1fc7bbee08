#include "automation/panel/ready_made_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandra {

namespace {

void fill(QComboBox* box, const QList<readymade::Named>& entries) {
    for (const auto& [id, name] : entries) {
        box->addItem(name, id);
    }
}

void chooseId(QComboBox* box, const QString& id) {
    const int found = id.isEmpty() ? -1 : box->findData(id);
    box->setCurrentIndex(found >= 0 ? found : (box->count() > 0 ? 0 : -1));
}

QString currentId(const QComboBox* box) {
    return box->count() > 0 ? box->currentData().toString() : QString();
}

}  // namespace

ReadyMadeAutomationDialog::ReadyMadeAutomationDialog(const QJsonObject& collection,
                                                     const QString& canvas,
                                                     const QString& programScene, QWidget* parent)
    : QDialog(parent), collection_(collection), canvas_(canvas), programScene_(programScene) {
    setWindowTitle(tr("Start from a ready-made automation"));
    setMinimumWidth(620);
    auto* column = new QVBoxLayout(this);
    auto* intro = new QLabel(
        tr("Pick one to start from. It opens in the editor to look over before you save it."), this);
    intro->setWordWrap(true);
    column->addWidget(intro);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ReadyMadeList"));
    list_->setWordWrap(true);
    list_->setSpacing(2);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const ReadyMadeTemplate& entry : readymade::catalogue()) {
        auto* item = new QListWidgetItem(QStringLiteral("%1\n%2").arg(entry.title, entry.description),
                                         list_);
        item->setData(Qt::UserRole, entry.key);
        item->setToolTip(entry.description);
    }
    column->addWidget(list_, 1);

    form_ = new QFormLayout;
    wallBox_ = new QComboBox(this);
    wallBox_->setObjectName(QStringLiteral("ReadyMadeWall"));
    fill(wallBox_, readymade::clipWalls(collection_));
    wallSceneBox_ = new QComboBox(this);
    wallSceneBox_->setObjectName(QStringLiteral("ReadyMadeWallScene"));
    fill(wallSceneBox_, readymade::scenesInOrder(collection_));
    liveSceneBox_ = new QComboBox(this);
    liveSceneBox_->setObjectName(QStringLiteral("ReadyMadeLiveScene"));
    fill(liveSceneBox_, readymade::scenesInOrder(collection_));
    wallSceneLabel_ = new QLabel(tr("The wall's scene"), this);
    signsBox_ = new QCheckBox(this);
    signsBox_->setObjectName(QStringLiteral("ReadyMadeSigns"));
    form_->addRow(tr("Clip wall"), wallBox_);
    form_->addRow(wallSceneLabel_, wallSceneBox_);
    form_->addRow(tr("Live scene"), liveSceneBox_);
    form_->addRow(QString(), signsBox_);
    column->addLayout(form_);

    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("Muted"));
    note_->setWordWrap(true);
    note_->hide();
    column->addWidget(note_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    openButton_ = buttons->addButton(tr("Open in editor"), QDialogButtonBox::AcceptRole);
    openButton_->setObjectName(QStringLiteral("Primary"));
    column->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::currentRowChanged, this, [this] { applyDefaults(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (openButton_->isEnabled()) accept();
    });
    for (QComboBox* box : {wallBox_, wallSceneBox_, liveSceneBox_}) {
        connect(box, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    }
    connect(signsBox_, &QCheckBox::toggled, this, [this] { refresh(); });
    connect(list_, &QListWidget::currentRowChanged, this, [this] { refresh(); });
    list_->setCurrentRow(0);
    refresh();
}

QString ReadyMadeAutomationDialog::currentKey() const {
    const QListWidgetItem* item = list_->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

QJsonObject ReadyMadeAutomationDialog::rule() const {
    return readymade::buildRule(currentKey(), collection_, choice());
}

ReadyMadeChoice ReadyMadeAutomationDialog::choice() const {
    ReadyMadeChoice chosen;
    chosen.wall = currentId(wallBox_);
    chosen.wallScene = currentId(wallSceneBox_);
    chosen.liveScene = currentId(liveSceneBox_);
    if (signsBox_->isChecked()) {
        std::tie(chosen.signSources, chosen.signItems) =
            readymade::signsIn(collection_, canvas_, chosen.wallScene);
    }
    return chosen;
}

void ReadyMadeAutomationDialog::selectTemplate(const QString& key) {
    for (int row = 0; row < list_->count(); ++row) {
        if (list_->item(row)->data(Qt::UserRole).toString() == key) {
            list_->setCurrentRow(row);
            return;
        }
    }
}

void ReadyMadeAutomationDialog::applyDefaults() {
    if (list_->currentItem() == nullptr) return;
    const QString key = currentKey();
    const ReadyMadeChoice defaults =
        readymade::guessChoice(collection_, canvas_, programScene_, key, currentId(wallBox_));
    QList<bool> blocked;
    for (QComboBox* box : {wallBox_, wallSceneBox_, liveSceneBox_}) {
        blocked.append(box->blockSignals(true));
    }
    chooseId(wallBox_, defaults.wall);
    // A scene box with no guess starts on the scene on air rather than the first one.
    chooseId(wallSceneBox_, defaults.wallScene.isEmpty() ? programScene_ : defaults.wallScene);
    chooseId(liveSceneBox_, defaults.liveScene.isEmpty() ? programScene_ : defaults.liveScene);
    wallSceneLabel_->setText(key == QLatin1String("neon_breathing") ? tr("Scene")
                             : key == QLatin1String("go_live")
                                 ? tr("The wall's scene (Starting Soon)")
                                 : tr("The wall's scene (BRB)"));
    const bool signsBlocked = signsBox_->blockSignals(true);
    signsBox_->setChecked(true);
    signsBox_->blockSignals(signsBlocked);
    int i = 0;
    for (QComboBox* box : {wallBox_, wallSceneBox_, liveSceneBox_}) {
        box->blockSignals(blocked.at(i++));
    }
}

void ReadyMadeAutomationDialog::refresh() {
    const QString key = currentKey();
    const ReadyMadeChoice chosen = choice();
    const QStringList signs = readymade::signsIn(collection_, canvas_, chosen.wallScene).first;
    QStringList names;
    for (const QString& id : signs) {
        const QJsonObject source = readymade::findSource(collection_, id);
        if (!source.isEmpty()) names.append(source.value(QLatin1String("name")).toString());
    }
    const bool breathing = key == QLatin1String("neon_breathing");
    form_->setRowVisible(wallBox_, !breathing);
    form_->setRowVisible(liveSceneBox_, !breathing);
    QString note;
    if (breathing) {
        signsBox_->hide();
        if (chosen.wallScene.isEmpty()) {
            note = tr("Choose the scene.");
        } else if (signs.isEmpty()) {
            note = tr("%1 has no neon sign in it (a text or picture layer with the Neon sign look "
                      "on).")
                       .arg(wallSceneBox_->currentText());
        }
        openButton_->setEnabled(note.isEmpty());
    } else {
        signsBox_->setVisible(!signs.isEmpty());
        signsBox_->setText((key == QLatin1String("brb") ? tr("Ignite the neon sign (%1)")
                                                        : tr("Power down the neon sign first (%1)"))
                               .arg(names.join(QStringLiteral(", "))));
        if (wallBox_->count() == 0) {
            note = tr("Add a Clip wall first (Add \u203a Clip wall), in the scene it plays in.");
        } else if (chosen.wallScene.isEmpty() || chosen.liveScene.isEmpty()) {
            note = tr("Choose the scenes.");
        } else if (chosen.wallScene == chosen.liveScene) {
            note = tr("The wall's scene and the live scene are two different scenes.");
        } else if (!readymade::sceneShows(collection_, canvas_, chosen.wallScene, chosen.wall)) {
            note = tr("%1 doesn't show this clip wall.").arg(wallSceneBox_->currentText());
        } else if (readymade::sceneShows(collection_, canvas_, chosen.liveScene, chosen.wall)) {
            note = tr("%1 has this clip wall in it, so a tile can't show it.")
                       .arg(liveSceneBox_->currentText());
        }
        openButton_->setEnabled(note.isEmpty() && list_->currentItem() != nullptr);
    }
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
}

}  // namespace tandra
