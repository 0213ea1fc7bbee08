// The layouts dialog of the main window: the layout list with rename, delete, export and import,
// and how many layouts the title bar shows.

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "window/dock_layer.h"
#include "window/main_window.h"
#include "window/window_layout_file.h"

namespace tandra {
namespace {

const QString kLayoutFilter = QStringLiteral("Tandra layout (*.tandralayout)");

}  // namespace

bool MainWindow::renameUserLayout(const QString& from, const QString& to) {
    if (layoutNames().contains(to)) {
        return false;
    }
    userLayouts_.insert(to, userLayouts_.take(from));
    for (QString& name : recentLayouts_) {
        if (name == from) {
            name = to;
        }
    }
    if (currentLayout_ == from) {
        currentLayout_ = to;
    }
    refreshWorkspaceButtons();
    saveWindowLayout();
    return true;
}

void MainWindow::deleteUserLayout(const QString& name) {
    userLayouts_.remove(name);
    recentLayouts_.removeAll(name);
    if (currentLayout_ == name) {
        applyLayout(QStringLiteral("Streaming"));
    }
    refreshWorkspaceButtons();
    saveWindowLayout();
}

void MainWindow::setTitleBarCount(int count) {
    titleBarCount_ = std::clamp(count, 1, 3);
    refreshWorkspaceButtons();
    saveWindowLayout();
}

void MainWindow::manageLayouts() {
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("LayoutsDialog"));
    dialog.setWindowTitle(tr("Layouts"));
    dialog.setMinimumSize(440, 420);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    auto* title = new QLabel(tr("Layouts"));
    title->setObjectName(QStringLiteral("DialogTitle"));
    auto* intro =
        new QLabel(tr("How your panels are arranged. Export one as a .tandralayout file "
                      "to share it or move it to another computer."));
    intro->setObjectName(QStringLiteral("Muted"));
    intro->setWordWrap(true);
    auto* list = new QListWidget;
    layout->addWidget(title);
    layout->addWidget(intro);
    layout->addWidget(list, 1);

    auto* row = new QHBoxLayout;
    auto* rename = new QPushButton(tr("Rename…"));
    auto* remove = new QPushButton(tr("Delete"));
    auto* import = new QPushButton(tr("Import…"));
    auto* exportButton = new QPushButton(tr("Export…"));
    row->addWidget(rename);
    row->addWidget(remove);
    row->addStretch(1);
    row->addWidget(import);
    row->addWidget(exportButton);
    layout->addLayout(row);

    auto* form = new QFormLayout;
    auto* count = new QComboBox;
    count->addItem(tr("Only the current layout"), 1);
    count->addItem(tr("Up to 2 layouts"), 2);
    count->addItem(tr("Up to 3 layouts"), 3);
    count->setCurrentIndex(count->findData(titleBarCount_));
    form->addRow(tr("Title bar shows"), count);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox;
    QPushButton* use = buttons->addButton(tr("Use"), QDialogButtonBox::AcceptRole);
    use->setObjectName(QStringLiteral("Primary"));
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);

    auto selected = [list] {
        const QListWidgetItem* item = list->currentItem();
        return item ? item->data(Qt::UserRole).toString() : QString();
    };
    auto fill = [this, list](const QString& select) {
        list->clear();
        for (const QString& name : layoutNames()) {
            QString text = userLayouts_.contains(name) ? name : tr("%1  ·  built-in").arg(name);
            if (name == currentLayout_) {
                text += tr("  ·  in use");
            }
            auto* item = new QListWidgetItem(text, list);
            item->setData(Qt::UserRole, name);
            if (name == select) {
                list->setCurrentItem(item);
            }
        }
        if (list->currentItem() == nullptr && list->count() > 0) {
            list->setCurrentRow(0);
        }
    };
    auto updateButtons = [this, selected, rename, remove, exportButton] {
        const QString name = selected();
        const bool own = userLayouts_.contains(name);
        for (QPushButton* button : {rename, remove}) {
            button->setEnabled(own);
            button->setToolTip(own ? QString()
                                   : tr("Built-in layouts stay; save a copy to change it"));
        }
        exportButton->setEnabled(own || name == currentLayout_);
    };

    connect(list, &QListWidget::currentRowChanged, &dialog, updateButtons);
    connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(count, &QComboBox::activated, &dialog,
            [this, count](int index) { setTitleBarCount(count->itemData(index).toInt()); });

    connect(rename, &QPushButton::clicked, &dialog, [this, &dialog, selected, fill] {
        const QString old = selected();
        bool ok = false;
        const QString name = QInputDialog::getText(&dialog, tr("Rename layout"), tr("Name"),
                                                   QLineEdit::Normal, old, &ok)
                                 .trimmed();
        if (!ok || name.isEmpty() || name == old) {
            return;
        }
        if (!renameUserLayout(old, name)) {
            QMessageBox::information(&dialog, tr("Rename layout"),
                                     tr("There's already a layout called “%1”.").arg(name));
            return;
        }
        fill(name);
    });
    connect(remove, &QPushButton::clicked, &dialog, [this, &dialog, selected, fill] {
        const QString name = selected();
        if (QMessageBox::question(&dialog, tr("Delete layout"), tr("Delete “%1”?").arg(name),
                                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
            return;
        }
        deleteUserLayout(name);
        fill(QString());
    });
    connect(exportButton, &QPushButton::clicked, &dialog, [this, &dialog, selected] {
        const QString name = selected();
        const QByteArray arrangement =
            userLayouts_.contains(name) ? userLayouts_.value(name) : docks_->saveArrangement();
        const QString path = QFileDialog::getSaveFileName(
            &dialog, tr("Export layout"),
            QDir::home().filePath(name + QStringLiteral(".tandralayout")), kLayoutFilter);
        if (path.isEmpty()) {
            return;
        }
        if (!writeLayoutFile(path, name, arrangement)) {
            QMessageBox::warning(&dialog, tr("Export layout"),
                                 tr("Couldn't write %1.").arg(QDir::toNativeSeparators(path)));
            return;
        }
        showToast(tr("Exported “%1”.").arg(name), 4000);
    });
    connect(import, &QPushButton::clicked, &dialog, [this, &dialog, fill] {
        const QStringList paths = QFileDialog::getOpenFileNames(&dialog, tr("Import layouts"),
                                                                QDir::homePath(), kLayoutFilter);
        QString last;
        for (const QString& path : paths) {
            const LayoutFile file = readLayoutFile(path);
            const QString fileName = QFileInfo(path).fileName();
            if (file.refusal == LayoutFile::Refusal::NotALayout) {
                QMessageBox::warning(&dialog, tr("Import layouts"),
                                     tr("%1 isn't a Tandra layout.").arg(fileName));
                continue;
            }
            if (file.refusal == LayoutFile::Refusal::OtherVersion) {
                QMessageBox::warning(&dialog, tr("Import layouts"),
                                     tr("%1 was made by a different version of Tandra Studio "
                                        "and can't be used here.")
                                         .arg(fileName));
                continue;
            }
            last = addUserLayout(file.name, file.docks);
        }
        if (last.isEmpty()) {
            return;
        }
        refreshWorkspaceButtons();
        saveWindowLayout();
        fill(last);
    });

    fill(currentLayout_);
    updateButtons();
    if (dialog.exec() == QDialog::Accepted && !selected().isEmpty()) {
        applyLayout(selected());
    }
}

}  // namespace tandra
