#pragma once
// Shared by the form's Qt Test programs: private settings, runtime, cache and
// desktop-data folders, a 1024 x 768 offscreen screen like the designed one, small plot
// fixtures, and ways to drive the form without waiting for its timer.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <string>

#include "Main.h"
#include "Reg.h"
#include "RegFType.h"

inline QTemporaryDir& TestHome() {
    static QTemporaryDir home;
    return home;
}

// Must run before anything touches the settings or creates the application.
inline void PrepareTestEnvironment() {
    const QString home = TestHome().path();
    const std::pair<const char*, const char*> folders[] = {{"XDG_CONFIG_HOME", "/config"},
                                                           {"XDG_RUNTIME_DIR", "/runtime"},
                                                           {"XDG_CACHE_HOME", "/cache"},
                                                           {"XDG_DATA_HOME", "/data"}};
    for (const auto& [variable, folder] : folders) {
        QDir().mkpath(home + folder);
        QFile::setPermissions(home + folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(variable, (home + folder).toLocal8Bit());
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        QFile config(home + "/screen.json");
        config.open(QIODevice::WriteOnly);
        config.write(R"({"screens": [{"name": "Designed", "x": 0, "y": 0, "width": 1024, "height": 768,
                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        config.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.fileName()).toLocal8Bit());
    }
}

#define VELLIX_UI_TEST_MAIN(TestObject)         \
    int main(int argc, char** argv) {           \
        PrepareTestEnvironment();               \
        QApplication app(argc, argv);           \
        TestObject test;                        \
        return QTest::qExec(&test, argc, argv); \
    }

// Forgets every stored setting.
inline void ClearSettings() {
    QDir(QString::fromStdString(RegistryDirectory())).removeRecursively();
}

inline std::string StoredOption(const std::string& name) {
    std::string value;
    OptionsValue(RegReadText, name, value);
    return value;
}

inline void StoreOption(const std::string& name, std::string value) {
    OptionsValue(RegWriteText, name, value);
}

inline QString WriteIn(const QString& folder, const QString& name, const QByteArray& content) {
    const QString path = folder + "/" + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) qFatal("cannot write fixture");
    return path;
}

inline QString WriteFixture(const QString& name, const QByteArray& content) {
    return WriteIn(TestHome().path(), name, content);
}

// An empty folder of its own for one case, so what lands beside a plot can be listed.
inline QString FreshFolder(const QString& name) {
    const QString folder = TestHome().path() + "/" + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// Three pen-1 lines and one pen-2 line; the largest X is 15000, the largest Y
// is below 8438: class A3 in X, A4 in Y.
inline const QByteArray WidePlot = "IN;SP1;PU0,0;PD15000,8000;PU350,4050;PD3450,4050;SP2;PU4050,4050;PD7150,4050;";

// Shows the form as the program does and waits for its start-up.
inline void StartForm(TPlt& form) {
    form.ShowOnScreen();
    QTRY_VERIFY(form.State.Started);
}

// Runs the ticks of a pending pass at once, without the timer's 100 ms each.
inline void RunPendingPass(TPlt& form) {
    for (int tick = 0; tick < 16 && form.Timer1->isActive(); ++tick) form.Timer1Timer();
    QVERIFY(!form.Timer1->isActive());
}

template <typename T>
T* Control(TPlt& form, const char* name) {
    T* control = form.findChild<T*>(QString::fromLatin1(name));
    if (!control) qFatal("no control %s", name);
    return control;
}

struct ShownBoxes {
    int Count = 0;
    QString Text, Details;
    Qt::TextFormat Format = Qt::AutoText;
};

// Runs `action`, closing every message box it opens; tells what the last one
// said. `whileShown` runs while each box is on the screen.
inline ShownBoxes BoxesDuring(const std::function<void()>& action, const std::function<void()>& whileShown = {}) {
    ShownBoxes shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++shown.Count;
            shown.Text = box->text();
            shown.Details = box->detailedText();
            shown.Format = box->textFormat();
            if (whileShown) whileShown();
            box->accept();
        }
    });
    poll.start(20);
    action();
    return shown;
}

// Runs `action`, which is expected to open a message box; returns the box's
// text after closing it (empty when none appeared).
inline QString MessageBoxTextDuring(const std::function<void()>& action) {
    QString text;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    poll.start(20);
    action();
    return text;
}
