#include "selftest/hooks/chat/chat_emote_picker_hook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include "chat/chat_dock.h"
#include "chat/picker/emote_picker.h"
#include "chat/picker/section_rail.h"
#include "selftest/harness/picture_exits.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/chat/chat_core_calls.h"

namespace tandra::selftest {
namespace {

constexpr int kPickerOpenAfterMs = 300;
constexpr int kPickerPollEveryMs = 250;
constexpr int kPickerLeastWaitMs = 9000;
constexpr int kPickerPictureAfterMs = 900;
constexpr int kPickerPictureAfterHoverMs = 3000;

struct PickerOptions {
    QString chatTab;
    QString pickerTab;
    QString search;
    QString section;
    QString emoteHover;
    QString railHover;
    bool searchAll = false;
    bool focus = false;
    int waitLimitMs = kPickerLeastWaitMs;
    QByteArray late;
    QString picture;
};

PickerOptions pickerOptions(const HookFrame& frame) {
    const QStringList& arguments = frame.arguments;
    PickerOptions options;
    options.chatTab = switchValue(arguments, QStringLiteral("--chat-tab"));
    options.pickerTab = switchValue(arguments, QStringLiteral("--picker-tab"));
    options.search = switchValue(arguments, QStringLiteral("--emote-search"));
    options.section = switchValue(arguments, QStringLiteral("--picker-section"));
    options.emoteHover = switchValue(arguments, QStringLiteral("--emote-hover"));
    options.railHover = switchValue(arguments, QStringLiteral("--rail-hover"));
    options.searchAll = hasSwitch(arguments, QStringLiteral("--emote-all"));
    options.focus = hasSwitch(arguments, QStringLiteral("--emote-focus"));
    options.waitLimitMs = qMax(kPickerLeastWaitMs, switchNumber(arguments, QStringLiteral("--picker-wait")));
    QFile late(switchValue(arguments, QStringLiteral("--chat-late")));
    if (!late.fileName().isEmpty() && late.open(QIODevice::ReadOnly)) {
        options.late = late.readAll();
    }
    options.picture = frame.picturePath;
    return options;
}

void chooseChatTab(QWidget* window, const QString& key) {
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabData(i).toString() == key) {
                bar->setCurrentIndex(i);
            }
        }
    }
}

chat::EmotePicker* openPicker(QWidget* window) {
    chat::ChatDock* dock = window->findChild<chat::ChatDock*>();
    if (dock == nullptr) {
        return nullptr;
    }
    QToolButton* anchor = nullptr;
    const QString emotes = QCoreApplication::translate("tandra::chat::ChatDock", "Emotes");
    for (QToolButton* button : dock->findChildren<QToolButton*>()) {
        if (button->accessibleName() == emotes) {
            anchor = button;
        }
    }
    return dock->showEmotes(anchor);
}

// The pointer over the rail entry, on whichever of the two rails shows.
void hoverRailEntry(chat::EmotePicker* picker, int index) {
    for (bool vertical : {true, false}) {
        chat::SectionRail* rail = picker->rail(vertical);
        if (rail == nullptr || !rail->isVisible()) {
            continue;
        }
        const QPointF at = rail->entryRect(index).center();
        QMouseEvent move(QEvent::MouseMove, at, rail->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(rail, &move);
    }
}

void searchAndSection(chat::EmotePicker* picker, const PickerOptions& options) {
    if (!options.search.isEmpty()) {
        picker->setSearch(options.search, options.searchAll);
    }
    if (!options.section.isEmpty()) {
        picker->selectSection(options.section);
    }
}

void focusAndHover(chat::EmotePicker* picker, const PickerOptions& options) {
    if (options.focus) {
        picker->focusGrid();
    }
    if (!options.emoteHover.isEmpty()) {
        picker->hoverVisibleCell(numberIn(options.emoteHover));
    }
    if (!options.railHover.isEmpty()) {
        hoverRailEntry(picker, numberIn(options.railHover));
    }
}

void pollPicker(chat::EmotePicker* opened, const PickerOptions& options) {
    if (!options.pickerTab.isEmpty()) {
        opened->showPlatform(options.pickerTab);
    }
    auto* poll = new QTimer(qApp);
    poll->setInterval(kPickerPollEveryMs);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    auto phase = std::make_shared<int>(0);
    const QPointer<chat::EmotePicker> picker(opened);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, picker, options, waited, phase] {
        if (!picker) {
            qWarning().noquote() << QStringLiteral("emote picker: closed before the snapshot");
            poll->deleteLater();
            endRun(3);
            return;
        }
        const int next = nextPickerPhase(*phase, picker->isSettled(), waited->elapsed(), options.waitLimitMs);
        if (*phase == 0 && next >= 1) {
            searchAndSection(picker, options);
        }
        if (next == 2) {
            focusAndHover(picker, options);
            poll->stop();
            poll->deleteLater();
            const int afterMs = options.emoteHover.isEmpty() ? kPickerPictureAfterMs : kPickerPictureAfterHoverMs;
            const QPointer<QWidget> shown(picker.data());
            QTimer::singleShot(afterMs, qApp, [shown, path = options.picture] {
                endRun(saveGuardedPictureAndExit(shown, path));
            });
        }
        *phase = next;
    });
    poll->start();
}

}  // namespace

int nextPickerPhase(int phase, bool settled, qint64 waitedMs, int waitLimitMs) {
    if (phase == 0 && (settled || waitedMs > waitLimitMs / 2)) {
        return 1;
    }
    if (phase == 1 && (settled || waitedMs > waitLimitMs)) {
        return 2;
    }
    return phase;
}

void armChatEmotePicker(const HookFrame& frame, int afterMs) {
    QWidget* window = frame.window;
    const PickerOptions options = pickerOptions(frame);
    QTimer::singleShot(afterMs, window, [window, options] {
        if (!options.late.isEmpty()) {
            injectChat(options.late);
        }
        if (!options.chatTab.isEmpty()) {
            chooseChatTab(window, options.chatTab);
        }
        QTimer::singleShot(kPickerOpenAfterMs, window, [window, options] {
            chat::EmotePicker* picker = openPicker(window);
            if (picker == nullptr) {
                qWarning().noquote() << QStringLiteral("emote picker: didn't open");
                endRun(3);
                return;
            }
            pollPicker(picker, options);
        });
    });
}

}  // namespace tandra::selftest
