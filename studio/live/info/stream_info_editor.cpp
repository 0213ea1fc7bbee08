#include "live/info/stream_info_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFontMetrics>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/core_jobs.h"
#include "live/go_live_press.h"
#include "live/info/category_picker.h"
#include "live/info/chip_input.h"
#include "live/info/stream_info_request.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

const char* const kOffKey = "streamInfo/off";
constexpr int kTitleLimit = 140;
constexpr int kDescriptionLimit = 250;
constexpr int kTagLimit = 10;

const char* const kLanguageCodes[] = {
    "af", "sq", "am", "ar", "hy", "az", "eu", "be", "bn", "bs", "bg", "my", "ca", "zh", "hr", "cs", "da",
    "nl", "en", "eo", "et", "fi", "fr", "gl", "ka", "de", "el", "gu", "ht", "ha", "he", "hi", "hu", "is",
    "ig", "id", "ga", "it", "ja", "jv", "kn", "kk", "km", "ko", "ku", "ky", "lo", "la", "lv", "lt", "lb",
    "mk", "mg", "ms", "ml", "mt", "mi", "mr", "mn", "ne", "no", "ps", "fa", "pl", "pt", "pa", "ro", "ru",
    "sm", "gd", "sr", "st", "sn", "sd", "si", "sk", "sl", "so", "es", "su", "sw", "sv", "tl", "tg", "ta",
    "tt", "te", "th", "tr", "tk", "uk", "ur", "ug", "uz", "vi", "cy", "xh", "yi", "yo", "zu"};

std::function<void()>& saveTargetsChanged() {
    static std::function<void()> changed;
    return changed;
}

QList<QPair<QString, QString>> languageOptions() {
    QList<QPair<QString, QString>> options;
    for (const char* code : kLanguageCodes) {
        const QLocale locale{QLatin1String(code)};
        const QString name = locale.language() == QLocale::C ? QString::fromLatin1(code)
                                                             : QLocale::languageToString(locale.language());
        const QString native = locale.nativeLanguageName();
        const QString label = native.isEmpty() || native.contains(name, Qt::CaseInsensitive)
                                  ? name
                                  : QStringLiteral("%1 (%2)").arg(name, native);
        options.append({QString::fromLatin1(code), label});
    }
    std::sort(options.begin(), options.end(), [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(a.second, b.second) < 0;
    });
    return options;
}

QStringList texts(const QJsonValue& array) {
    QStringList out;
    for (const QJsonValue& one : array.toArray()) {
        out.append(one.toString());
    }
    return out;
}

QLabel* counter() {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("Muted"));
    label->setAlignment(Qt::AlignRight);
    return label;
}

}  // namespace

void StreamInfoEditor::setSaveTargetsChanged(std::function<void()> changed) {
    saveTargetsChanged() = std::move(changed);
}

StreamInfoEditor::StreamInfoEditor(QWidget* parent) : QWidget(parent) {
    for (const QString& id : QSettings().value(QLatin1String(kOffKey)).toStringList()) {
        off_.insert(id);
    }
    build();
    wire();
    updateCounters();
    sendOffList();
}

void StreamInfoEditor::build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    savesTo_ = new QWidget;
    savesToLayout_ = new QHBoxLayout(savesTo_);
    savesToLayout_->setContentsMargins(0, 0, 0, 0);
    savesToLayout_->setSpacing(4);
    savesToLabel_ = new QLabel(tr("Saves to"));
    savesToLabel_->setObjectName(QStringLiteral("Muted"));
    savesToLayout_->addWidget(savesToLabel_);
    savesToLayout_->addStretch(1);
    layout->addWidget(savesTo_);

    banner_ = new QFrame;
    banner_->setObjectName(QStringLiteral("Banner"));
    auto* bannerLayout = new QHBoxLayout(banner_);
    bannerLayout->setContentsMargins(10, 6, 6, 6);
    bannerText_ = new QLabel;
    bannerText_->setWordWrap(true);
    bannerText_->setTextFormat(Qt::RichText);
    bannerLayout->addWidget(bannerText_, 1);
    useTheirs_ = new QPushButton(tr("Use theirs"));
    useTheirs_->setObjectName(QStringLiteral("UseTheirs"));
    useTheirs_->setToolTip(tr("Replaces your unsaved edits with the values changed on the platform"));
    useTheirs_->hide();
    bannerLayout->addWidget(useTheirs_);
    auto* everywhere = new QPushButton(tr("Use everywhere"));
    everywhere->setObjectName(QStringLiteral("UseEverywhere"));
    everywhere->setToolTip(tr("Sends what's shown here to every lit platform"));
    bannerLayout->addWidget(everywhere);
    dismiss_ = new QToolButton;
    dismiss_->setObjectName(QStringLiteral("BannerDismiss"));
    dismiss_->setIcon(ThemeManager::instance().icon(QStringLiteral("x")));
    dismiss_->setAutoRaise(true);
    dismiss_->setToolTip(tr("Keep it only where it was changed"));
    bannerLayout->addWidget(dismiss_);
    banner_->hide();
    layout->addWidget(banner_);
    connect(dismiss_, &QToolButton::clicked, this, [this] {
        banner_->hide();
        useTheirs_->hide();
        theirRecord_ = {};
    });
    connect(useTheirs_, &QPushButton::clicked, this, [this] {
        banner_->hide();
        useTheirs_->hide();
        fill(theirRecord_, theirExtras_);
        theirRecord_ = {};
    });
    connect(everywhere, &QPushButton::clicked, this, [this] {
        banner_->hide();
        useTheirs_->hide();
        theirRecord_ = {};
        apply([this](const QJsonObject& answer) { showResults(answer); });
    });

    readTrouble_ = new QLabel;
    readTrouble_->setObjectName(QStringLiteral("StreamInfoReadTrouble"));
    readTrouble_->setWordWrap(true);
    readTrouble_->setTextFormat(Qt::PlainText);
    readTrouble_->hide();
    layout->addWidget(readTrouble_);

    conflict_ = new QFrame;
    conflict_->setObjectName(QStringLiteral("StreamInfoConflict"));
    conflict_->setFrameShape(QFrame::StyledPanel);
    auto* conflictLayout = new QVBoxLayout(conflict_);
    conflictLayout->setContentsMargins(10, 8, 10, 8);
    conflictLayout->setSpacing(6);
    conflictText_ = new QLabel;
    conflictText_->setWordWrap(true);
    conflictText_->setTextFormat(Qt::RichText);
    conflictLayout->addWidget(conflictText_);
    conflictButtons_ = new QHBoxLayout;
    conflictButtons_->setSpacing(6);
    conflictLayout->addLayout(conflictButtons_);
    conflict_->hide();
    layout->addWidget(conflict_);

    formHost_ = new QWidget;
    form_ = new QFormLayout(formHost_);
    form_->setContentsMargins(0, 0, 0, 0);
    form_->setHorizontalSpacing(14);
    form_->setVerticalSpacing(12);
    form_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* titleBox = new QVBoxLayout;
    titleBox->setSpacing(2);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(4);
    title_ = new QLineEdit;
    title_->setObjectName(QStringLiteral("StreamTitle"));
    title_->setMaxLength(kTitleLimit);
    title_->setPlaceholderText(tr("What's happening on stream?"));
    titleLine->addWidget(title_, 1);
    recentTitles_ = new QToolButton;
    recentTitles_->setIcon(ThemeManager::instance().icon(QStringLiteral("clock-3")));
    recentTitles_->setToolTip(tr("Recent titles (Orbisk)"));
    recentTitles_->setAutoRaise(true);
    titleLine->addWidget(recentTitles_);
    titleBox->addLayout(titleLine);
    titleCounter_ = counter();
    titleBox->addWidget(titleCounter_);
    form_->addRow(tr("Title"), titleBox);

    picker_ = new CategoryPicker;
    form_->addRow(tr("Category"), picker_);

    auto* tagBox = new QVBoxLayout;
    tagBox->setSpacing(2);
    tags_ = new ChipInput(kTagLimit, true);
    tags_->setPlaceholderText(tr("Add a tag (Enter)"));
    tagBox->addWidget(tags_);
    tagCounter_ = counter();
    tagBox->addWidget(tagCounter_);
    form_->addRow(tr("Tags"), tagBox);

    follow_ = new QComboBox;
    follow_->setObjectName(QStringLiteral("StreamInfoFollow"));
    follow_->setToolTip(tr("When the title or category changes on this platform, Studio sends it to "
                           "your other lit platforms. Changes made anywhere else are only shown."));
    follow_->addItem(tr("None (I'll set it in Tandra)"), QString());
    form_->addRow(tr("Follow"), follow_);

    languages_ = new ChipInput(3, false);
    languages_->setPlaceholderText(tr("Add a language"));
    languages_->setOptions(languageOptions(), {});
    form_->addRow(tr("Languages"), languages_);
    form_->setRowVisible(languages_, false);

    descriptionRow_ = new QWidget;
    auto* descriptionBox = new QVBoxLayout(descriptionRow_);
    descriptionBox->setContentsMargins(0, 0, 0, 0);
    descriptionBox->setSpacing(2);
    description_ = new QPlainTextEdit;
    description_->setPlaceholderText(tr("A line or two about this stream (optional)"));
    description_->setFixedHeight(64);
    descriptionBox->addWidget(description_);
    descriptionCounter_ = counter();
    descriptionBox->addWidget(descriptionCounter_);
    form_->addRow(tr("Description"), descriptionRow_);
    form_->setRowVisible(descriptionRow_, false);
    layout->addWidget(formHost_);

    skip_ = new QCheckBox(tr("Don't update stream info when going live"));
    skip_->setObjectName(QStringLiteral("SkipStreamInfo"));
    skip_->setToolTip(tr("Go live leaves the title, category and tags as they are on every "
                         "platform. Also in Settings."));
    skip_->setChecked(golive::skipOnGoLive());
    skip_->hide();
    layout->addWidget(skip_);

    poll_ = new QTimer(this);
    poll_->setInterval(1000);
}

void StreamInfoEditor::wire() {
    connect(follow_, &QComboBox::activated, this, &StreamInfoEditor::followChosen);
    connect(skip_, &QCheckBox::toggled, this, [this](bool skip) {
        golive::setSkipOnGoLive(skip);
        formHost_->setEnabled(!skip);
        conflict_->setEnabled(!skip);
        emit edited();
    });
    connect(title_, &QLineEdit::textChanged, this, &StreamInfoEditor::userChanged);
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = description_->toPlainText();
        if (text.size() > kDescriptionLimit) {
            description_->setPlainText(text.left(kDescriptionLimit));
            description_->moveCursor(QTextCursor::End);
        }
        userChanged();
    });
    connect(tags_, &ChipInput::changed, this, &StreamInfoEditor::userChanged);
    connect(languages_, &ChipInput::changed, this, &StreamInfoEditor::userChanged);
    connect(picker_, &CategoryPicker::chosen, this, &StreamInfoEditor::userChanged);
    connect(title_, &QLineEdit::textEdited, this, [this] { resolveDisagreement(QStringLiteral("title")); });
    connect(picker_, &CategoryPicker::chosen, this,
            [this] { resolveDisagreement(QStringLiteral("category")); });
    connect(recentTitles_, &QToolButton::clicked, this, [this] {
        offThread(this, nullptr,
                  [] { return streamInfoRequest(QStringLiteral("recent_titles"), QString()); },
                  [this](const QJsonObject& answer) { showRecentTitles(answer); });
    });
    connect(poll_, &QTimer::timeout, this, &StreamInfoEditor::pollChanges);
}

void StreamInfoEditor::setPollInterval(int ms) {
    poll_->setInterval(ms);
}

void StreamInfoEditor::userChanged() {
    if (!filling_) {
        dirty_ = true;
    }
    updateCounters();
    emit edited();
}

QString StreamInfoEditor::nameOf(const QString& id) const {
    return names_.value(id, id);
}

void StreamInfoEditor::showRecentTitles(const QJsonObject& answer) {
    QMenu menu(this);
    QJsonArray entries = answer.value(QStringLiteral("list")).toArray();
    if (entries.isEmpty()) {
        entries = answer.value(QStringLiteral("titles")).toArray();
    }
    for (const QJsonValue& one : entries) {
        const QString title = one.isString() ? one.toString()
                                             : one.toObject().value(QStringLiteral("title")).toString();
        if (title.isEmpty()) {
            continue;
        }
        const QString shown = QFontMetrics(menu.font()).elidedText(title, Qt::ElideRight, 420);
        QAction* action = menu.addAction(QString(shown).replace(QLatin1Char('&'), QStringLiteral("&&")));
        connect(action, &QAction::triggered, this, [this, title] { title_->setText(title); });
    }
    if (menu.isEmpty()) {
        menu.addAction(tr("No recent titles yet"))->setEnabled(false);
    }
    menu.exec(recentTitles_->mapToGlobal(QPoint(0, recentTitles_->height())));
}

void StreamInfoEditor::setGoLiveMode(bool goLive) {
    goLive_ = goLive;
    savesTo_->setVisible(!goLive);
    skip_->setVisible(goLive);
    formHost_->setEnabled(!(goLive && skip_->isChecked()));
    if (goLive) {
        form_->setRowVisible(languages_, false);
        form_->setRowVisible(descriptionRow_, false);
    }
}

QStringList StreamInfoEditor::litPlatforms() const {
    QStringList lit;
    for (auto it = toggles_.cbegin(); it != toggles_.cend(); ++it) {
        if (it.value()->isChecked()) {
            lit.append(it.key());
        }
    }
    sortByPlatformOrder(lit);
    return lit;
}

QString StreamInfoEditor::statusText() const {
    if (!loaded_) {
        return tr("Reading your stream info…");
    }
    const QStringList lit = litPlatforms();
    if (lit.isEmpty()) {
        return toggles_.isEmpty() ? tr("Connect a platform (Destinations) first")
                                  : tr("Light a platform's logo to save to it");
    }
    if (!disagreeing_.isEmpty()) {
        return tr("Pick which stream info to use: the platforms don't agree");
    }
    if (title_->text().trimmed().isEmpty()) {
        return tr("Give the stream a title");
    }
    if (picker_->name().isEmpty() && lit != QStringList{QStringLiteral("owncast")}) {
        return tr("Choose a category");
    }
    return {};
}

QJsonObject StreamInfoEditor::currentRecord() const {
    return {{"title", title_->text().trimmed()},
            {"category", picker_->categoryRecord()},
            {"tags", QJsonArray::fromStringList(tags_->chips())}};
}

void StreamInfoEditor::updateCounters() {
    const QString trimmed = title_->text().trimmed();
    const bool youtube = litPlatforms().contains(QStringLiteral("youtube"));
    titleCounter_->setText(youtube && trimmed.size() > 100
                               ? tr("%1 / %2 · YouTube takes %3").arg(trimmed.size()).arg(kTitleLimit).arg(100)
                               : tr("%1 / %2").arg(title_->text().size()).arg(kTitleLimit));
    descriptionCounter_->setText(
        tr("%1 / %2").arg(description_->toPlainText().size()).arg(kDescriptionLimit));
    tagCounter_->setText(orbiskExtras_ && litPlatforms().contains(QStringLiteral("orbisk"))
                             ? tr("%1 of %2 · Orbisk keeps %3, content warnings don't count")
                                   .arg(tags_->counted())
                                   .arg(kTagLimit)
                                   .arg(7)
                             : tr("%1 of %2").arg(tags_->counted()).arg(kTagLimit));
}

void StreamInfoEditor::sendOffList() {
    QJsonArray ids;
    for (const QString& id : off_) {
        ids.append(id);
    }
    streamInfoRequest(QStringLiteral("off"), jsonArgument(ids));
}

void StreamInfoEditor::load() {
    setEnabled(false);
    offThread(this, nullptr, [] { return loadStreamInfo(); },
              [this](const QJsonObject& answer) { loadAnswered(answer); });
}

void StreamInfoEditor::loadAnswered(const QJsonObject& answer) {
    const QJsonArray platforms = answer.value(QStringLiteral("platforms")).toArray();
    rebuildSavesTo(platforms);
    QList<QPair<QString, QString>> tagOptions;
    QSet<QString> warnings;
    for (const QJsonValue& one : answer.value(QStringLiteral("tags")).toArray()) {
        const QJsonObject tag = one.toObject();
        if (tag.value(QStringLiteral("tagType")).toString() == QLatin1String("identity")) {
            continue;
        }
        const QString id = tag.value(QStringLiteral("id")).toVariant().toString();
        tagOptions.append({id, tag.value(QStringLiteral("name")).toString()});
        if (tag.value(QStringLiteral("category")).toString() == QLatin1String("warning")) {
            warnings.insert(id);
        }
    }
    tags_->setOptions(tagOptions, warnings);
    const QJsonObject orbisk = answer.value(QStringLiteral("orbisk")).toObject();
    orbiskExtras_ = answer.contains(QStringLiteral("orbisk")) && !orbisk.contains(QStringLiteral("error"));
    recentTitles_->setVisible(orbiskExtras_);
    QStringList why;
    QStringList trouble;
    for (const char* id : {"orbisk", "twitch", "kick", "youtube"}) {
        const QJsonObject platform = answer.value(QLatin1String(id)).toObject();
        if (!platform.contains(QStringLiteral("error"))) {
            continue;
        }
        const QString name = nameOf(QLatin1String(id));
        const QString error = platform.value(QStringLiteral("error")).toString();
        why.append(QStringLiteral("%1: %2").arg(name, error));
        trouble.append(tr("Couldn't read %1 just now (%2), so what's shown may not be what %1 has.")
                           .arg(name, error));
        qInfo().noquote() << "stream info: couldn't read" << name << "just now:" << error;
    }
    readTrouble_->setText(trouble.join(QLatin1Char('\n')));
    readTrouble_->setVisible(!trouble.isEmpty());
    seq_ = answer.value(QStringLiteral("seq")).toVariant().toULongLong();
    baseRecord_ = answer.value(QStringLiteral("record")).toObject();
    fill(baseRecord_, orbiskExtras_ ? orbisk : QJsonObject());
    const QString follow = answer.value(QStringLiteral("follow")).toString();
    fillFollow(platforms, follow);
    showDisagreement(answer.value(QStringLiteral("disagree")).toObject(), follow);
    loaded_ = true;
    setEnabled(true);
    poll_->start();
    emit loaded(true, why.join(QLatin1Char('\n')));
    if (!answer.value(QStringLiteral("changes")).toArray().isEmpty()) {
        seq_ = 0;
        pollChanges();
    }
}

void StreamInfoEditor::fill(const QJsonObject& record, const QJsonObject& extras) {
    filling_ = true;
    title_->setText(record.value(QStringLiteral("title")).toString());
    const QJsonObject category = record.value(QStringLiteral("category")).toObject();
    picker_->setCategoryRecord(category);
    const QString slug = category.value(QStringLiteral("slug")).toString();
    const QString name = category.value(QStringLiteral("name")).toString();
    if (!name.isEmpty() && !slug.isEmpty() && !category.contains(QStringLiteral("art"))) {
        offThread(this, nullptr,
                  [name] { return streamInfoRequest(QStringLiteral("search_categories"), name); },
                  [this, slug](const QJsonObject& answer) {
                      for (const QJsonValue& one : answer.value(QStringLiteral("categories")).toArray()) {
                          const QJsonObject found = one.toObject();
                          if (found.value(QStringLiteral("slug")).toString() != slug || picker_->slug() != slug) {
                              continue;
                          }
                          QJsonObject current = picker_->categoryRecord();
                          current.insert(QStringLiteral("art"), found.value(QStringLiteral("imageUrl")));
                          if (found.value(QStringLiteral("categoryType")).toString() == QLatin1String("game")) {
                              current.insert(QStringLiteral("game"), true);
                          }
                          picker_->setCategoryRecord(current);
                      }
                  });
    }
    tags_->setChips(texts(record.value(QStringLiteral("tags"))));
    storedExtras_ = extras;
    languages_->setChips(texts(extras.value(QStringLiteral("languages"))));
    description_->setPlainText(extras.value(QStringLiteral("description")).toString());
    form_->setRowVisible(languages_, orbiskExtras_ && !goLive_);
    form_->setRowVisible(descriptionRow_, orbiskExtras_ && !goLive_);
    updateCounters();
    dirty_ = false;
    filling_ = false;
}

void StreamInfoEditor::fillFollow(const QJsonArray& platforms, const QString& follow) {
    const QSignalBlocker blocker(follow_);
    follow_->clear();
    follow_->addItem(tr("None (I'll set it in Tandra)"), QString());
    for (const QJsonValue& one : platforms) {
        const QJsonObject platform = one.toObject();
        if (platform.value(QStringLiteral("signed_in")).toBool() &&
            !platform.value(QStringLiteral("title_only")).toBool()) {
            const QString id = platform.value(QStringLiteral("id")).toString();
            follow_->addItem(platformIcon(id, true), platform.value(QStringLiteral("name")).toString(), id);
        }
    }
    if (!follow.isEmpty() && follow_->findData(follow) < 0) {
        follow_->addItem(tr("%1 (not connected)").arg(nameOf(follow)), follow);
    }
    follow_->setCurrentIndex(std::max(0, follow_->findData(follow)));
}

void StreamInfoEditor::followChosen() {
    const QString id = follow_->currentData().toString();
    streamInfoRequest(QStringLiteral("follow"), id);
    qInfo().noquote() << "stream info: follow" << (id.isEmpty() ? QStringLiteral("none") : nameOf(id));
    if (!id.isEmpty() && !dirty_) {
        load();
    }
}

void StreamInfoEditor::rebuildSavesTo(const QJsonArray& platforms) {
    for (QToolButton* toggle : std::as_const(toggles_)) {
        delete toggle->parentWidget();
    }
    toggles_.clear();
    results_.clear();
    int at = 1;
    for (const QJsonValue& one : platforms) {
        const QJsonObject platform = one.toObject();
        const QString id = platform.value(QStringLiteral("id")).toString();
        names_.insert(id, platform.value(QStringLiteral("name")).toString());
        if (!platform.value(QStringLiteral("signed_in")).toBool()) {
            continue;
        }
        auto* column = new QWidget;
        auto* columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->setSpacing(0);
        auto* toggle = new QToolButton;
        toggle->setCheckable(true);
        toggle->setAutoRaise(true);
        toggle->setIconSize(QSize(18, 18));
        toggle->setAccessibleName(tr("Save to %1").arg(nameOf(id)));
        toggle->setChecked(!off_.contains(id));
        columnLayout->addWidget(toggle);
        auto* result = new QLabel;
        QFont small = result->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        result->setFont(small);
        result->setAlignment(Qt::AlignCenter);
        result->hide();
        columnLayout->addWidget(result);
        savesToLayout_->insertWidget(at++, column);
        toggles_.insert(id, toggle);
        results_.insert(id, result);
        showToggleState(id, toggle->isChecked());
        connect(toggle, &QToolButton::toggled, this, [this, id](bool lit) { toggleChanged(id, lit); });
    }
    savesToLabel_->setText(toggles_.isEmpty() ? tr("Connect a platform (Destinations) to save stream info")
                                              : tr("Saves to"));
}

void StreamInfoEditor::toggleChanged(const QString& id, bool lit) {
    if (lit) {
        off_.remove(id);
    } else {
        off_.insert(id);
    }
    QSettings().setValue(QLatin1String(kOffKey), QStringList(off_.cbegin(), off_.cend()));
    sendOffList();
    if (saveTargetsChanged()) {
        saveTargetsChanged()();
    }
    showToggleState(id, lit);
    updateCounters();
    emit edited();
}

void StreamInfoEditor::showToggleState(const QString& id, bool lit) {
    QToolButton* toggle = toggles_.value(id);
    if (!toggle) {
        return;
    }
    toggle->setIcon(platformIcon(id, lit));
    toggle->setToolTip(lit ? tr("Saving goes to %1. Click to leave it out.").arg(nameOf(id))
                           : tr("Saving skips %1. Click to include it.").arg(nameOf(id)));
}

void StreamInfoEditor::pollChanges() {
    if (polling_) {
        return;
    }
    polling_ = true;
    const QString sequence = QString::number(seq_);
    offThread(this, nullptr, [sequence] { return streamInfoRequest(QStringLiteral("record"), sequence); },
              [this](const QJsonObject& answer) {
                  polling_ = false;
                  pollAnswered(answer);
              });
}

void StreamInfoEditor::pollAnswered(const QJsonObject& answer) {
    seq_ = std::max<std::uint64_t>(seq_, answer.value(QStringLiteral("seq")).toVariant().toULongLong());
    const QJsonObject extras = answer.contains(QStringLiteral("orbisk"))
                                   ? answer.value(QStringLiteral("orbisk")).toObject()
                                   : storedExtras_;
    const bool extrasDiffer =
        extras.value(QStringLiteral("languages")) != storedExtras_.value(QStringLiteral("languages")) ||
        extras.value(QStringLiteral("description")) != storedExtras_.value(QStringLiteral("description"));
    const QJsonArray changes = answer.value(QStringLiteral("changes")).toArray();
    const QJsonObject record = answer.value(QStringLiteral("record")).toObject();
    if (changes.isEmpty()) {
        if (extrasDiffer && !dirty_) {
            fill(record, extras);
        }
        return;
    }
    QStringList lines;
    for (const QJsonValue& one : changes) {
        const QJsonObject change = one.toObject();
        QStringList fields;
        for (const QJsonValue& field : change.value(QStringLiteral("fields")).toArray()) {
            const QString name = field.toString();
            fields.append(name == QLatin1String("title")      ? tr("title")
                          : name == QLatin1String("category") ? tr("category")
                                                              : tr("tags"));
        }
        QString named = fields.value(0);
        if (fields.size() > 1) {
            const QString last = fields.takeLast();
            named = tr("%1 and %2").arg(fields.join(QStringLiteral(", ")), last);
        }
        if (!named.isEmpty()) {
            named[0] = named[0].toUpper();
        }
        const QString platform = change.value(QStringLiteral("platform")).toString();
        QString line = tr("<span style='color:%1'>●</span> %2 changed on %3")
                           .arg(platformColor(platform).name(), named.toHtmlEscaped(),
                                nameOf(platform).toHtmlEscaped());
        QStringList sentTo;
        for (const QJsonValue& to : change.value(QStringLiteral("sent_to")).toArray()) {
            sentTo.append(nameOf(to.toString()));
        }
        if (!sentTo.isEmpty()) {
            line += tr(", sent to %1").arg(sentTo.join(QStringLiteral(", ")).toHtmlEscaped());
        }
        lines.append(line);
    }
    if (!dirty_) {
        fill(record, extras);
        useTheirs_->hide();
        dismiss_->setToolTip(tr("Keep it only where it was changed"));
    } else {
        theirRecord_ = record;
        theirExtras_ = extras;
        lines.append(tr("<span style='color:%1'>Your unsaved edits are kept.</span>")
                         .arg(palette().color(QPalette::PlaceholderText).name()));
        useTheirs_->show();
        dismiss_->setToolTip(tr("Keep mine"));
    }
    bannerText_->setText(lines.join(QStringLiteral("<br>")));
    banner_->show();
}

void StreamInfoEditor::showDisagreement(const QJsonObject& disagree, const QString& follow) {
    while (QLayoutItem* item = conflictButtons_->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    disagreeing_.clear();
    const QJsonArray fields = disagree.value(QStringLiteral("fields")).toArray();
    if (fields.isEmpty()) {
        conflict_->hide();
        return;
    }
    auto holderName = [this](const QString& holder) {
        return holder == QLatin1String("tandra") ? tr("Tandra") : nameOf(holder);
    };
    const QJsonArray holdings = disagree.value(QStringLiteral("holdings")).toArray();
    QStringList sections;
    bool following = false;
    for (const QJsonValue& field : fields) {
        const QString key = field.toString();
        QStringList lines;
        for (const QJsonValue& one : holdings) {
            const QJsonObject holding = one.toObject();
            const QString value = holding.value(key).toString();
            if (value.isEmpty()) {
                continue;
            }
            const QString platform = holding.value(QStringLiteral("platform")).toString();
            const QString dot = platform == QLatin1String("tandra")
                                    ? QString()
                                    : QStringLiteral("<span style='color:%1'>●</span> ")
                                          .arg(platformColor(platform).name());
            lines.append(QStringLiteral("%1%2: %3")
                             .arg(dot, holderName(platform).toHtmlEscaped(), value.toHtmlEscaped()));
        }
        sections.append(QStringLiteral("<b>%1</b>: %2")
                            .arg(key == QLatin1String("title") ? tr("Title") : tr("Category"),
                                 lines.join(QStringLiteral(" · "))));
    }
    for (const QJsonValue& one : holdings) {
        following = following ||
                    (!follow.isEmpty() && one.toObject().value(QStringLiteral("platform")).toString() == follow);
    }
    if (following) {
        conflictText_->setText(tr("Following %1: its title and category are used here and sent to your "
                                  "other platforms.")
                                   .arg(nameOf(follow).toHtmlEscaped()) +
                               QStringLiteral("<br>") + sections.join(QStringLiteral("<br>")));
        conflict_->show();
        return;
    }
    conflictText_->setText(tr("Your platforms don't agree. Pick which to use; nothing is sent until you do.") +
                           QStringLiteral("<br>") + sections.join(QStringLiteral("<br>")));
    for (const QJsonValue& field : fields) {
        disagreeing_.insert(field.toString());
    }
    // One button per distinct title and category, naming every platform that holds it.
    QStringList keys;
    QHash<QString, QList<QJsonObject>> options;
    for (const QJsonValue& one : holdings) {
        const QJsonObject holding = one.toObject();
        const QString key = holding.value(QStringLiteral("title")).toString().trimmed() + QLatin1Char('\n') +
                            holding.value(QStringLiteral("category")).toString().trimmed().toLower();
        if (!options.contains(key)) {
            keys.append(key);
        }
        options[key].append(holding);
    }
    for (const QString& key : keys) {
        const QList<QJsonObject>& held = options[key];
        QString text;
        if (held.size() == 1) {
            const QString platform = held.first().value(QStringLiteral("platform")).toString();
            text = platform == QLatin1String("tandra") ? tr("Keep Tandra's") : tr("Use %1's").arg(nameOf(platform));
        } else {
            QStringList names;
            for (const QJsonObject& holding : held) {
                names.append(holderName(holding.value(QStringLiteral("platform")).toString()));
            }
            const QString last = names.takeLast();
            text = tr("Use %1's").arg(tr("%1 and %2").arg(names.join(QStringLiteral(", ")), last));
        }
        auto* button = new QPushButton(text);
        button->setAutoDefault(false);
        const QJsonObject choice = held.first();
        connect(button, &QPushButton::clicked, this, [this, choice] { chooseDisagreement(choice); });
        conflictButtons_->addWidget(button);
    }
    conflictButtons_->addStretch(1);
    conflict_->show();
}

void StreamInfoEditor::chooseDisagreement(const QJsonObject& choice) {
    filling_ = true;
    const QString platform = choice.value(QStringLiteral("platform")).toString();
    const QString title = choice.value(QStringLiteral("title")).toString();
    if (!title.isEmpty()) {
        title_->setText(title);
    }
    if (platform == QLatin1String("tandra")) {
        picker_->setCategoryRecord(baseRecord_.value(QStringLiteral("category")).toObject());
    } else if (const QString category = choice.value(QStringLiteral("category")).toString(); !category.isEmpty()) {
        QJsonObject record{{"name", category}};
        const QString id = choice.value(QStringLiteral("category_id")).toString();
        if (platform == QLatin1String("orbisk")) {
            record.insert(QStringLiteral("slug"), id);
        } else if (!id.isEmpty() && (platform == QLatin1String("twitch") || platform == QLatin1String("kick"))) {
            record.insert(QStringLiteral("id"), id);
            record.insert(QStringLiteral("source"), platform);
        }
        picker_->setCategoryRecord(record);
    }
    filling_ = false;
    dirty_ = true;
    qInfo().noquote() << "stream info: the platforms disagreed; the person chose" << platform;
    disagreeing_.clear();
    conflict_->hide();
    updateCounters();
    emit edited();
}

void StreamInfoEditor::resolveDisagreement(const QString& field) {
    if (disagreeing_.remove(field) && disagreeing_.isEmpty()) {
        conflict_->hide();
        emit edited();
    }
}

}  // namespace tandra
