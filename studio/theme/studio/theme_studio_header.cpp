// The bar across the top of Theme Studio: the theme's name, dark or light, its base, following
// the system accent, starting again, and closing.

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "theme/engine/main_colours.h"
#include "theme/engine/palette_generator.h"
#include "theme/studio/image_starter.h"
#include "theme/studio/segmented_control.h"
#include "theme/studio/theme_studio.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

const QString kStudioDark = QStringLiteral("studio-dark");
const QString kStudioLight = QStringLiteral("studio-light");

}  // namespace

QWidget* ThemeStudio::headerPanel() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(10);

    auto* title = new QLabel(tr("Theme Studio"), bar);
    title->setObjectName(QStringLiteral("DialogTitle"));
    layout->addWidget(title);
    layout->addSpacing(8);

    nameEdit_ = new QLineEdit(bar);
    nameEdit_->setPlaceholderText(tr("Theme name"));
    nameEdit_->setAccessibleName(tr("Theme name"));
    nameEdit_->setMinimumWidth(200);
    connect(nameEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString name = text.trimmed();
        document_.name = name.isEmpty() ? document_.id : name;
        refresh(false);
    });
    layout->addWidget(nameEdit_);

    appearanceGroup_ = new QButtonGroup(bar);
    layout->addWidget(segmentedControl({tr("Dark"), tr("Light")}, appearanceGroup_));
    connect(appearanceGroup_, &QButtonGroup::idClicked, this, &ThemeStudio::setAppearance);

    auto* basedOn = new QLabel(tr("Based on"), bar);
    basedOn->setObjectName(QStringLiteral("Muted"));
    layout->addWidget(basedOn);
    baseCombo_ = new QComboBox(bar);
    baseCombo_->setAccessibleName(tr("Based on"));
    connect(baseCombo_, &QComboBox::activated, this, &ThemeStudio::rebaseTo);
    layout->addWidget(baseCombo_);

    accentCheck_ = new QCheckBox(tr("System accent"), bar);
    accentCheck_->setToolTip(
        tr("With “Use system accent color” on in Settings › Appearance, this theme takes your "
           "computer's accent color, its hover, pressed and text colors made to match. Off, it "
           "always keeps its own accent."));
    connect(accentCheck_, &QCheckBox::toggled, this, [this](bool on) {
        if (on == document_.followSystemAccent)
            return;
        document_.followSystemAccent = on;
        refresh(false);
    });
    layout->addWidget(accentCheck_);
    layout->addStretch();

    auto* startFrom = new QPushButton(tr("Start from"), bar);
    startFrom->setObjectName(QStringLiteral("themeStartFrom"));
    startFrom->setProperty("menuButton", true);
    startFrom->setToolTip(tr("Start the theme again from a built-in theme, an accent color, or a "
                             "picture or logo"));
    auto* menu = new QMenu(startFrom);
    menu->addAction(tr("Studio Dark"), this, [this] { startFromTheme(kStudioDark); });
    menu->addAction(tr("Studio Light"), this, [this] { startFromTheme(kStudioLight); });
    menu->addSeparator();
    menu->addAction(tr("An accent color…"), this, [this] {
        const QColor accent = QColorDialog::getColor(
            lastLoad_.theme.color(QStringLiteral("color.accent")), this, tr("Accent color"));
        if (accent.isValid())
            startFromAccent(accent, document_.appearance == QLatin1String("light"));
    });
    menu->addAction(tr("A picture or logo…"), this, [this] { startFromPicture(QString()); });
    startFrom->setMenu(menu);
    layout->addWidget(startFrom);

    auto* exportButton = new QPushButton(tr("Export .tandratheme…"), bar);
    exportButton->setToolTip(tr("One file with the theme, a preview and an icon, to share or install"));
    connect(exportButton, &QPushButton::clicked, this, &ThemeStudio::exportTheme);
    layout->addWidget(exportButton);

    auto* submitButton = new QPushButton(tr("Submit to the gallery…"), bar);
    submitButton->setObjectName(QStringLiteral("themeSubmit"));
    submitButton->setToolTip(tr("Export this theme, check it, and send it to Tandra's review team"));
    connect(submitButton, &QPushButton::clicked, this, &ThemeStudio::submitToGallery);
    layout->addWidget(submitButton);

    auto* doneButton = new QPushButton(tr("Done"), bar);
    doneButton->setProperty("variant", QStringLiteral("primary"));
    doneButton->setDefault(true);
    connect(doneButton, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(doneButton);
    return bar;
}

void ThemeStudio::syncHeader() {
    if (!nameEdit_->hasFocus() && nameEdit_->text() != document_.name)
        nameEdit_->setText(document_.name);
    const int look = document_.appearance == QLatin1String("light") ? 1 : 0;
    if (QAbstractButton* button = appearanceGroup_->button(look); !button->isChecked())
        button->setChecked(true);

    const QSignalBlocker blockBase(baseCombo_);
    QStringList entries;
    const QList<ThemeSummary>& themes = ThemeManager::instance().themes();
    for (const ThemeSummary& theme : themes) {
        if (theme.id != document_.id)
            entries << theme.id + QLatin1Char('\n') + theme.name;
    }
    if (entries != baseItems_) {
        baseItems_ = entries;
        baseCombo_->clear();
        baseCombo_->addItem(tr("Nothing (every token set here)"), QString());
        for (const ThemeSummary& theme : themes) {
            if (theme.id != document_.id)
                baseCombo_->addItem(theme.name, theme.id);
        }
    }
    int current = 0;
    for (int index = 1; index < baseCombo_->count(); ++index) {
        if (baseCombo_->itemData(index).toString() == document_.extends) {
            current = index;
            break;
        }
    }
    if (baseCombo_->currentIndex() != current)
        baseCombo_->setCurrentIndex(current);

    {
        const QSignalBlocker blockAccent(accentCheck_);
        accentCheck_->setChecked(document_.followSystemAccent);
    }
    const QString title = tr("Theme Studio · %1").arg(document_.name);
    if (windowTitle() != title)
        setWindowTitle(title);
}

void ThemeStudio::setAppearance(int buttonId) {
    const QString appearance = buttonId != 0 ? QStringLiteral("light") : QStringLiteral("dark");
    if (document_.appearance == appearance)
        return;
    const bool regenerate = startAccent_.isValid() && document_.tokens == startTokens_;
    document_.appearance = appearance;
    if (document_.extends == kStudioDark || document_.extends == kStudioLight)
        document_.extends = QStringLiteral("studio-") + appearance;
    if (regenerate) {
        startFromAccent(startAccent_, appearance == QLatin1String("light"));
    } else {
        refresh(false);
    }
}

void ThemeStudio::rebaseTo(int index) {
    const QString base = baseCombo_->itemData(index).toString();
    if (base == document_.extends)
        return;
    const QString oldBase = document_.extends;
    const ThemeRebase result =
        ThemeDocument::rebased(document_, base, ThemeManager::instance().loader(), lastRebase_);
    document_ = result.document;
    lastRebase_ = result;
    refresh(false);
    if (!lastLoad_.ok || statusLine_->objectName() != QLatin1String("Caption"))
        return;
    const int kept = int(result.carried.size());
    const int returned = int(result.restored.size());
    if (kept == 1) {
        showStatus(tr("Kept 1 setting from %1 so the theme looks the same.")
                       .arg(themeDisplayName(oldBase)));
    } else if (kept > 1) {
        showStatus(tr("Kept %n settings from %1 so the theme looks the same.", nullptr, kept)
                       .arg(themeDisplayName(oldBase)));
    } else if (returned == 1) {
        showStatus(tr("The setting kept from %1 comes from it again.").arg(themeDisplayName(base)));
    } else if (returned > 1) {
        showStatus(tr("The %n settings kept from %1 come from it again.", nullptr, returned)
                       .arg(themeDisplayName(base)));
    }
}

void ThemeStudio::startFromTheme(const QString& builtInId) {
    startAccent_ = QColor();
    document_.extends = builtInId;
    document_.appearance = builtInId == kStudioLight ? QStringLiteral("light") : QStringLiteral("dark");
    document_.tokens = QJsonObject();
    document_.derived.clear();
    refresh(false);
}

QWidget* ThemeStudio::startFromPicture(const QString& path) {
    QString file = path;
    if (file.isEmpty()) {
        file = QFileDialog::getOpenFileName(
            this, tr("Start from a picture or logo"),
            QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
            tr("Pictures (*.png *.jpg *.jpeg *.webp *.bmp *.gif)"));
        if (file.isEmpty())
            return nullptr;
    }
    // Read small and bounded: a huge file is refused and a picture is decoded straight to the size
    // its colours are read at, never whole.
    QString error;
    const QImage picture = palette::readPictureForColours(file, error);
    if (picture.isNull()) {
        showStatus(tr("Couldn't read %1 as a picture.").arg(QDir::toNativeSeparators(file)));
        return nullptr;
    }
    auto* starter = new ImageStarter(picture, QFileInfo(file).fileName(), this);
    starter->setAttribute(Qt::WA_DeleteOnClose);
    connect(starter, &QDialog::accepted, this,
            [this, starter] { startFromAccent(starter->accent(), starter->appearance() != 0); });
    starter->open();
    return starter;
}

void ThemeStudio::startFromAccent(const QColor& accent, bool light) {
    const palette::Generated generated = palette::fromAccent(
        accent, light ? palette::Appearance::Light : palette::Appearance::Dark);
    startAccent_ = accent;
    startTokens_ = generated.tokens;
    document_.appearance = generated.appearance;
    document_.extends = generated.extends;
    document_.tokens = generated.tokens;
    document_.derived.clear();
    refresh(false);
}

}  // namespace tandra
