// The form's start-up registration: file types, uninstall entry and desktop
// files at the first activation, the opened file's type after the Open
// dialog, the "UnInstall" command, and what a store or desktop folder that
// cannot be written does to a start.

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>

#include "DesktopIntegration.h"
#include "FileTypes.h"
#include "UiTestSupport.h"

namespace {

// Reads the default value of a key under the classes root; an empty string means nothing was
// registered.
std::string Type(const std::string& key) {
    std::string value;
    RegAccess(RegRoot::HKEY_CLASSES_ROOT, RegReadText, key, "", value);
    return value;
}

// Set by PrepareTestEnvironment to a folder under the test home, except where a case points it
// elsewhere.
QString DataHome() {
    return qEnvironmentVariable("XDG_DATA_HOME");
}

QString DesktopEntry() {
    return DataHome() + "/applications/vellix.desktop";
}

// The tool the "UnInstall" command runs, under the runtime folder.
QString LogTool() {
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + "/vellix/Cleavo.exe";
}

// The file the test's script appends one line of arguments to per run.
QString LogRecord() {
    return TestHome().path() + "/cleavo-runs";
}

// Asks xdg-mime as a desktop would; empty when it is not installed.
QString XdgMime(const QStringList& arguments) {
    QProcess xdgMime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The query is run without the current desktop's name, so its answer does not depend on the
    // desktop the tests run under.
    env.remove("XDG_CURRENT_DESKTOP");
    xdgMime.setProcessEnvironment(env);
    xdgMime.start(QStringLiteral("xdg-mime"), QStringList{"query"} + arguments);
    // An empty answer also covers a query that did not end within 20 seconds.
    if (!xdgMime.waitForFinished(20000)) return {};
    return QString::fromUtf8(xdgMime.readAllStandardOutput()).trimmed();
}

}  // namespace

class InstallTest : public QObject {
    Q_OBJECT

  private slots:
    // Removes settings, the desktop data folder, the log tool and its record, so each case starts
    // with nothing registered.
    void init() {
        WaitForDesktopRefresh();
        ClearSettings();
        QDir(DataHome()).removeRecursively();
        QFile::remove(LogTool());
        QFile::remove(LogRecord());
    }
    void cleanup() { WaitForDesktopRefresh(); }

    void startRegistersTypesEntryAndDesktopFiles() {
        TPlt form({});
        StartForm(form);
        // Each extension's key must point at a type named after it, the extension's case kept.
        for (const char* ext : {"000", "Hpg", "Plt", "Crp"}) {
            QCOMPARE(Type(std::string("\\.") + ext), std::string(ext) + "File");
        }
        std::string folder;
        DirectoriesValue(RegReadText, "ProgFolder", folder);
        // The program folder is stored with a trailing slash.
        QCOMPARE(QString::fromStdString(folder), QCoreApplication::applicationDirPath() + "/");
        QVERIFY(QFileInfo(DesktopEntry()).isFile());
        WaitForDesktopRefresh();
        if (QStandardPaths::findExecutable("xdg-mime").isEmpty() ||
            QStandardPaths::findExecutable("mimetype").isEmpty()) {
            QSKIP("xdg-mime or mimetype is not installed (scripts/test.sh installs them)");
        }
        // The fixture has no "IN;" at its start, yet must still be typed by its .plt name through
        // the installed package.
        QCOMPARE(XdgMime({"filetype", WriteFixture("house.plt", "SP1;PA0,0;")}),
                 QStringLiteral("application/vnd.hp-hpgl"));
        QCOMPARE(XdgMime({"default", "application/vnd.hp-hpgl"}), QStringLiteral("vellix.desktop"));
    }

    void openDialogRegistersTheChosenExtension() {
        const QString path = WriteIn(FreshFolder("install-open"), "plan.hp2", WidePlot);
        TPlt form({});
        StartForm(form);
        QTimer poll;
        // The poll is stopped first so the lambda does not fill the dialog again, then the typed
        // path is accepted as the chosen file.
        connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                poll.stop();
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        poll.start(20);
        form.Panel9Click();
        QCOMPARE(form.State.OpenedFile, path);
        // The chosen extension is registered as given, with a command of the program's path
        // followed by " %1".
        QCOMPARE(Type("\\.hp2"), std::string("hp2File"));
        QCOMPARE(Type("\\hp2File\\Shell\\Open\\Command"),
                 QCoreApplication::applicationFilePath().toStdString() + " %1");
        QFile package(DataHome() + "/mime/packages/vellix.xml");
        QVERIFY(package.open(QIODevice::ReadOnly));
        QVERIFY(package.readAll().contains("<glob pattern=\"*.hp2\"/>"));
    }

    // In any other case the word is a file name like any other.
    void lowerCaseUninstallIsAFileArgument() {
        // Only the exact "UnInstall" spelling is the command; lower case is opened as a plot name,
        // and registration happens as usual.
        TPlt form({"uninstall"});
        StartForm(form);
        QVERIFY(form.isVisible());
        QCOMPARE(form.State.CurrentFile, QStringLiteral("uninstall"));
        QCOMPARE(Type("\\.Plt"), std::string("PltFile"));
        QVERIFY(QFileInfo(DesktopEntry()).isFile());
    }

    void unInstallRemovesEverythingRunsTheLogToolAndCloses() {
        {
            // A normal start in its own scope registers everything, and the form is gone before
            // the uninstall run.
            TPlt form({});
            StartForm(form);
        }
        WaitForDesktopRefresh();
        QVERIFY(QFileInfo(DesktopEntry()).isFile());
        StoreOption("Pen1", "255");
        QDir().mkpath(QFileInfo(LogTool()).path());
        // The script writes each argument followed by "|" and ends the line, so the record shows
        // the arguments of each run.
        WriteIn(QFileInfo(LogTool()).path(), "Cleavo.exe",
                "#!/bin/sh\nprintf '%s|' \"$@\" >> '" + LogRecord().toUtf8() + "'\necho >> '" + LogRecord().toUtf8() +
                    "'\n");
        // Read and execute only, so the program can run the script but nothing can rewrite it.
        QFile::setPermissions(LogTool(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);

        TPlt form({"UnInstall"});
        const QString shown = MessageBoxTextDuring([&] {
            form.ShowOnScreen();
            QTRY_VERIFY(!form.isVisible());
        });
        // A successful uninstall shows no box and never completes the start.
        QCOMPARE(shown, QString());
        QVERIFY(!form.State.Started);
        QVERIFY(Type("\\.Plt").empty());
        QVERIFY(StoredOption("Pen1").empty());
        for (const QString& file : {DesktopEntry(), DataHome() + "/mime/packages/vellix.xml",
                                    DataHome() + "/icons/hicolor/scalable/apps/vellix.svg"}) {
            QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
        }
        const QString base = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        // The tool receives the program's path with ".log" added and the program's file name.
        QTRY_COMPARE(ReadWhole(LogRecord()),
                     (QCoreApplication::applicationDirPath() + "/" + base + ".log|" + base + "|\n").toUtf8());
        QTest::qWait(100);  // a second start would have shown by now
        QCOMPARE(ReadWhole(LogRecord()).count('\n'), 1);
    }

    void unInstallWithoutTheLogToolSaysSoAndCloses() {
        TPlt form({"UnInstall"});
        const QString shown = MessageBoxTextDuring([&] {
            form.ShowOnScreen();
            QTRY_VERIFY(!form.isVisible());
        });
        const QString base = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        // Without the script the box names the tool and both arguments it would have been given.
        QCOMPARE(shown, "Not able to open " + LogTool() + " " + QCoreApplication::applicationDirPath() + "/" + base +
                            ".log " + base);
    }

    // A store that cannot be written does not stop the start-up: the file
    // types are registered in memory, the problem is said once, the plot is
    // drawn, and the file in the store's way is left as it was.
    void storeThatCannotBeWrittenIsSaidOnce() {
        // The real config folder is kept to be restored after the start.
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        const QString blocker = WriteIn(FreshFolder("blocked-config"), "config", "not a folder");
        // The config folder now points at a plain file, so no store folder can be made below it.
        qputenv("XDG_CONFIG_HOME", blocker.toLocal8Bit());
        TPlt form({WriteFixture("blocked.plt", WidePlot)});
        const ShownBoxes shown = BoxesDuring([&] {
            StartForm(form);
            RunPendingPass(form);
            QTest::qWait(100);
        });
        qputenv("XDG_CONFIG_HOME", config);
        // One box only, naming the store folder under the blocked path.
        QCOMPARE(shown.Count, 1);
        QVERIFY2(shown.Text.contains(blocker + "/vellix/registry/"), qPrintable(shown.Text));
        QVERIFY(form.State.Started);
        QCOMPARE(form.FormCanvas().pixelColor(100, 400), QColor(Qt::black));
        // The file in the store's way must still hold its own text.
        QCOMPARE(ReadWhole(blocker), QByteArray("not a folder"));
    }

    // The desktop files are a convenience: without them the plot still shows.
    void unwritableDesktopFolderStillShowsThePlot() {
        const QString data = DataHome();
        // A plain file is written at the data folder's path, so no desktop file can be created
        // under it.
        WriteIn(QFileInfo(data).path(), QFileInfo(data).fileName(), "not a folder");
        TPlt form({WriteFixture("shown.plt", WidePlot)});
        StartForm(form);
        RunPendingPass(form);
        // Label14 shows the opened plot's file name.
        QCOMPARE(Control<QLabel>(form, "Label14")->text(), QStringLiteral("shown.plt"));
        QCOMPARE(form.FormCanvas().pixelColor(100, 400), QColor(Qt::black));
        QCOMPARE(Type("\\.Plt"), std::string("PltFile"));
        // Removed so that later cases can create the data folder again.
        QFile::remove(data);
    }

  private:
    // Returns empty when the file cannot be opened, so the QTRY_COMPARE above keeps retrying until
    // the script has written.
    static QByteArray ReadWhole(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

VELLIX_UI_TEST_MAIN(InstallTest)
#include "tst_install.moc"
