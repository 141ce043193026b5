// `vellix --export` as scripts run it: the rescaled copy, the exit status and
// the one line on standard error.

#include <QProcess>

#include "UiTestSupport.h"

namespace {

// Status stays -1 for a run that did not finish in time or did not exit normally.
struct Run {
    int Status = -1;
    QString Errors;
};

// Every run gets "--export" put in front of the given arguments; a timeout returns the default
// Run, with empty Errors.
Run RunExport(const QStringList& arguments) {
    QProcess vellix;
    vellix.start(QStringLiteral(VELLIX_PATH), QStringList{"--export"} + arguments);
    if (!vellix.waitForFinished(30000)) return {};
    return {vellix.exitStatus() == QProcess::NormalExit ? vellix.exitCode() : -1,
            QString::fromLocal8Bit(vellix.readAllStandardError())};
}

// A file that cannot be opened reads as empty, so an output that was never written compares as
// empty.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Class A4: one pen-4 move to 1000,500.
const QByteArray SmallPlot = "IN;SP4;PU1000,500;";

}  // namespace

class ExportCliTest : public QObject {
    Q_OBJECT

  private slots:
    // Each run starts from no stored settings.
    void init() { ClearSettings(); }

    // Written lines end in CR LF; from A4 to A0 triples the 1000,500 move, 50 % halves that, A2 to
    // A3 gives three quarters, and --black turns pen 4 into pen 1.
    void rescales_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("as it is") << QStringList{} << QByteArray("IN;\r\nSP4;\r\nPU1000,500;\r\n");
        QTest::newRow("to A0 from its own A4")
            << QStringList{"--to-format", "0"} << QByteArray("IN;\r\nSP4;\r\nPU3000,1500;\r\n");
        QTest::newRow("to A0 at 50 %") << QStringList{"--to-format", "0", "--scale", "50"}
                                       << QByteArray("IN;\r\nSP4;\r\nPU1500,750;\r\n");
        QTest::newRow("from A2 to A3") << QStringList{"--from-format", "2", "--to-format", "3"}
                                       << QByteArray("IN;\r\nSP4;\r\nPU750,375;\r\n");
        QTest::newRow("200 %, black") << QStringList{"--scale", "200", "--black"}
                                      << QByteArray("IN;\r\nSP1;\r\nPU2000,1000;\r\n");
    }

    // The output path comes before the plot file, options before both; a clean run writes nothing
    // to standard error and exits 0.
    void rescales() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, written);
        const QString folder = FreshFolder("exportcli");
        const QString plot = WriteIn(folder, "small.plt", SmallPlot);
        const Run run = RunExport(options + QStringList{folder + "/out.000", plot});
        QCOMPARE(run.Errors, QString());
        QCOMPARE(run.Status, 0);
        QCOMPARE(ReadAll(folder + "/out.000"), written);
    }

    // Full HPGL goes through the translator first; nothing lands beside the plot.
    void fullHpglIsTranslated() {
        // A fresh folder, so the listing below holds only what this run left.
        const QString folder = FreshFolder("exportfull");
        // Without "IN;" at the very start the file counts as full HPGL.
        const QString plot = WriteIn(folder, "full.hpgl", " IN;SP1;PA0,0;PD400,0;");
        const Run run = RunExport({folder + "/out.000", plot});
        QCOMPARE(run.Status, 0);
        const QByteArray out = ReadAll(folder + "/out.000");
        QVERIFY2(out.startsWith("IN;\r\n") && out.contains("PD400,0;\r\n"), out.constData());
        // The listing must hold exactly the plot and the output, with no other file from the
        // translation.
        QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"full.hpgl", "out.000"}));
    }

    // The data function runs once, so the folder and plot are made before all rows; argument
    // errors exit 2, files that cannot be read or written exit 1.
    void refused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        const QString folder = FreshFolder("exportbad");
        const QString plot = WriteIn(folder, "small.plt", SmallPlot);
        const QString out = folder + "/out.000";
        QTest::newRow("scale abc") << QStringList{"--scale", "abc", out, plot} << 2
                                   << "vellix: --scale: 'abc' is not a valid integer value\n";
        QTest::newRow("scale -50") << QStringList{"--scale", "-50", out, plot} << 2
                                   << "vellix: --scale: '-50' is not a valid scale: give a percentage above 0\n";
        QTest::newRow("format 5") << QStringList{"--to-format", "5", out, plot} << 2
                                  << "vellix: --to-format must be 0 to 4 (A0 to A4)\n";
        QTest::newRow("no plot") << QStringList{out} << 2
                                 << "vellix: usage: vellix --export OUTPUT [--from-format N] [--to-format N] "
                                    "[--scale PERCENT] [--black] PLOTFILE\n";
        QTest::newRow("missing plot") << QStringList{out, folder + "/none.plt"} << 1
                                      << "vellix: " + folder + "/none.plt: no such plot file\n";
        QTest::newRow("onto itself") << QStringList{plot, plot} << 1
                                     << "vellix: " + plot + " is the plot file itself: choose another output\n";
        QTest::newRow("folder missing") << QStringList{folder + "/none/out.000", plot} << 1
                                        << "vellix: " + folder + "/none/out.000: cannot write\n";
        // A COM port name is reported with the device path the program maps it to, here
        // /dev/ttyS97.
        QTest::newRow("port missing") << QStringList{"COM98", plot} << 1
                                      << "vellix: COM98 (/dev/ttyS97): cannot write\n";
    }

    // One line on standard error, a non-zero status, the plot untouched.
    void refused() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, error);
        const Run run = RunExport(arguments);
        QCOMPARE(run.Errors, error);
        QCOMPARE(run.Status, status);
        // The paths are the ones refused_data built, since refused itself gets only the arguments.
        QCOMPARE(ReadAll(TestHome().path() + "/exportbad/small.plt"), SmallPlot);
        QVERIFY(!QFile::exists(TestHome().path() + "/exportbad/out.000"));
    }

    // A malformed command ends the copy there, and the run says so.
    void malformedPlot() {
        // PA is not simple HPGL, so the copy keeps only what came before it and the run exits 1.
        const QString folder = FreshFolder("exportmalformed");
        const QString plot = WriteIn(folder, "bad.plt", "IN;SP1;PU10,20;PA5,5;PD30,40;");
        const Run run = RunExport({folder + "/out.000", plot});
        QCOMPARE(run.Status, 1);
        QVERIFY(run.Errors.contains("not simple HPGL"));
        QCOMPARE(ReadAll(folder + "/out.000"), QByteArray("IN;\r\nSP1;\r\nPU10,20;\r\n"));
    }
};

VELLIX_UI_TEST_MAIN(ExportCliTest)
#include "tst_export_cli.moc"
