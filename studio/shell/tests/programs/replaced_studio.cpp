// A studio that an update replaces, for the relaunch test: it takes the profile's name as a
// studio does, starts the new program as the update's relaunch does, and goes on answering its
// socket, as a studio that is still quitting does, until its standard input ends. What it hears
// and whether the name is held by then go to standard output.
//
//   replaced_studio NAME PROGRAM

#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>

#include <cstdio>

#include "diagnostics/single_instance.h"

namespace {

void say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        say(QStringLiteral("usage: replaced_studio NAME PROGRAM"));
        return 2;
    }
    const QString name = arguments.at(1);
    tandra::single::listenOn(
        name, &app, [](const QStringList& files) { say("old: opened " + files.join('|')); },
        [] { say(QStringLiteral("old: activated")); });
    if (!tandra::single::isListening(name, 2000)) {
        say(QStringLiteral("old: can't listen"));
        return 3;
    }
    qint64 pid = 0;
    if (!tandra::single::startReplacement(arguments.at(2), &pid)) {
        say(QStringLiteral("old: the new studio didn't start"));
        return 4;
    }
    say(QStringLiteral("old: started %1").arg(pid));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            say(QStringLiteral("old: ending; name held: %1")
                    .arg(tandra::single::isListening(name, 500) ? "yes" : "no"));
            QCoreApplication::quit();
        }
    });
    return app.exec();
}
