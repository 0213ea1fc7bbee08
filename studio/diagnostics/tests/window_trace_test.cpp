// Stray windows: which windows shown count, the warning told once per kind and at most twenty
// kinds, the trace of every window, and the description of a window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "diagnostics/window_trace.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

QStringList* collected = nullptr;

// The trace's own lines only: the platform has things to say too.
void collect(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (collected != nullptr && (message.startsWith("a widget") || message.startsWith("window-trace"))) {
        collected->append(message);
    }
}

// A trace filtering the application's events and the lines it writes, for one test.
class Traced {
  public:
    explicit Traced(bool traceAll) : trace_(traceAll, false) {
        collected = &lines;
        previous_ = qInstallMessageHandler(collect);
        qApp->installEventFilter(&trace_);
    }
    ~Traced() {
        qApp->removeEventFilter(&trace_);
        qInstallMessageHandler(previous_);
        collected = nullptr;
    }
    WindowTrace& trace() { return trace_; }
    QStringList lines;

  private:
    WindowTrace trace_;
    QtMessageHandler previous_ = nullptr;
};

void showAndClose(QWidget& window) {
    window.show();
    QApplication::processEvents();
    window.close();
}

TEST(WindowTrace, OnlyUntitledPlainWindowsAreStrayAndEachKindIsToldOnce) {
    Traced traced(false);
    QDialog dialog;
    QMenu menu;
    menu.addAction("Entry");
    QMainWindow main;
    QWidget hidden;
    hidden.setAttribute(Qt::WA_DontShowOnScreen);
    QWidget titled;
    titled.setWindowTitle("Projector");
    for (QWidget* window : std::initializer_list<QWidget*>{&dialog, &menu, &main, &hidden, &titled}) {
        showAndClose(*window);
    }
    EXPECT_EQ(traced.trace().strayCount, 0);
    EXPECT_TRUE(traced.lines.isEmpty()) << traced.lines.join("\n").toStdString();

    QWidget loose;
    loose.setObjectName("loose");
    showAndClose(loose);
    showAndClose(loose);
    EXPECT_EQ(traced.trace().strayCount, 2);
    ASSERT_EQ(traced.lines.size(), 1);
    EXPECT_TRUE(traced.lines.first().startsWith("a widget showed as its own window (a bug; please send this log): "
                                                "QWidget 'loose' "))
        << traced.lines.first().toStdString();
}

TEST(WindowTrace, TwentyKindsAreToldAtMostAndTracingTellsEveryWindowInstead) {
    {
        Traced traced(false);
        for (int i = 0; i < 21; ++i) {
            QWidget loose;
            loose.setObjectName(QStringLiteral("kind-%1").arg(i));
            showAndClose(loose);
        }
        EXPECT_EQ(traced.trace().strayCount, 21);
        // Earlier tests may have told kinds of their own already; never more than twenty in all.
        EXPECT_LE(traced.lines.size(), 20);
        EXPECT_GE(traced.lines.size(), 18);
    }
    {
        Traced traced(true);
        QDialog dialog;
        QWidget loose;
        loose.setObjectName("traced-loose");
        showAndClose(dialog);
        showAndClose(loose);
        ASSERT_EQ(traced.lines.size(), 2) << traced.lines.join("\n").toStdString();
        EXPECT_TRUE(traced.lines.at(0).startsWith("window-trace: window shown: QDialog ''"));
        EXPECT_TRUE(traced.lines.at(1).startsWith("window-trace: UNEXPECTED window shown: QWidget 'traced-loose'"));
        EXPECT_TRUE(traced.lines.at(1).endsWith("\n    "));
    }
}

TEST(WindowTrace, ADescriptionNamesTwelveWidgetsAndCutsLongTexts) {
    QWidget window;
    window.setObjectName("panel");
    window.resize(300, 200);
    window.setWindowTitle("Stats");
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QString(100, QLatin1Char('a'))));
    auto* button = new QPushButton("Start");
    button->setObjectName("start");
    layout->addWidget(button);
    for (int i = 0; i < 28; ++i) {
        layout->addWidget(new QWidget);
    }
    const QString description = describeWindow(&window);
    EXPECT_TRUE(description.startsWith("QWidget 'panel' 300x200, title 'Stats', holding [QLabel \"" +
                                       QString(40, QLatin1Char('a')) + "\", QPushButton#start \"Start\", QWidget, "))
        << description.toStdString();
    EXPECT_TRUE(description.endsWith(", QWidget, \u2026]")) << description.toStdString();
    EXPECT_EQ(description.count("QWidget,"), 10);
}

}  // namespace
}  // namespace tandra
