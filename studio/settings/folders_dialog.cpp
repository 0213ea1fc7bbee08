#include "settings/folders_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/core_client.h"
#include "diagnostics/source_files.h"
#include "settings/recordings_folder_picker.h"
#include "settings/reveal.h"
#include "theme/theme_manager.h"

namespace tandra {

namespace {

QLabel* sectionLabel(const QString& text) {
    auto* label = new QLabel(text.toUpper());
    label->setObjectName(QStringLiteral("SectionLabel"));
    return label;
}

// A typed value's text ("v" of the entry) when it is one; empty otherwise.
QString stringValue(const QJsonObject& values, const QString& key) {
    const QJsonValue value = values.value(key).toObject().value("v");
    return value.isString() ? value.toString() : QString();
}

QJsonObject valuesOf(const QJsonObject& node) {
    return node.value("props").toObject().value("values").toObject();
}

// `madeWhenNeeded`: Studio makes it when it first has something to keep there, so its absence is
// "not created yet"; a file the scenes name is "missing".
void addPathRow(QGridLayout* grid, const QString& name, const QString& path, QObject* context,
                bool madeWhenNeeded) {
    const int row = grid->rowCount();
    const bool present = !path.isEmpty() && QFileInfo::exists(path);
    auto* nameLabel = new QLabel(name);
    nameLabel->setWordWrap(true);
    grid->addWidget(nameLabel, row, 0, Qt::AlignTop);
    QString shown;
    if (path.isEmpty()) {
        shown = QObject::tr("(none chosen)");
    } else {
        shown = QDir::toNativeSeparators(path);
        if (!present) {
            shown += madeWhenNeeded ? QObject::tr("  (not created yet)") : QObject::tr("  (missing)");
        }
    }
    auto* pathLabel = new QLabel(shown);
    pathLabel->setObjectName(QStringLiteral("Muted"));
    pathLabel->setWordWrap(true);
    pathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(pathLabel, row, 1);
    auto* reveal = new QToolButton();
    reveal->setAutoRaise(true);
    reveal->setIcon(ThemeManager::instance().icon(QStringLiteral("folder-open")));
    reveal->setToolTip(revealActionText());
    reveal->setEnabled(!path.isEmpty());
    QObject::connect(reveal, &QToolButton::clicked, context, [reveal, path] { revealFor(reveal, path); });
    grid->addWidget(reveal, row, 2, Qt::AlignTop);
}

QGridLayout* pathGrid() {
    auto* grid = new QGridLayout();
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(12);
    return grid;
}

}  // namespace

QList<FileUse> collectionFileUses(const QJsonObject& collection) {
    QList<FileUse> uses;
    for (const QJsonValue& value : collection.value("sources").toArray()) {
        const QJsonObject source = value.toObject();
        const QString name = source.value("name").toString();
        const QJsonObject values = valuesOf(source);
        for (const char* key : {"file", "alert_sound", "alert_picture"}) {
            const QString path = stringValue(values, QString::fromLatin1(key));
            // A web address is no file on this computer.
            if (!path.isEmpty() && !path.contains(QLatin1String("://"))) {
                uses.append({name, path});
            }
        }
        for (const QString& path : sourceFilePaths(source)) {
            uses.append({name, path});
        }
        for (const QJsonValue& filterValue : source.value("filters").toArray()) {
            const QJsonObject filter = filterValue.toObject();
            const QString path = stringValue(valuesOf(filter), QStringLiteral("file"));
            if (!path.isEmpty()) {
                uses.append({FoldersDialog::tr("%1 \u203A %2").arg(name, filter.value("name").toString()), path});
            }
        }
    }
    std::sort(uses.begin(), uses.end(), [](const FileUse& a, const FileUse& b) {
        const bool aThere = QFileInfo::exists(a.path);
        const bool bThere = QFileInfo::exists(b.path);
        if (aThere != bThere) {
            return !aThere;
        }
        return QString::localeAwareCompare(a.label, b.label) < 0;
    });
    return uses;
}

FoldersDialog::FoldersDialog(CoreClient& core, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Files and folders"));
    setMinimumSize(640, 520);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 18);
    outer->setSpacing(10);
    auto* intro = new QLabel(
        tr("Everything Studio keeps, and every file your scenes use, with a button that opens its folder."));
    intro->setObjectName(QStringLiteral("Muted"));
    intro->setWordWrap(true);
    outer->addWidget(intro);

    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(10);
    column->addWidget(sectionLabel(tr("Studio's folders")));

    QGridLayout* folders = pathGrid();
    const QString collectionFolder = core.folder();
    addPathRow(folders, tr("Scenes, layouts and automations"), collectionFolder, this, true);
    addPathRow(folders, tr("Duvuva Zizovu pictures"),
               collectionFolder.isEmpty() ? QString() : QDir(collectionFolder).filePath(QStringLiteral("detect")),
               this, true);
    const QJsonValue fireLog = core.fireLogStatus().value("folder");
    addPathRow(folders, tr("Duvuva Zizovu fire log"), fireLog.isString() ? fireLog.toString() : QString(), this,
               true);
    const int recordingsRow = folders->rowCount();
    auto* recordingsLabel = new QLabel(tr("Recordings and screenshots"));
    recordingsLabel->setWordWrap(true);
    folders->addWidget(recordingsLabel, recordingsRow, 0, Qt::AlignTop);
    folders->addWidget(new RecordingsFolderPicker(core, true), recordingsRow, 1, 1, 2);
    addPathRow(folders, tr("Your themes"), ThemeManager::userThemesDir(), this, true);
    // The settings file sits beside the presets' folder, not in it: each row says what is there.
    addPathRow(folders, tr("Settings"), QSettings().fileName(), this, true);
    addPathRow(folders, tr("Presets"), QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
               this, true);
    addPathRow(folders, tr("Caches (safe to delete)"),
               QStandardPaths::writableLocation(QStandardPaths::CacheLocation), this, true);
    column->addLayout(folders);

    const QList<FileUse> uses = collectionFileUses(core.readers().collection());
    const auto missing = std::count_if(uses.begin(), uses.end(),
                                       [](const FileUse& use) { return !QFileInfo::exists(use.path); });
    column->addWidget(sectionLabel(missing > 0 ? tr("Files your scenes use (%1, %2 missing)").arg(uses.size()).arg(missing)
                                               : tr("Files your scenes use (%1)").arg(uses.size())));
    if (uses.isEmpty()) {
        auto* none = new QLabel(tr("None yet: pictures, videos and sounds you add show up here."));
        none->setObjectName(QStringLiteral("Caption"));
        column->addWidget(none);
    } else {
        QGridLayout* files = pathGrid();
        for (const FileUse& use : uses) {
            addPathRow(files, use.label, use.path, this, false);
        }
        column->addLayout(files);
    }
    column->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* done = new QPushButton(tr("Done"));
    done->setProperty("variant", "primary");
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(done);
    outer->addLayout(buttons);
}

}  // namespace tandra
