// `vellix` and `vellix --render` as users run them: the program, its files and
// its exit status.

#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <signal.h>

#include "../viewer_core/hosting_fixture.h"
#include "AppendedZip.h"
#include "UiTestSupport.h"

namespace {

// Status stays -1 unless vellix ended normally within the wait, so a timeout, a crash or a signal
// all read as -1; Errors is its standard error as text.
struct Run {
    int Status = -1;
    QString Errors;
};

// Puts "--render" before the given arguments and waits up to 30 seconds for vellix to end.
Run RunRender(const QStringList& arguments) {
    QProcess vellix;
    vellix.start(QStringLiteral(VELLIX_PATH), QStringList{"--render"} + arguments);
    // If vellix has not ended in time, the default Run (Status -1, no errors) is returned, which
    // fails any check on status 0 or on error text.
    if (!vellix.waitForFinished(30000)) return {};
    return {vellix.exitStatus() == QProcess::NormalExit ? vellix.exitCode() : -1,
            QString::fromLocal8Bit(vellix.readAllStandardError())};
}

// Pen 1 across the lower part, pen 4 above it, at A4 on 1024 x 768: Y 4050 is row 400.
const QByteArray Plot = "IN;SP1;PU350,4050;PD3450,4050;SP4;PU350,5000;PD3450,5000;";
// Has no extension: each test adds ".png", ".svg" or ".pdf", and the extension picks the output
// type.
const QString Out = TestHome().path() + "/out";

// A copy of vellix whose translator writes 64 KB, notes its process id, and
// then never ends (nor does the sleep it starts).
const QString TranslatorPidFile = TestHome().path() + "/hanging-translator.pid";

// Copies the vellix binary and appends a zip entry named TranslatorName that holds a shell script.
// The script writes 65536 zero bytes to its third argument, writes the shell's own process id,
// then starts a background sleep and execs another sleep. Because of the exec, the id it writes
// stays that of a live process. The pid file is removed first so a later check cannot read one
// left by an earlier data row. Returns an empty path if the binary cannot be read.
QString HangingTranslatorCopy() {
    QFile::remove(TranslatorPidFile);
    const QString program = TestHome().path() + "/vellix-hanging";
    QFile packaged(QStringLiteral(VELLIX_PATH));
    if (!packaged.open(QIODevice::ReadOnly)) return {};
    const std::string image = packaged.readAll().toStdString();
    const std::string script = "#!/bin/sh\nhead -c 65536 /dev/zero > \"$3\"\necho $$ > '" +
                               TranslatorPidFile.toStdString() + "'\nsleep 1000 & exec sleep 1000\n";
    zip_builder::WriteFile(program.toStdString(),
                           zip_builder::Program(image, {{TranslatorName, script}}, zip_builder::Offsets::Absolute));
    // Owner read, write and execute only, so the copy can be started as a program.
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return program;
}

// The stand-in translator's process group is gone (it is reaped by init, so
// give it a moment).
void VerifyTranslatorEnded() {
    QFile pidFile(TranslatorPidFile);
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    // A missing or garbled file yields 0 from toInt, which the next check rejects.
    const pid_t group = pidFile.readAll().trimmed().toInt();
    // Both 0 and 1 must be refused: kill(-0, 0) would probe the test's own group and always
    // succeed, and kill(-1, 0) would probe every process.
    QVERIFY(group > 1);
    // Signal 0 sends nothing and only checks whether any process in the group is left; ESRCH means
    // none is, including the background sleep, which shares the shell's group. The check is polled
    // for up to 5 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(::kill(-group, 0) != 0 && errno == ESRCH, 5000);
}

}  // namespace

class RenderTest : public QObject {
    Q_OBJECT

  private slots:
    // Each data row starts with no stored options, so pens written by storedPensReadOnly do not
    // carry over.
    void init() { ClearSettings(); }

    // Without a display the viewer says so in one line and points to
    // --render, instead of aborting inside Qt.
    void noDisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no arguments") << QStringList{};
        QTest::newRow("unknown option") << QStringList{"--bogus"};
    }

    // With DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed, Qt has no platform to open.
    // Expected: a normal exit with status 2 and exactly one line on standard error.
    void noDisplay() {
        QFETCH(QStringList, arguments);
        QProcess vellix;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
        vellix.setProcessEnvironment(environment);
        vellix.start(QStringLiteral(VELLIX_PATH), arguments);
        QVERIFY(vellix.waitForFinished(30000));
        QCOMPARE(vellix.exitStatus(), QProcess::NormalExit);
        QCOMPARE(vellix.exitCode(), 2);
        const QString errors = QString::fromLocal8Bit(vellix.readAllStandardError());
        QCOMPARE(errors.count('\n'), 1);
        QVERIFY2(errors.startsWith("vellix: no display") && errors.contains("--render"), qPrintable(errors));
    }

    // Ctrl-C or a kill while the translator runs: the translator and what it
    // started end, the temporary copy goes, and vellix ends by that signal.
    void interruptedTranslation_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }

    void interruptedTranslation() {
        QFETCH(int, signal);
        const QString program = HangingTranslatorCopy();
        const QString temp = FreshFolder("render-tmp");
        QProcess vellix;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // TMPDIR sends the translator's temporary output into a folder of its own, so the test can
        // watch that file and then check that the folder is empty.
        environment.insert("TMPDIR", temp);
        environment.insert("XDG_RUNTIME_DIR", FreshFolder("render-runtime"));
        vellix.setProcessEnvironment(environment);
        vellix.start(program, {"--render", Out + ".png", WriteFixture("full.hpgl", "DF;SP1;PA0,0;PD100,100;")});
        QVERIFY(vellix.waitForStarted());
        // value(0) yields an empty QFileInfo of size 0 while the folder is still empty, so the
        // wait keeps polling until the script's 64 KB has landed.
        QTRY_VERIFY_WITH_TIMEOUT(QDir(temp).entryInfoList(QDir::Files).value(0).size() == 65536, 20000);
        ::kill(static_cast<pid_t>(vellix.processId()), signal);
        QVERIFY(vellix.waitForFinished(10000));
        // CrashExit is how QProcess reports an end by a signal rather than an exit call.
        QCOMPARE(vellix.exitStatus(), QProcess::CrashExit);  // ended by the signal
        QCOMPARE(QDir(temp).entryList(QDir::Files), QStringList{});
        VerifyTranslatorEnded();
    }

    // The viewer's window, killed while it waits for the translator: the
    // translator goes with it, and no partial copy is left beside the plot.
    void viewerKilledWhileTranslating_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void viewerKilledWhileTranslating() {
        QFETCH(int, signal);
        const QString program = HangingTranslatorCopy();
        const QString folder = FreshFolder("killed-viewer");
        const QString plot = WriteIn(folder, "full.hpgl", "DF;SP1;PA0,0;PD100,100;");
        QProcess vellix;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the viewer start its window without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", FreshFolder("viewer-runtime"));
        vellix.setProcessEnvironment(environment);
        vellix.start(program, {plot});
        QVERIFY(vellix.waitForStarted());
        // The translation is written beside the plot under the plot's base name with ".zvk". After
        // the kill, only the plot may remain in the folder.
        const QString copy = folder + "/full.zvk";
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(copy).size() == 65536, 20000);
        ::kill(static_cast<pid_t>(vellix.processId()), signal);
        QVERIFY(vellix.waitForFinished(10000));
        QCOMPARE(vellix.exitStatus(), QProcess::CrashExit);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"full.hpgl"});
        VerifyTranslatorEnded();
    }

    // The canvas defaults to 1024 x 768, and the A4 width of 11264 units spans it. Y 4050 maps to
    // 768 - 4050 * 1024 / 11264 = 399.8, so row 400 is pen 1's black line and row 401 is white.
    void png() {
        const QString plot = WriteFixture("render.plt", Plot);
        const Run run = RunRender({Out + ".png", plot});
        QCOMPARE(run.Status, 0);
        QVERIFY(run.Errors.isEmpty());
        const QImage image(Out + ".png");
        QCOMPARE(image.size(), QSize(1024, 768));
        QCOMPARE(image.pixelColor(150, 400), QColor(Qt::black));
        QCOMPARE(image.pixelColor(150, 401), QColor(Qt::white));
        QCOMPARE(image.pixelColor(150, 313), QColor(255, 0, 0));  // 768 - 5000 * 1024 / 11264 = 313.5
    }

    // --format 0 spreads A0's width over the canvas; --size sets the canvas.
    void formatAndSize() {
        const Run run = RunRender({"--format", "0", "--size", "2048x400", Out + ".png", WriteFixture("f.plt", Plot)});
        QCOMPARE(run.Status, 0);
        const QImage image(Out + ".png");
        QCOMPARE(image.size(), QSize(2048, 400));
        // The same width scale serves for Y: 4050 * 2048 / 31744 = 261.3, and 400 - 261.3 rounds
        // to row 139.
        const int row = static_cast<int>(std::nearbyint(400 - 4050 * 2048.0 / 31744));
        QCOMPARE(image.pixelColor(100, row), QColor(Qt::black));
    }

    // The stored pen colours are used, and nothing is ever written to the store.
    void storedPensReadOnly() {
        // Pen 1 is stored as "255" and pens 2 to 6 as "0". The render must then draw pen 1's row
        // red and pen 4's row black, and must leave the store file byte for byte as it was.
        std::string red = "255";
        RegAccess(RegRoot::HKEY_CURRENT_USER, RegWriteText, "\\Software\\Tessmar\\vellix\\Options", "Pen1", red);
        for (int pen = 2; pen <= 6; ++pen) {
            std::string black = "0";
            RegAccess(RegRoot::HKEY_CURRENT_USER, RegWriteText, "\\Software\\Tessmar\\vellix\\Options",
                      "Pen" + std::to_string(pen), black);
        }
        // The store is a file in RegistryDirectory; its bytes are kept so they can be compared
        // after the render.
        const QString store = QString::fromStdString(RegistryDirectory()) + "/HKEY_CURRENT_USER.reg";
        QFile before(store);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray stored = before.readAll();

        QCOMPARE(RunRender({Out + ".png", WriteFixture("pens.plt", Plot)}).Status, 0);
        QCOMPARE(QImage(Out + ".png").pixelColor(150, 400), QColor(255, 0, 0));
        QCOMPARE(QImage(Out + ".png").pixelColor(150, 313), QColor(Qt::black));
        QFile after(store);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), stored);

        // With no store at all, defaults are drawn and no store is created.
        ClearSettings();
        QCOMPARE(RunRender({Out + ".png", WriteFixture("pens.plt", Plot)}).Status, 0);
        QCOMPARE(QImage(Out + ".png").pixelColor(150, 313), QColor(255, 0, 0));
        QVERIFY(!QFileInfo::exists(QString::fromStdString(RegistryDirectory())));
    }

    // The SVG's viewBox matches the default 1024 x 768 canvas, and "#ff0000" is pen 4's red. The
    // PDF's MediaBox follows --size; the pattern accepts "800" or "800.0" and the like.
    void svgAndPdf() {
        const QString plot = WriteFixture("vector.plt", Plot);
        QCOMPARE(RunRender({Out + ".svg", plot}).Status, 0);
        QFile svg(Out + ".svg");
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray text = svg.readAll();
        QVERIFY(text.contains("<svg") && text.contains("viewBox=\"0 0 1024 768\""));
        QVERIFY(text.contains("#ff0000"));

        QCOMPARE(RunRender({"--size", "800x600", Out + ".pdf", plot}).Status, 0);
        QFile pdf(Out + ".pdf");
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray document = pdf.readAll();
        QVERIFY(document.startsWith("%PDF-"));
        QVERIFY(QRegularExpression(R"(/MediaBox \[0 0 800(\.0+)? 600(\.0+)?\])").match(document).hasMatch());
    }

    // Each failure: a status that is not 0, one line on standard error, and an
    // existing OUTPUT left as it was.
    void failures_data() {
        // As the rows show, problems with files give status 1 and problems with the command line
        // give status 2. "says" is a fragment the single error line must contain.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        const QString plot = WriteFixture("ok.plt", Plot);
        QTest::newRow("missing plot") << QStringList{Out + ".png", TestHome().path() + "/none.plt"} << 1
                                      << "no such plot file";
        QTest::newRow("output folder missing")
            << QStringList{TestHome().path() + "/none/x.png", plot} << 1 << "cannot write";
        QTest::newRow("output is a folder") << QStringList{TestHome().path() + "/dir.png", plot} << 1 << "cannot write";
        QTest::newRow("unknown output type") << QStringList{Out + ".gif", plot} << 2 << ".png, .svg or .pdf";
        QTest::newRow("format out of range") << QStringList{"--format", "5", Out + ".png", plot} << 2 << "--format";
        QTest::newRow("bad size") << QStringList{"--size", "0x10", Out + ".png", plot} << 2 << "--size";
        QTest::newRow("no plot named") << QStringList{Out + ".png"} << 2 << "usage";
    }

    void failures() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, says);
        // The folder named "dir.png" is what makes the "output is a folder" row fail.
        QDir().mkpath(TestHome().path() + "/dir.png");
        const QByteArray previous = "an earlier picture";
        // Every row starts with known bytes in out.png, so the test can prove that a failed run
        // never overwrites an existing output.
        WriteFixture("out.png", previous);
        const Run run = RunRender(arguments);
        QCOMPARE(run.Status, status);
        QVERIFY2(run.Errors.contains(says), qPrintable(run.Errors));
        QCOMPARE(run.Errors.count('\n'), 1);
        QFile kept(Out + ".png");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), previous);
    }
};

VELLIX_UI_TEST_MAIN(RenderTest)
#include "tst_render.moc"
