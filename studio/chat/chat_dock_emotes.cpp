// The emotes a message can carry: each target platform's usable emotes loaded off the GUI thread
// on first use, the ":" popup and Tab completion of the input, and the spans of inserted emotes.

#include <QApplication>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>

#include <algorithm>

#include "chat/chat_dock.h"
#include "chat/chat_events.h"
#include "chat/chat_platforms.h"
#include "chat/message_html.h"
#include "chat/picker/emote_picker.h"
#include "chat/picker/picker_catalogue.h"
#include "core/core_jobs.h"

namespace tandra::chat {

namespace {

QString sourceName(const QJsonObject& emote) {
    const QString source = jsonText(emote, QStringLiteral("source"));
    if (source == QLatin1String("7tv")) {
        return QStringLiteral("7TV");
    }
    if (source == QLatin1String("bttv")) {
        return QStringLiteral("BTTV");
    }
    if (source == QLatin1String("ffz")) {
        return QStringLiteral("FFZ");
    }
    return platformName(jsonText(emote, QStringLiteral("platform")));
}

// The collections of one answer as sections; the service's own emotes get their platform,
// insert text and picture filled in.
void addSections(QJsonArray& sections, const QJsonObject& answer, const QString& platform,
                 bool service) {
    for (const QJsonValue& value : answer.value(QStringLiteral("collections")).toArray()) {
        const QJsonObject collection = value.toObject();
        QJsonArray emotes;
        for (const QJsonValue& e : collection.value(QStringLiteral("emotes")).toArray()) {
            QJsonObject emote = e.toObject();
            if (service && !emote.contains(QStringLiteral("source"))) {
                emote.insert(QStringLiteral("source"), QStringLiteral("orbisk"));
                emote.insert(QStringLiteral("platform"), QStringLiteral("orbisk"));
                emote.insert(QStringLiteral("insert"), emote.value(QStringLiteral("code")));
                const QJsonObject variants = emote.value(QStringLiteral("assetVariants")).toObject();
                if (!variants.value(QStringLiteral("static2x")).isString()) {
                    emote.insert(QStringLiteral("assetVariants"),
                                 QJsonObject{{"static2x", variants.value(QStringLiteral("static1x"))}});
                }
            }
            emotes.append(emote);
        }
        QString source = jsonText(collection, QStringLiteral("source"));
        if (source.isEmpty()) {
            source = service ? QStringLiteral("orbisk") : platform;
        }
        sections.append(QJsonObject{
            {"title", collection.value(QStringLiteral("displayName"))},
            {"platform", platform},
            {"source", source},
            {"usable", collection.value(QStringLiteral("accessible")).toBool(true) &&
                           !collection.value(QStringLiteral("isLocked")).toBool(false)},
            {"emotes", emotes}});
    }
}

QJsonObject loadCollections(const ChatCoreEntries& core, const QStringList& keys) {
    QJsonArray sections;
    QJsonArray errors;
    bool needsSignIn = false;
    const auto collections = [&core](const QString& key) {
        return core.emoteCollections != nullptr
                   ? core.readJson(core.emoteCollections(key.toUtf8().constData()))
                   : QJsonObject();
    };
    for (const QString& key : keys) {
        if (key == QLatin1String("orbisk")) {
            const QJsonObject own = serviceRequest(core, QStringLiteral("emote_collections"), {});
            if (own.contains(QStringLiteral("error"))) {
                errors.append(QObject::tr("Orbisk: %1").arg(jsonText(own, QStringLiteral("error"))));
            }
            addSections(sections, own, key, true);
            const QJsonObject seventv = collections(QStringLiteral("orbisk-7tv"));
            if (seventv.contains(QStringLiteral("error"))) {
                errors.append(
                    QObject::tr("Orbisk: %1").arg(jsonText(seventv, QStringLiteral("error"))));
            }
            addSections(sections, seventv, key, false);
            continue;
        }
        const QJsonObject answer = collections(key);
        if (answer.contains(QStringLiteral("error"))) {
            errors.append(QObject::tr("%1: %2").arg(platformName(key),
                                                    jsonText(answer, QStringLiteral("error"))));
        }
        needsSignIn = needsSignIn || answer.value(QStringLiteral("needs_sign_in")).toBool();
        addSections(sections, answer, key, false);
    }
    return {{"sections", sections}, {"errors", errors}, {"needs_sign_in", needsSignIn}};
}

}  // namespace

void ChatDock::loadEmotes(const QStringList& keys, std::function<void(const QJsonObject&)> done) {
    const ChatCoreEntries core = entries_;
    offThread(this, nullptr, [core, keys] { return loadCollections(core, keys); },
              [this, keys, done](const QJsonObject& result) {
                  const QJsonArray sections = result.value(QStringLiteral("sections")).toArray();
                  for (const QString& key : keys) {
                      QJsonArray emotes;
                      for (const QJsonValue& value : sections) {
                          const QJsonObject section = value.toObject();
                          if (jsonText(section, QStringLiteral("platform")) != key ||
                              !section.value(QStringLiteral("usable")).toBool()) {
                              continue;
                          }
                          for (const QJsonValue& e : section.value(QStringLiteral("emotes")).toArray()) {
                              emotes.append(e);
                          }
                      }
                      usable_.insert(key, emotes);
                      loading_.remove(key);
                  }
                  if (done) {
                      done(result);
                  }
              });
}

QJsonArray ChatDock::usableEmotes() {
    QJsonArray result;
    QSet<QString> seen;
    for (const QString& key : sendTargets()) {
        if (!usable_.contains(key) && !loading_.contains(key)) {
            loading_.insert(key);
            loadEmotes({key});
        }
        for (const QJsonValue& value : usable_.value(key)) {
            const QJsonObject emote = value.toObject();
            const QString identity = jsonText(emote, QStringLiteral("source")) + QLatin1Char('|') +
                                     jsonText(emote, QStringLiteral("code"));
            if (!seen.contains(identity)) {
                seen.insert(identity);
                result.append(emote);
            }
        }
    }
    return result;
}

void ChatDock::trackSpans(const QString& text) {
    const QString& old = inputText_;
    qsizetype p = 0;
    while (p < old.size() && p < text.size() && old.at(p) == text.at(p)) {
        ++p;
    }
    qsizetype q = 0;
    while (q < old.size() - p && q < text.size() - p &&
           old.at(old.size() - 1 - q) == text.at(text.size() - 1 - q)) {
        ++q;
    }
    const qsizetype shift = text.size() - old.size();
    QJsonArray kept;
    for (const QJsonValue& value : spans_) {
        QJsonObject span = value.toObject();
        const int start = span.value(QStringLiteral("start")).toInt();
        const int end = span.value(QStringLiteral("end")).toInt();
        if (end <= p) {
            kept.append(span);
        } else if (old != text && start >= old.size() - q) {
            span.insert(QStringLiteral("start"), int(start + shift));
            span.insert(QStringLiteral("end"), int(end + shift));
            kept.append(span);
        }
    }
    spans_ = kept;
    inputText_ = text;
}

void ChatDock::insertEmote(const QJsonObject& emote, int start, int end) {
    QString text = jsonText(emote, QStringLiteral("insert"));
    if (text.isEmpty()) {
        text = jsonText(emote, QStringLiteral("code"));
    }
    if (text.isEmpty()) {
        return;
    }
    const QString current = input_->text();
    int from = start;
    int to = end;
    if (start < 0) {
        from = input_->hasSelectedText() ? input_->selectionStart() : input_->cursorPosition();
        to = from + (input_->hasSelectedText() ? int(input_->selectedText().size()) : 0);
    } else {
        to = std::max(start, end);
    }
    from = std::clamp(from, 0, int(current.size()));
    to = std::clamp(to, from, int(current.size()));
    const QString before = from == 0 || current.at(from - 1) == QLatin1Char(' ') ? QString()
                                                                                  : QStringLiteral(" ");
    const bool spaceFollows = to < current.size() && current.at(to) == QLatin1Char(' ');
    const QString after = spaceFollows ? QString() : QStringLiteral(" ");
    input_->setText(current.left(from) + before + text + after + current.mid(to));
    input_->setCursorPosition(int(from + before.size() + text.size() + 1));
    if (emote.value(QStringLiteral("span")).toBool(true)) {
        const int spanStart = int(from + before.size());
        spans_.append(QJsonObject{{"start", spanStart},
                                  {"end", int(spanStart + text.size())},
                                  {"code", emote.value(QStringLiteral("code"))},
                                  {"source", emote.value(QStringLiteral("source"))},
                                  {"id", emote.value(QStringLiteral("id"))},
                                  {"platform", emote.value(QStringLiteral("platform"))}});
    }
    noteEmoteUse(entries_, emote);
    if (jsonText(emote, QStringLiteral("source")) == QLatin1String("orbisk")) {
        const ChatCoreEntries core = entries_;
        const QString code = jsonText(emote, QStringLiteral("code"));
        offThread(this, nullptr,
                  [core, code] { return serviceRequest(core, QStringLiteral("emote_used"), code); },
                  [](const QJsonObject&) {});
    }
}

EmotePicker* ChatDock::showEmotes(QWidget* anchor) {
    QJsonArray connections;
    for (auto c = connections_.constBegin(); c != connections_.constEnd(); ++c) {
        connections.append(QJsonObject{{"platform", c.key()}, {"state", c.value()}});
    }
    EmotePicker::Options options;
    for (const QJsonValue& key :
         pickerRequest(entries_, {{"op", "platforms"}, {"connections", connections}})
             .value(QStringLiteral("platforms"))
             .toArray()) {
        options.platforms.append(key.toString());
    }
    options.targets = sendTargets();
    options.platform = !replyTo_.isEmpty() ? jsonText(replyTo_, QStringLiteral("platform"))
                       : !target_.isEmpty() ? target_
                                            : options.targets.value(0);
    auto* picker = new EmotePicker(entries_, options, this);
    picker->onEmoteChosen = [this](const QJsonObject& emote) { insertEmote(emote, -1, -1); };
    picker->onConnectPlatforms = [this] { emit connectionsRequested(); };
    picker->onSignInAgain = [this] { signInTwitchAgain(); };
    if (anchor == nullptr) {
        anchor = this;
    }
    QPoint at = anchor->mapToGlobal(QPoint(anchor->width() - picker->width(), -picker->height() - 6));
    if (const QScreen* screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        at.setX(std::clamp(at.x(), room.left() + 4, std::max(room.left() + 4, room.right() - picker->width() - 4)));
        if (at.y() < room.top() + 4) {
            at.setY(anchor->mapToGlobal(QPoint(0, anchor->height() + 6)).y());
        }
    }
    picker->move(at);
    picker->show();
    return picker;
}

namespace {

// Where the word before the cursor starts.
int wordStart(const QString& text, int cursor) {
    int start = cursor;
    while (start > 0 && !text.at(start - 1).isSpace()) {
        --start;
    }
    return start;
}

}  // namespace

bool ChatDock::tabComplete() {
    if (tabStart_ < 0) {
        const QString text = input_->text();
        const int cursor = input_->cursorPosition();
        const int start = wordStart(text, cursor);
        const QString word = text.mid(start, cursor - start);
        if (word.isEmpty() || word.startsWith(QLatin1Char(':'))) {
            return false;
        }
        QJsonArray candidates;
        for (const QJsonValue& value : rankEmotes(usableEmotes(), word, 200)) {
            if (jsonText(value.toObject(), QStringLiteral("code")).startsWith(word, Qt::CaseInsensitive)) {
                candidates.append(value);
            }
        }
        if (candidates.isEmpty()) {
            return false;
        }
        tabCandidates_ = candidates;
        tabPrefix_ = word;
        tabStart_ = start;
        tabIndex_ = 0;
    } else {
        tabIndex_ = (tabIndex_ + 1) % int(tabCandidates_.size());
    }
    // The previous candidate (and the space after it) gives way to the next one.
    int end = input_->cursorPosition();
    if (end > 0 && end <= input_->text().size() && input_->text().at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    insertEmote(tabCandidates_.at(tabIndex_).toObject(), tabStart_, end);
    return true;
}

void ChatDock::updateEmoteCompletion() {
    const QString text = input_->text();
    const int cursor = input_->cursorPosition();
    const int start = wordStart(text, cursor);
    const QString word = text.mid(start, cursor - start);
    const bool wanted = word.startsWith(QLatin1Char(':')) && word.size() >= 2 &&
                        !word.endsWith(QLatin1Char(':'));
    const QJsonArray found = wanted ? rankEmotes(usableEmotes(), word.mid(1), 8) : QJsonArray();
    if (found.isEmpty()) {
        if (popup_ != nullptr) {
            popup_->hide();
        }
        return;
    }
    if (popup_ == nullptr) {
        popup_ = new QListWidget(this);
        popup_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        popup_->setFocusPolicy(Qt::NoFocus);
        popup_->setIconSize(QSize(24, 24));
        popup_->setObjectName(QStringLiteral("Popup"));
        connect(popup_, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { acceptCompletion(popup_->row(item)); });
    }
    popup_->clear();
    for (const QJsonValue& value : found) {
        const QJsonObject emote = value.toObject();
        auto* item = new QListWidgetItem(
            QStringLiteral("%1   %2").arg(jsonText(emote, QStringLiteral("code")), sourceName(emote)),
            popup_);
        item->setData(Qt::UserRole, emote);
    }
    popup_->setCurrentRow(0);
    popupStart_ = start;
    const int rowHeight = std::max(28, popup_->sizeHintForRow(0) + 6);
    popup_->resize(std::max(220, input_->width() / 2), int(found.size()) * rowHeight);
    popup_->move(input_->mapToGlobal(QPoint(0, -popup_->height() - 4)));
    popup_->show();
}

void ChatDock::acceptCompletion(int row) {
    if (popup_ == nullptr || row < 0 || row >= popup_->count()) {
        return;
    }
    const QJsonObject emote = popup_->item(row)->data(Qt::UserRole).toJsonObject();
    popup_->hide();
    insertEmote(emote, popupStart_, input_->cursorPosition());
}

bool ChatDock::eventFilter(QObject* watched, QEvent* event) {
    if (watched != input_) {
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (popup_ != nullptr && popup_->isVisible()) {
            switch (key->key()) {
                case Qt::Key_Escape:
                    popup_->hide();
                    return true;
                case Qt::Key_Tab:
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    acceptCompletion(popup_->currentRow());
                    return true;
                case Qt::Key_Up:
                    popup_->setCurrentRow(std::max(0, popup_->currentRow() - 1));
                    return true;
                case Qt::Key_Down:
                    popup_->setCurrentRow(std::min(popup_->count() - 1, popup_->currentRow() + 1));
                    return true;
                default:
                    break;
            }
        }
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            return tabComplete();
        }
        tabStart_ = -1;
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        if (popup_ != nullptr) {
            popup_->hide();
        }
        tabStart_ = -1;
    }
    return false;
}

}  // namespace tandra::chat
