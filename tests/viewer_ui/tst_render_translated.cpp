// `vellix --render` on full HPGL: translated into a temporary file with the
// translator the program carries, rendered, and nothing left behind.

#include <QImage>
#include <QProcess>

#include "UiTestSupport.h"

namespace {

struct Run {
    int Status = -1;
    QString Errors;
};

// Runs the packaged viewer with its own temporary folder, so what it leaves
// there can be seen.
Run RunRender(const QStringList& arguments, const QString& temporary) {
    QProcess vellix;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temporary);
    vellix.setProcessEnvironment(environment);
    vellix.start(QStringLiteral(VELLIX_PATH), QStringList{"--render"} + arguments);
    if (!vellix.waitForFinished(30000)) return {};
    return {vellix.exitStatus() == QProcess::NormalExit ? vellix.exitCode() : -1,
            QString::fromLocal8Bit(vellix.readAllStandardError())};
}

QStringList Listing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

}  // namespace

class RenderTranslatedTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { ClearSettings(); }

    // Pen 1 across row 400, pen 4 at row 313, as the simple-HPGL render test
    // draws them, written in full HPGL.
    void fullHpglIsTranslatedAndDrawn() {
        const QString plots = FreshFolder("plots");
        const QString temporary = FreshFolder("tmp");
        const QByteArray plot = "DF;SP1;PA350,4050;PD3450,4050;SP4;PU350,5000;PD3450,5000;";
        const QString input = WriteIn(plots, "my house; $(touch x).hpgl", plot);
        const QString png = TestHome().path() + "/translated.png";

        const Run run = RunRender({png, input}, temporary);
        QCOMPARE(run.Status, 0);
        QVERIFY2(run.Errors.isEmpty(), qPrintable(run.Errors));
        const QImage image(png);
        QCOMPARE(image.size(), QSize(1024, 768));
        QCOMPARE(image.pixelColor(150, 400), QColor(Qt::black));
        QCOMPARE(image.pixelColor(150, 313), QColor(255, 0, 0));

        QCOMPARE(Listing(plots), QStringList{"my house; $(touch x).hpgl"});
        QFile kept(input);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), plot);
        QCOMPARE(Listing(temporary), QStringList{});  // the copy went with the run
    }

    // A failed translation: status 1, the translator's words and then one line
    // naming the file; no picture, an earlier OUTPUT kept, nothing left behind.
    void failedTranslation() {
        const QString plots = FreshFolder("failing");
        const QString temporary = FreshFolder("tmp");
        const QString input = WriteIn(plots, "nothing.hpgl", "DF;PA10,10;");
        const QString png = WriteIn(TestHome().path(), "kept.png", "an earlier picture");

        const Run run = RunRender({png, input}, temporary);
        QCOMPARE(run.Status, 1);
        QVERIFY2(run.Errors.endsWith("vellix: Cannot translate " + input + "\n"), qPrintable(run.Errors));
        QVERIFY2(run.Errors.count('\n') > 1, qPrintable(run.Errors));  // what the translator said
        QFile kept(png);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("an earlier picture"));
        QCOMPARE(Listing(plots), QStringList{"nothing.hpgl"});
        QCOMPARE(Listing(temporary), QStringList{});
    }

    // The translator cannot be put in place: one line saying why.
    void privateDirectoryRefused() {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        QDir().mkpath(runtime + "/vellix");
        QFile::setPermissions(runtime + "/vellix", QFileDevice::Permissions(0x7777));  // writable by all
        const QString input = WriteIn(FreshFolder("refused"), "house.hpgl", "DF;SP1;PA0,0;PD100,100;");
        const Run run = RunRender({TestHome().path() + "/refused.png", input}, FreshFolder("tmp"));
        QDir(runtime + "/vellix").removeRecursively();
        QCOMPARE(run.Status, 1);
        QVERIFY2(run.Errors.contains("writable by other users"), qPrintable(run.Errors));
        QCOMPARE(run.Errors.count('\n'), 1);
        QVERIFY(!QFileInfo::exists(TestHome().path() + "/refused.png"));
    }
};

VELLIX_UI_TEST_MAIN(RenderTranslatedTest)
#include "tst_render_translated.moc"
