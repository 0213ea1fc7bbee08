// The choose-again check over a stand-in window-capture section: a button that asks the dialog
// and a status that follows it. Clicks that each ask one dialog pass with the count; a click that
// asks two, or a closed first dialog asked again by itself, fails with the reason and 11.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "selftest/hooks/inspector/choose_again_hook.h"

namespace tandra::selftest {
namespace {

QStringList* kept = nullptr;

void keepInfo(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (kept != nullptr && type == QtInfoMsg) {
        kept->append(text);
    }
}

const QString kChooseAgain = QStringLiteral("No window is shared. Choose again to share one.");

// The section as a capture shows it once its first dialog closed without a choice.
struct StandInSection {
    QMainWindow window;
    QScrollArea* scroll = new QScrollArea;
    QPushButton* button = new QPushButton(QObject::tr("Choose window…"));
    QLabel* status = new QLabel(kChooseAgain);
    quint64 asked = 1;
    int dialogsPerClick = 1;

    StandInSection() {
        scroll->setObjectName(QStringLiteral("InspectorScroll"));
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(status);
        layout->addWidget(button);
        scroll->setWidget(page);
        scroll->setWidgetResizable(true);
        window.setCentralWidget(scroll);
        window.resize(400, 300);
        // A click asks the dialog, which its user closes without choosing a while later (after
        // the check looked while it is up, before it looks again: the check's own steps are
        // 900 ms and 3500 ms after its click).
        QObject::connect(button, &QPushButton::clicked, button, [this] {
            asked += dialogsPerClick;
            status->setText(QObject::tr("Starting the capture…"));
            QTimer::singleShot(1700, status, [this] { status->setText(kChooseAgain); });
        });
        window.show();
    }
};

TEST(ChooseAgainCheck, EachClickMustAskOneDialogAndTheClosedOneMustNotComeBack) {
    struct Case {
        const char* what;
        quint64 askedAtStart;
        int dialogsPerClick;
        int code;
        QString line;
    };
    const Case cases[] = {
        {"every click asks one", 1, 1, 0, "choose-again: ok, asked 4 times, every one on a click but the first"},
        {"a click asks two", 1, 2, 11,
         "choose-again: FAIL\n  round 1: the click asked 2 dialogs, not 1\n  round 1: the dialog was asked again by itself"},
        {"the closed dialog came back", 2, 1, 11, "choose-again: FAIL\n  the closed dialog was asked again by itself (2 times)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInSection section;
        section.asked = c.askedAtStart;
        section.dialogsPerClick = c.dialogsPerClick;
        QStringList lines;
        kept = &lines;
        const QtMessageHandler before = qInstallMessageHandler(keepInfo);
        startChooseAgainCheck(section.scroll, [&section] { return section.asked; });
        const int code = QApplication::exec();
        qInstallMessageHandler(before);
        kept = nullptr;
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(lines.filter("choose-again:").join("\n---\n").toStdString(), c.line.toStdString());
    }
}

TEST(ChooseAgainCheck, TheButtonCheckNamesWhatIsWrongAtThatMoment) {
    StandInSection section;
    QStringList failures;
    EXPECT_TRUE(checkChooseWindowButton(section.scroll, failures, "round 1, before the click"));
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_TRUE(statusSaysChooseAgain(section.scroll));

    section.button->setEnabled(false);
    section.button->setDown(true);
    EXPECT_FALSE(checkChooseWindowButton(section.scroll, failures, "round 2, after the dialog closed"));
    EXPECT_EQ(failures, QStringList({"round 2, after the dialog closed: Choose window… is greyed out",
                                     "round 2, after the dialog closed: Choose window… is still drawn pressed"}));
    failures.clear();
    EXPECT_FALSE(checkChooseWindowButton(section.scroll, failures, "round 2, while the dialog is up"));
    EXPECT_EQ(failures, QStringList({"round 2, while the dialog is up: Choose window… is greyed out"}))
        << "drawn pressed while its dialog is up is fine";

    section.button->hide();
    failures.clear();
    EXPECT_FALSE(checkChooseWindowButton(section.scroll, failures, "after the first dialog closed"));
    EXPECT_EQ(failures, QStringList({"after the first dialog closed: no Choose window… button"}));
    section.status->setText("Capturing Terminal");
    EXPECT_EQ(captureStatusText(section.scroll), "Capturing Terminal");
    EXPECT_FALSE(statusSaysChooseAgain(section.scroll));
}

}  // namespace
}  // namespace tandra::selftest
