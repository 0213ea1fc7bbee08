#include "chat/picker/emote_picker.h"

#include <QHBoxLayout>

#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "chat/chat_platforms.h"
#include "chat/picker/artwork_cache.h"
#include "chat/picker/emote_grid.h"
#include "chat/picker/picker_footer.h"
#include "chat/picker/platform_tabs_bar.h"
#include "chat/picker/section_rail.h"
#include "core/core_jobs.h"
#include "theme/theme_manager.h"

namespace tandra::chat {

EmotePicker::EmotePicker(const ChatCoreEntries& core, const Options& options, QWidget* parent)
    : QWidget(parent, Qt::Popup), core_(core), options_(options) {
    setObjectName(QStringLiteral("EmotePicker"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A popup: a click outside or Escape on an empty search closes (and so deletes) it.
    resize(420, options_.platforms.isEmpty() ? 330 : 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(6);
    search_ = new QLineEdit(this);
    search_->setClearButtonEnabled(true);
    search_->addAction(ThemeManager::instance().icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    searchRow->addWidget(search_, 1);
    allPlatforms_ = new QToolButton(this);
    allPlatforms_->setCheckable(true);
    allPlatforms_->setText(tr("All platforms"));
    allPlatforms_->setIcon(ThemeManager::instance().icon(QStringLiteral("globe")));
    allPlatforms_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    allPlatforms_->setToolTip(tr("Search every connected platform's emotes"));
    allPlatforms_->setVisible(options_.platforms.size() > 1);
    searchRow->addWidget(allPlatforms_);
    layout->addLayout(searchRow);

    tabBar_ = new PlatformTabsBar(options_.platforms, this);
    layout->addWidget(tabBar_);
    // A line in the shown platform's accent under the tabs.
    accentLine_ = new QWidget(this);
    accentLine_->setObjectName(QStringLiteral("PickerAccentLine"));
    accentLine_->setFixedHeight(2);
    accentLine_->setAutoFillBackground(true);
    layout->addWidget(accentLine_);

    signInBar_ = new QWidget(this);
    auto* signInLayout = new QHBoxLayout(signInBar_);
    signInLayout->setContentsMargins(0, 0, 0, 0);
    auto* signInText = new QLabel(tr("Sign in to Twitch again to see all your Twitch emotes."), signInBar_);
    signInText->setObjectName(QStringLiteral("Muted"));
    signInText->setWordWrap(true);
    auto* signIn = new QPushButton(ThemeManager::instance().icon(QStringLiteral("external-link")),
                                   tr("Sign in again…"), signInBar_);
    signInLayout->addWidget(signInText, 1);
    signInLayout->addWidget(signIn);
    signInBar_->hide();
    layout->addWidget(signInBar_);

    topRail_ = new SectionRail(false, this);
    topRail_->setCore(core_);
    topRail_->hide();
    layout->addWidget(topRail_);

    pages_ = new QStackedWidget(this);
    auto* gridPage = new QWidget(pages_);
    auto* gridRow = new QHBoxLayout(gridPage);
    gridRow->setContentsMargins(0, 0, 0, 0);
    gridRow->setSpacing(0);
    leftRail_ = new SectionRail(true, gridPage);
    leftRail_->setCore(core_);
    leftRail_->hide();
    grid_ = new EmoteGrid(core_, gridPage);
    gridRow->addWidget(leftRail_);
    gridRow->addWidget(grid_, 1);
    auto* none = new QWidget(pages_);
    auto* noneLayout = new QVBoxLayout(none);
    noneLayout->setContentsMargins(36, 36, 36, 36);
    noneLayout->setSpacing(10);
    auto* noneText = new QLabel(tr("No platforms connected"), none);
    noneText->setAlignment(Qt::AlignCenter);
    QFont titleFont = noneText->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::Bold);
    noneText->setFont(titleFont);
    auto* noneWhy = new QLabel(tr("Emotes come from the platforms you're connected to. Connect Orbisk, Twitch, "
                                  "YouTube, Kick or Owncast and their emotes show up here, each in its own tab."),
                               none);
    noneWhy->setObjectName(QStringLiteral("Muted"));
    noneWhy->setWordWrap(true);
    noneWhy->setAlignment(Qt::AlignCenter);
    auto* connectButton = new QPushButton(tr("Open Connections"), none);
    connectButton->setDefault(true);
    connectButton->setProperty("accent", true);
    connectButton->setCursor(Qt::PointingHandCursor);
    noneLayout->addStretch();
    noneLayout->addWidget(noneText);
    noneLayout->addWidget(noneWhy);
    noneLayout->addSpacing(6);
    noneLayout->addWidget(connectButton, 0, Qt::AlignCenter);
    noneLayout->addStretch();
    pages_->addWidget(gridPage);
    pages_->addWidget(none);
    for (SectionRail* rail : {leftRail_, topRail_}) {
        rail->onEntryClicked = [this](const QString& key) { selectSection(key); };
    }
    grid_->onSectionChanged = [this](const QString& key) { followGridSection(key); };
    layout->addWidget(pages_, 1);

    footer_ = new PickerFooter(core_, this);
    footer_->setAnimate(emoteMotionEnabled());
    layout->addWidget(footer_);

    // Colours taken from the theme are drawn again; pictures that arrived show on the rails.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] {
        artworkCache().clear();
        grid_->viewport()->update();
        leftRail_->update();
        topRail_->update();
    });
    auto* revisionTimer = new QTimer(this);
    revisionTimer->setInterval(200);
    connect(revisionTimer, &QTimer::timeout, this, [this] {
        const quint64 revision = core_.emoteRevision != nullptr ? core_.emoteRevision() : 0;
        if (revision != railRevision_) {
            railRevision_ = revision;
            leftRail_->update();
            topRail_->update();
            footer_->update();
        }
    });
    revisionTimer->start();
    grid_->onActivated = [this](const PickerEmote* emote) { choose(emote); };
    grid_->onHoverChanged = [this](const PickerEmote* emote) { showEmoteInfo(emote); };
    grid_->onExitTop = [this] { search_->setFocus(Qt::OtherFocusReason); };
    grid_->onTextTyped = [this](const QString& text) {
        search_->setFocus(Qt::OtherFocusReason);
        search_->insert(text);
    };
    grid_->onToggleFavourite = [this](const PickerEmote* emote) { toggleFavourite(emote); };
    grid_->onContextMenu = [this](const PickerEmote* emote, QPoint at) { showEmoteMenu(emote, at); };
    search_->installEventFilter(this);
    // The star stands for the emote under the pointer, else the keyboard's.
    footer_->onStarClicked = [this] { toggleFavourite(hovered_ != nullptr ? hovered_ : grid_->currentEmote()); };
    connect(signIn, &QPushButton::clicked, this, [this] {
        const auto signInAgain = onSignInAgain;
        close();
        if (signInAgain) {
            signInAgain();
        }
    });
    connect(connectButton, &QPushButton::clicked, this, [this] {
        const auto connectPlatforms = onConnectPlatforms;
        close();
        if (connectPlatforms) {
            connectPlatforms();
        }
    });
    tabBar_->onTabClicked = [this](const QString& platform) { showPlatform(platform); };
    searchTimer_.setSingleShot(true);
    searchTimer_.setInterval(70);
    connect(search_, &QLineEdit::textChanged, this, [this] { searchTimer_.start(); });
    connect(&searchTimer_, &QTimer::timeout, this, [this] { runSearch(); });
    connect(allPlatforms_, &QToolButton::toggled, this, [this](bool all) {
        if (all) {
            for (const QString& platform : options_.platforms) {
                load(platform);
            }
        }
        search_->setPlaceholderText(searchPlaceholder());
        runSearch();
        search_->setFocus(Qt::OtherFocusReason);
    });

    if (options_.platforms.isEmpty()) {
        pages_->setCurrentIndex(1);
        tabBar_->hide();
        accentLine_->hide();
        search_->setEnabled(false);
        return;
    }
    const int first = std::max(0, int(options_.platforms.indexOf(options_.platform)));
    showPlatform(options_.platforms.at(first));
}

bool EmotePicker::isSettled() const {
    if (options_.platforms.isEmpty()) {
        return true;
    }
    return loading_.isEmpty() && tabs_.contains(current_) && grid_->picturesReady() && leftRail_->iconsReady() &&
           topRail_->iconsReady();
}

void EmotePicker::load(const QString& platform) {
    if (loading_.contains(platform) || tabs_.contains(platform)) {
        return;
    }
    loading_.insert(platform);
    const ChatCoreEntries core = core_;
    offThread(this, nullptr,
              [core, platform] {
                  return pickerRequest(core, {{"op", "load"}, {"platform", platform}, {"prefs", loadEmotePrefs()}});
              },
              [this, platform](const QJsonObject& answer) {
                  loading_.remove(platform);
                  const std::shared_ptr<PickerTab> tab = parsePickerTab(answer);
                  tabs_.insert(platform, tab);
                  tabBar_->setAccent(platform, tab->style.accent);
                  tabBar_->setCount(platform, tab->count);
                  // The view never keeps pointers into the tab this replaced.
                  if (platform == current_) {
                      showPlatform(platform);
                  } else if (allPlatforms_->isChecked() && !search_->text().trimmed().isEmpty()) {
                      runSearch();
                  }
              });
}

void EmotePicker::showPlatform(const QString& platform) {
    if (!options_.platforms.contains(platform)) {
        return;
    }
    current_ = platform;
    tabBar_->setCurrent(platform);
    search_->setPlaceholderText(searchPlaceholder());
    QPalette line = accentLine_->palette();
    line.setColor(QPalette::Window, tabBar_->accentFor(platform));
    accentLine_->setPalette(line);
    if (!tabs_.contains(platform)) {
        load(platform);
    }
    if (search_->text().trimmed().isEmpty()) {
        rebuildView(false);
    } else {
        runSearch();
    }
}

QString EmotePicker::searchPlaceholder() const {
    return allPlatforms_->isChecked() ? tr("Search every platform's emotes")
                                      : tr("Search %1 emotes").arg(platformName(current_));
}

void EmotePicker::rebuildView(bool keepPlace) {
    hovered_ = nullptr;
    footer_->showEmote(nullptr, false, {});
    const auto found = tabs_.constFind(current_);
    signInBar_->setVisible(found != tabs_.constEnd() && (*found)->needsSignIn);
    if (found == tabs_.constEnd()) {
        grid_->emptyText = tr("Reading your %1 emotes…").arg(platformName(current_));
        grid_->emptyIcon = {{"t", "mark"}, {"platform", current_}};
        grid_->setSections({}, false);
        leftRail_->hide();
        topRail_->hide();
        footer_->setHint({});
        return;
    }
    const PickerTab& tab = **found;
    const auto sectionOf = [&tab](const PickerSection& s) {
        GridSection section;
        section.key = s.key;
        section.title = s.title;
        section.kind = s.kind;
        section.note = s.note;
        section.platform = tab.platform;
        section.icon = s.icon;
        section.locked = s.locked;
        section.style = &tab.style;
        for (int index : s.emoteIndexes) {
            section.emotes.append(&tab.emotes.at(index));
        }
        return section;
    };
    // A remembered disc whose sections lost their emotes gives way to the ALL view.
    QString disc;
    if (tab.hasAll) {
        disc = chosenDiscs_.value(current_, QStringLiteral("all"));
        const bool filled = std::ranges::any_of(tab.sections, [&](const PickerSection& s) {
            return s.key == disc && !s.emoteIndexes.isEmpty();
        });
        if (disc != QLatin1String("all") && !filled) {
            disc = QStringLiteral("all");
        }
    }
    QList<RailEntry> entries;
    if (tab.hasAll) {
        entries.append({QStringLiteral("all"), tr("All Emotes"), QStringLiteral("all"), {}, tab.allAccent, false});
    }
    QList<GridSection> sections;
    for (const PickerSection& s : tab.sections) {
        if (s.emoteIndexes.isEmpty()) {
            continue;
        }
        entries.append({s.key, s.title, s.kind, s.icon, s.accent, s.locked});
        if (!tab.hasAll) {
            sections.append(sectionOf(s));
        } else if (s.key == disc) {
            GridSection only = sectionOf(s);
            only.headerless = true;
            sections.append(only);
        }
    }
    if (tab.hasAll && disc == QLatin1String("all")) {
        for (const QString& key : tab.allSections) {
            for (const PickerSection& s : tab.sections) {
                if (s.key == key && !s.emoteIndexes.isEmpty()) {
                    sections.append(sectionOf(s));
                }
            }
        }
    }
    grid_->emptyText = tab.notes.isEmpty() ? tr("No %1 emotes yet").arg(platformName(current_))
                                           : tab.notes.join(QLatin1Char('\n'));
    grid_->emptyIcon = {{"t", "mark"}, {"platform", current_}};
    const bool rails = entries.size() >= 2;
    leftRail_->setVisible(rails && tab.style.rail == QLatin1String("left"));
    topRail_->setVisible(rails && (tab.style.rail == QLatin1String("top") ||
                                   tab.style.rail == QLatin1String("discs")));
    leftRail_->setEntries(entries, tab.style);
    topRail_->setEntries(entries, tab.style);
    grid_->setSections(sections, keepPlace);
    if (tab.hasAll) {
        leftRail_->setCurrent(disc);
        topRail_->setCurrent(disc);
    }
    footer_->setHint(tabHint(tab));
}

void EmotePicker::selectSection(const QString& key) {
    const auto tab = tabs_.value(current_);
    if (tab != nullptr && tab->hasAll) {
        chosenDiscs_.insert(current_, key);
        if (search_->text().trimmed().isEmpty()) {
            rebuildView(false);
        }
        return;
    }
    grid_->scrollToSection(key);
}

void EmotePicker::followGridSection(const QString& key) {
    const auto tab = tabs_.value(current_);
    if (tab != nullptr && tab->hasAll) {
        return;  // the rails show the chosen disc
    }
    leftRail_->setCurrent(key);
    topRail_->setCurrent(key);
}

void EmotePicker::setSearch(const QString& text, bool allPlatforms) {
    if (grid_ == nullptr) {
        return;
    }
    {
        // The toggle's own search would run before the text is in.
        const QSignalBlocker quiet(allPlatforms_);
        allPlatforms_->setChecked(allPlatforms && !allPlatforms_->isHidden());
    }
    if (allPlatforms_->isChecked()) {
        for (const QString& platform : options_.platforms) {
            load(platform);
        }
    }
    search_->setPlaceholderText(searchPlaceholder());
    search_->setText(text);
    searchTimer_.stop();
    runSearch();
}

void EmotePicker::focusGrid() {
    grid_->takeFocus();
}

void EmotePicker::hoverVisibleCell(int n) {
    const QList<int> visible = grid_->visibleCells();
    if (n < 0 || n >= visible.size()) {
        return;
    }
    grid_->hoverCell(visible.at(n));
    showEmoteInfo(grid_->currentEmote());
}

QString EmotePicker::tabHint(const PickerTab& tab) const {
    QStringList parts;
    const QLocale locale;
    if (tab.count == 1) {
        parts.append(tr("1 emote"));
    } else if (tab.count > 1) {
        parts.append(tr("%1 emotes").arg(locale.toString(tab.count)));
    }
    QSet<QString> glyphs;
    bool locked = false;
    for (const PickerEmote& emote : tab.emotes) {
        if (!emote.glyph.isEmpty()) {
            glyphs.insert(emote.glyph);
        }
        locked = locked || !emote.locked.isEmpty();
    }
    if (!glyphs.isEmpty()) {
        parts.append(tr("%1 emoji").arg(locale.toString(qsizetype(glyphs.size()))));
    }
    if (locked) {
        parts.append(tr("some locked"));
    }
    parts += tab.notes;
    return parts.join(QStringLiteral("  ·  ")) + QLatin1Char('\n') +
           tr("Arrows to move · Enter to insert · Ctrl+D to favorite");
}

void EmotePicker::runSearch() {
    searchTimer_.stop();
    hovered_ = nullptr;
    footer_->showEmote(nullptr, false, {});
    const QString query = search_->text().trimmed();
    if (query.isEmpty()) {
        rebuildView(false);
        return;
    }
    const bool all = allPlatforms_->isChecked();
    QStringList order{current_};
    if (all) {
        for (const QString& platform : options_.platforms) {
            if (platform != current_) {
                order.append(platform);
            }
        }
    }
    QStringList searched;
    QStringList reading;
    QHash<QString, GridSection> blocks;
    for (const QString& platform : order) {
        const auto tab = tabs_.value(platform);
        if (tab == nullptr) {
            reading.append(platformName(platform));
            continue;
        }
        searched.append(platform);
        GridSection block;
        block.key = QStringLiteral("search-") + platform;
        block.title = all ? platformName(platform) : tr("Results");
        block.platform = platform;
        block.icon = all ? QJsonObject{{"t", "mark"}, {"platform", platform}}
                         : QJsonObject{{"t", "symbol"}, {"name", "search"}};
        block.style = &tab->style;
        block.crossPlatform = all;
        blocks.insert(platform, block);
    }
    const QJsonObject answer = pickerRequest(
        core_, {{"op", "search"}, {"query", query}, {"platforms", QJsonArray::fromStringList(searched)}});
    for (const QJsonValue& value : answer.value(QStringLiteral("hits")).toArray()) {
        const QJsonObject hit = value.toObject();
        const QString platform = hit.value(QStringLiteral("platform")).toString();
        const auto tab = tabs_.value(platform);
        const int s = hit.value(QStringLiteral("section")).toInt(0);
        const int e = hit.value(QStringLiteral("emote")).toInt(0);
        if (tab == nullptr || !blocks.contains(platform) || s < 0 || s >= tab->sections.size() || e < 0 ||
            e >= tab->sections.at(s).emoteIndexes.size()) {
            continue;
        }
        blocks[platform].emotes.append(&tab->emotes.at(tab->sections.at(s).emoteIndexes.at(e)));
    }
    QList<GridSection> sections;
    for (const QString& platform : searched) {
        GridSection block = blocks.value(platform);
        if (block.emotes.isEmpty()) {
            continue;
        }
        // Plain digits: the count sits beside the platform's name.
        const QString matches = block.emotes.size() == 1
                                    ? tr("1 match")
                                    : tr("%1 matches").arg(QString::number(block.emotes.size()));
        (all ? block.note : block.title) = matches;
        sections.append(block);
    }
    if (sections.isEmpty() && !reading.isEmpty()) {
        grid_->emptyText = tr("Reading %1 emotes…").arg(reading.join(QStringLiteral(", ")));
    } else if (all) {
        grid_->emptyText = tr("No emotes match “%1” on any platform").arg(query);
    } else {
        grid_->emptyText = tr("No %1 emotes match “%2”. Try All platforms.").arg(platformName(current_), query);
    }
    grid_->emptyIcon = {{"t", "symbol"}, {"name", "search"}};
    leftRail_->hide();
    topRail_->hide();
    grid_->setSections(sections, false);
    footer_->setHint(sections.isEmpty() ? QString() : tr("Enter inserts the first one · Arrows to move"));
}

void EmotePicker::choose(const PickerEmote* emote) {
    if (emote == nullptr || !emote->locked.isEmpty()) {
        return;
    }
    const QJsonObject json = emote->json;
    if (onEmoteChosen) {
        onEmoteChosen(json);
    }
}

void EmotePicker::noteUsed(const QJsonObject& emote) {
    noteEmoteUse(core_, emote);
}

void EmotePicker::toggleFavourite(const PickerEmote* emote) {
    if (emote == nullptr || !emote->locked.isEmpty()) {
        return;
    }
    const QJsonObject answer =
        pickerRequest(core_, {{"op", "favourite"}, {"prefs", loadEmotePrefs()}, {"emote", emote->json}});
    if (!answer.value(QStringLiteral("prefs")).isObject()) {
        return;
    }
    saveEmotePrefs(answer.value(QStringLiteral("prefs")).toObject());
    // The refresh releases the catalogue the emote lives in: it is not read after this.
    const QString platform = emote->platform.isEmpty() ? current_ : emote->platform;
    refreshTab(platform);
    if (platform == current_ && search_->text().trimmed().isEmpty()) {
        rebuildView(true);
    } else {
        runSearch();
    }
}

void EmotePicker::refreshTab(const QString& platform) {
    if (!tabs_.contains(platform)) {
        return;
    }
    const QJsonObject refreshed =
        pickerRequest(core_, {{"op", "tab"}, {"platform", platform}, {"prefs", loadEmotePrefs()}});
    if (!refreshed.isEmpty() && !refreshed.contains(QStringLiteral("error"))) {
        tabs_.insert(platform, parsePickerTab(refreshed));
    }
}

void EmotePicker::showEmoteInfo(const PickerEmote* emote) {
    hovered_ = emote;
    if (emote == nullptr) {
        footer_->showEmote(nullptr, false, {});
        return;
    }
    footer_->showEmote(emote, isFavourite(loadEmotePrefs(), *emote), reachNote(*emote));
}

QString EmotePicker::reachNote(const PickerEmote& emote) const {
    if (!emote.span || options_.targets.isEmpty() || options_.targets == QStringList{emote.platform} ||
        core_.chatTextRequest == nullptr) {
        return {};
    }
    const QJsonObject one{{"start", 0},          {"end", 0},           {"code", emote.code},
                          {"source", emote.source}, {"id", emote.id}, {"platform", emote.platform}};
    const QJsonObject request{
        {"op", "reach"}, {"emotes", QJsonArray{one}}, {"targets", QJsonArray::fromStringList(options_.targets)}};
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    const QJsonObject answer = core_.readJson(core_.chatTextRequest(text.constData()));
    return answer.value(QStringLiteral("reach")).toArray().at(0).toObject().value(QStringLiteral("note")).toString();
}

void EmotePicker::showPlatformAt(int index) {
    if (index < 0 || index >= options_.platforms.size()) {
        return;
    }
    showPlatform(options_.platforms.at(index));
}

void EmotePicker::keyPressEvent(QKeyEvent* event) {
    const int count = int(options_.platforms.size());
    if (count > 0) {
        const int at = int(options_.platforms.indexOf(current_));
        const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
        if (ctrl && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_PageDown)) {
            showPlatformAt((at + 1) % count);
            return;
        }
        if (ctrl && (event->key() == Qt::Key_Backtab || event->key() == Qt::Key_PageUp)) {
            showPlatformAt((at - 1 + count) % count);
            return;
        }
        if (event->modifiers().testFlag(Qt::AltModifier) && event->key() >= Qt::Key_1 && event->key() <= Qt::Key_9) {
            showPlatformAt(event->key() - Qt::Key_1);
            return;
        }
    }
    if (event->key() == Qt::Key_Escape) {
        if (!search_->text().isEmpty()) {
            search_->clear();
            search_->setFocus(Qt::OtherFocusReason);
            return;
        }
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool EmotePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched != search_ || event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Down) {
        grid_->takeFocus();
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter inserts the first one, of what was typed even before the search ran.
        if (searchTimer_.isActive()) {
            runSearch();
        }
        grid_->takeFocus();
        choose(grid_->currentEmote());
        search_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (key->modifiers().testFlag(Qt::ControlModifier) &&
        (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_PageUp ||
         key->key() == Qt::Key_PageDown)) {
        keyPressEvent(key);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void EmotePicker::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    search_->setFocus(Qt::OtherFocusReason);
}

void EmotePicker::showEmoteMenu(const PickerEmote* emote, const QPoint& at) {
    if (emote == nullptr || !emote->locked.isEmpty()) {
        return;
    }
    const bool favourite = isFavourite(loadEmotePrefs(), *emote);
    QMenu menu(this);
    QAction* star = menu.addAction(ThemeManager::instance().icon(QStringLiteral("star"), favourite),
                                   favourite ? tr("Remove from favorites") : tr("Add to favorites"));
    QAction* insert = menu.addAction(tr("Insert"));
    // What arrives while the menu is open may rebuild the tab the emote lives in: act on a copy.
    const PickerEmote chosen = *emote;
    bool starred = false;
    bool inserted = false;
    connect(star, &QAction::triggered, &menu, [&starred] { starred = true; });
    connect(insert, &QAction::triggered, &menu, [&inserted] { inserted = true; });
    menu.exec(at);
    if (starred) {
        toggleFavourite(&chosen);
    } else if (inserted) {
        choose(&chosen);
    }
}

}  // namespace tandra::chat
