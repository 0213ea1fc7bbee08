// GoogleTest's main for front-end tests: one QApplication for the program's whole run, and the watch
// that fails a test whose modal dialog stays up instead of leaving it to CTest's limit.

#include <gtest/gtest.h>

#include <QApplication>

#include "testing/when_modal.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    tandra::testing_support::watchModalDialogs();
    return RUN_ALL_TESTS();
}
