// Answering the dialogs code under test opens with exec(): every dialog until the test's condition
// holds, a dialog that stays up failing the test by its title instead of holding it to CTest's
// limit, and an answer a test left unused never reaching the next test's dialog.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <QString>

#include "testing/when_modal.h"

namespace tandra {
namespace {

using testing_support::whenModal;

// A dialog whose accept() is refused, as a form that finds a field wrong refuses it.
class RefusingDialog : public QDialog {
  public:
    void accept() override {}
};

// The stay limit shortened for one test, put back after.
class ShortStayLimit {
  public:
    ShortStayLimit() : saved_(testing_support::dialogStayLimitMs) {
        testing_support::dialogStayLimitMs = 300;
    }
    ~ShortStayLimit() { testing_support::dialogStayLimitMs = saved_; }
    ShortStayLimit(const ShortStayLimit&) = delete;
    ShortStayLimit& operator=(const ShortStayLimit&) = delete;

  private:
    int saved_;
};

TEST(WhenModal, AnswersEveryDialogUntilTheConditionHoldsThenNoMore) {
    int answered = 0;
    whenModal(
        [&](QDialog* dialog) {
            ++answered;
            dialog->accept();
        },
        [&] { return answered == 3; });
    for (int round = 1; round <= 3; ++round) {
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Round %1").arg(round));
        EXPECT_EQ(dialog.exec(), QDialog::Accepted) << round;
    }
    EXPECT_EQ(answered, 3);

    // The next dialog is this answer's alone: the first one is done.
    whenModal([](QDialog* dialog) { dialog->reject(); });
    QDialog fourth;
    EXPECT_EQ(fourth.exec(), QDialog::Rejected);
    EXPECT_EQ(answered, 3);
}

TEST(WhenModal, AnAnswerInsideAnAnswerTakesTheDialogItOpens) {
    QString asked;
    whenModal([&](QDialog* outer) {
        whenModal([&](QDialog* inner) {
            asked = inner->windowTitle();
            inner->accept();
        });
        QDialog confirm(outer);
        confirm.setWindowTitle(QStringLiteral("Sure?"));
        if (confirm.exec() == QDialog::Accepted) {
            outer->accept();
        }
    });
    QDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(asked, QStringLiteral("Sure?"));
}

TEST(WhenModal, ADialogThatRefusesItsAnswerFailsTheTestByItsTitleAndCloses) {
    const ShortStayLimit limit;
    RefusingDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Export settings"));
    whenModal([](QDialog* shown) { shown->accept(); });
    EXPECT_NONFATAL_FAILURE(
        {
            dialog.exec();
            EXPECT_FALSE(dialog.isVisible());
        },
        "The dialog \"Export settings\" stayed up");
}

TEST(WhenModal, AMessageNobodyAnswersFailsTheTestWithItsTitleAndText) {
    const ShortStayLimit limit;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Delete scene"),
                    QStringLiteral("Delete \"Intro\"?"), QMessageBox::Yes | QMessageBox::No);
    EXPECT_NONFATAL_FAILURE(box.exec(),
                            "The dialog \"Delete scene\" (\"Delete \"Intro\"?\") stayed up");
}

// The first test leaves an answer that no dialog took; the second's dialog gets its own answer.
TEST(WhenModal, AnAnswerLeftUnusedIsGoneByTheNextTest_Leaves) {
    whenModal([](QDialog* dialog) { dialog->accept(); });
}

TEST(WhenModal, AnAnswerLeftUnusedIsGoneByTheNextTest_Finds) {
    whenModal([](QDialog* dialog) { dialog->reject(); });
    QDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

}  // namespace
}  // namespace tandra
