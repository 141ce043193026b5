// Viewer start to first window: runs itself as a child that creates the form
// as the program does and reports the window's first expose; the parent times
// each run from process start. Needs a display (run it under xvfb-run).
// Target: 300 ms.

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "Main.h"

namespace {

class FirstExpose : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            std::puts("exposed");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return QObject::eventFilter(watched, event);
    }
};

int Child(int argc, char** argv) {
    QApplication app(argc, argv);
    TPlt form({});
    FirstExpose watcher;
    form.ShowOnScreen();
    form.windowHandle()->installEventFilter(&watcher);
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0) return Child(argc, argv);

    QCoreApplication app(argc, argv);
    QTemporaryDir home;  // settings and desktop files of a first start, never the user's
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    constexpr int Runs = 15;
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        QProcess child;
        QElapsedTimer clock;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(), {"--child"});
        if (!child.waitForReadyRead(10000)) {
            std::fprintf(stderr, "the form did not show: %s\n", child.readAllStandardError().constData());
            return 1;
        }
        times.push_back(clock.nsecsElapsed() / 1e6);
        child.waitForFinished();
    }
    std::sort(times.begin(), times.end());
    std::printf("viewer start to first window over %d runs: min %.1f ms, median %.1f ms, max %.1f ms (target 300 ms)\n",
                Runs, times.front(), times[Runs / 2], times.back());
    return 0;
}
