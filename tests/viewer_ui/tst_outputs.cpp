// Export to a file and plot to a port: the two panels, their settings, the
// rescaled copy the next pass writes, and what is refused.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include "ClickWidgets.h"
#include "PlotOutput.h"
#include "UiTestSupport.h"

namespace {

// Class A4: one pen-2 move to 1000,500.
const QByteArray SmallPlot = "IN;SP2;PU1000,500;";

// Returns an empty array when the file cannot be opened, so a target the pass never wrote compares
// as empty, not as an error.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the default value of the "\.ext" key under HKEY_CLASSES_ROOT, so "exq" looks up "\.exq";
// the value starts empty and is returned as RegAccess leaves it.
std::string RegisteredType(const std::string& ext) {
    std::string value;
    RegAccess(RegRoot::HKEY_CLASSES_ROOT, RegReadText, "\\." + ext, "", value);
    return value;
}

// A form on `plot` with its first pass done, so PlotFormat is known.
void StartOn(TPlt& form) {
    StartForm(form);
    // StartForm only queues the first pass; running it here means every test below begins with the
    // plot already read once.
    RunPendingPass(form);
}

}  // namespace

// Tests of the export panel (Panel2, opened by Image16) and the plotter panel (Panel7, opened by
// Image15): their percentage and conversion boxes, the stored options, and what the following pass
// writes.
class OutputsTest : public QObject {
    Q_OBJECT

  private slots:
    // Stored options such as PltFormaat, Color and Port would otherwise carry over; checkBoxPairs
    // and formatSteps both rely on the defaults.
    void init() { ClearSettings(); }

    // SmallPlot moves to 1000,500. Converting A4 to A0 multiplies by 3 (3000,1500), and 50 % of
    // that gives 1500,750. Without conversion, 200 % gives 2000,1000. Each command is written on
    // its own CRLF-ended line.
    void exportRescales_data() {
        QTest::addColumn<bool>("convert");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("A4 to A0 at 100 %") << true << "100" << QByteArray("IN;\r\nSP2;\r\nPU3000,1500;\r\n");
        QTest::newRow("A4 to A0 at 50 %") << true << "50" << QByteArray("IN;\r\nSP2;\r\nPU1500,750;\r\n");
        QTest::newRow("no conversion, 200 %") << false << "200" << QByteArray("IN;\r\nSP2;\r\nPU2000,1000;\r\n");
    }

    void exportRescales() {
        QFETCH(bool, convert);
        QFETCH(QString, percent);
        QFETCH(QByteArray, written);
        const QString folder = FreshFolder("export");
        TPlt form({WriteIn(folder, "small.plt", SmallPlot)});
        StartOn(form);
        QTest::mouseClick(Control<ClickImage>(form, "Image16"), Qt::LeftButton);
        QVERIFY(Control<QWidget>(form, "Panel2")->isVisible());
        Control<QCheckBox>(form, "CheckBox4")->setChecked(convert);
        Control<QLineEdit>(form, "Edit1")->setText(folder + "/out.exq");
        Control<QLineEdit>(form, "Edit7")->setText(percent);
        // Accepting closes the panel, resets the percentage to 100 and registers the target's
        // extension as "<ext>File".
        Control<QPushButton>(form, "Button1")->click();
        QVERIFY(!Control<QWidget>(form, "Panel2")->isVisible());
        QCOMPARE(Control<QLineEdit>(form, "Edit7")->text(), QStringLiteral("100"));
        QCOMPARE(RegisteredType("exq"), std::string("exqFile"));
        // The export is written only by the next pass, so the file is read after it runs.
        RunPendingPass(form);
        QCOMPARE(ReadAll(folder + "/out.exq"), written);
        QVERIFY(!form.State.ExportMode);
        // After the pass the export mode ends and the scale returns to 1 (a long double, hence
        // 1.0L).
        QCOMPARE(form.State.ExportScale, 1.0L);
    }

    // With no plot open, neither image click may show its panel.
    void nothingOpenNothingShown() {
        TPlt form({});
        StartForm(form);
        for (const char* image : {"Image16", "Image15"}) {
            QTest::mouseClick(Control<ClickImage>(form, image), Qt::LeftButton);
        }
        QVERIFY(!Control<QWidget>(form, "Panel2")->isVisible());
        QVERIFY(!Control<QWidget>(form, "Panel7")->isVisible());
    }

    // The panel stays closed, no pass starts, nothing is written.
    void badPercentage_data() {
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters") << "abc"
                                 << "'abc' is not a valid integer value";
        QTest::newRow("empty") << ""
                               << "'' is not a valid integer value";
        QTest::newRow("fraction") << "1.5"
                                  << "'1.5' is not a valid integer value";
        // 99999999999 is above 2147483647, so it fails as an integer before any scale check.
        QTest::newRow("beyond 32 bits") << "99999999999"
                                        << "'99999999999' is not a valid integer value";
        QTest::newRow("negative") << "-50"
                                  << "'-50' is not a valid scale: give a percentage above 0";
        QTest::newRow("zero") << "0"
                              << "'0' is not a valid scale: give a percentage above 0";
    }

    void badPercentage() {
        QFETCH(QString, percent);
        QFETCH(QString, message);
        const QString folder = FreshFolder("badpercent");
        TPlt form({WriteIn(folder, "small.plt", SmallPlot)});
        StartOn(form);
        // Both panels are tried on one form: export uses Edit7, Button1 and Panel2; the plotter
        // uses Edit6, Button7 and Panel7.
        for (const char* panel : {"export", "plotter"}) {
            const bool exporting = panel == std::string("export");
            // A valid target and port are set on each round, so only the percentage can be
            // refused.
            Control<QLineEdit>(form, "Edit1")->setText(folder + "/out.000");
            Control<QLineEdit>(form, "Edit4")->setText(folder + "/port");
            Control<QLineEdit>(form, exporting ? "Edit7" : "Edit6")->setText(percent);
            const QString text =
                MessageBoxTextDuring([&] { Control<QPushButton>(form, exporting ? "Button1" : "Button7")->click(); });
            QCOMPARE(text, message);
            QVERIFY(!Control<QWidget>(form, exporting ? "Panel2" : "Panel7")->isVisible());
            QVERIFY(!form.State.ExportMode);
            QVERIFY(!form.Timer1->isActive());
            // A refused percentage is left in the box, unlike an accepted one, which goes back to
            // 100.
            QCOMPARE(Control<QLineEdit>(form, exporting ? "Edit7" : "Edit6")->text(), percent);
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"small.plt"});
    }

    // The plot being read is never replaced by its own export.
    void exportOntoThePlotIsRefused() {
        const QString folder = FreshFolder("ontoitself");
        const QString plot = WriteIn(folder, "small.plt", SmallPlot);
        TPlt form({plot});
        StartOn(form);
        // The "/./" spelling names the same file, so it must be refused too; the message quotes
        // the target as typed.
        for (const QString& target : {plot, folder + "/./small.plt"}) {
            Control<QLineEdit>(form, "Edit1")->setText(target);
            const QString text = MessageBoxTextDuring([&] { Control<QPushButton>(form, "Button1")->click(); });
            QCOMPARE(text, target + " is the plot being shown: choose another target");
            QVERIFY(!form.State.ExportMode);
            QVERIFY(!form.Timer1->isActive());
        }
        QCOMPARE(ReadAll(plot), SmallPlot);
    }

    // One message naming the port; no file appears in its place.
    void plotToAMissingPort() {
        TPlt form({WriteFixture("small.plt", SmallPlot)});
        StartOn(form);
        form.Image15Click();
        Control<QLineEdit>(form, "Edit4")->setText("COM99");
        form.Button6Click();
        // The port is opened only during the pass, so the message box is expected there and not at
        // Button6Click.
        const QString text = MessageBoxTextDuring([&] { RunPendingPass(form); });
        // COM99 maps to /dev/ttyS98: port n is device n-1.
        QCOMPARE(text, QStringLiteral("Cannot write COM99 (/dev/ttyS98)"));
        // Writing to the port must not create a plain file at the device path.
        QVERIFY(!QFile::exists("/dev/ttyS98"));
        QCOMPARE(ReadAll(form.State.CurrentFile), SmallPlot);
    }

    // Five presses come back to the start; a stored value beyond A4 goes to A0.
    void formatSteps() {
        TPlt form({WriteFixture("small.plt", SmallPlot)});
        StartOn(form);
        auto* format = Control<QPushButton>(form, "Button3");
        const char* expected[] = {"1", "2", "3", "4", "0"};
        // After ClearSettings the stored format starts at 0, so five presses store 1, 2, 3 and 4,
        // then wrap to 0.
        for (const char* stored : expected) {
            format->click();
            QCOMPARE(StoredOption("PltFormaat"), stored);
        }
        QCOMPARE(Control<QCheckBox>(form, "CheckBox4")->text(), QStringLiteral("Export From A4 to A0"));
        // The caption is built from the stored value as it stands (A7). Button8 then sets the
        // target format to 0 and rebuilds both captions.
        StoreOption("PltFormaat", "7");
        form.Image15Click();
        QCOMPARE(Control<QCheckBox>(form, "CheckBox6")->text(), QStringLiteral("To plotter From A4 to A7"));
        Control<QPushButton>(form, "Button8")->click();
        QCOMPARE(form.State.TargetFormat, 0);
        QCOMPARE(Control<QCheckBox>(form, "CheckBox6")->text(), QStringLiteral("To plotter From A4 to A0"));
        QCOMPARE(Control<QCheckBox>(form, "CheckBox4")->text(), QStringLiteral("Export From A4 to A0"));
    }

    // Checking one box of a pair unchecks the other; unchecking leaves both unchecked.
    void checkBoxPairs_data() {
        QTest::addColumn<QString>("conversion");
        QTest::addColumn<QString>("percentage");
        QTest::newRow("export") << "CheckBox4"
                                << "CheckBox5";
        QTest::newRow("plotter") << "CheckBox6"
                                 << "CheckBox7";
    }

    void checkBoxPairs() {
        QFETCH(QString, conversion);
        QFETCH(QString, percentage);
        TPlt form({});
        StartForm(form);
        auto* convert = Control<QCheckBox>(form, conversion.toLatin1());
        auto* scale = Control<QCheckBox>(form, percentage.toLatin1());
        // After ClearSettings the conversion box of each pair starts checked.
        QVERIFY(convert->isChecked());
        scale->click();
        QVERIFY(scale->isChecked() && !convert->isChecked());
        convert->click();
        QVERIFY(convert->isChecked() && !scale->isChecked());
        convert->click();
        QVERIFY(!convert->isChecked() && !scale->isChecked());
    }

    // "Black" writes every pen as pen 1, is stored and shows again; the port,
    // here a pseudo-terminal, receives the plot.
    void plotInBlackToATerminal() {
        int master = -1, slave = -1;
        char name[256] = {};
        QVERIFY(::openpty(&master, &slave, name, nullptr, nullptr) == 0);
        ::close(slave);  // the viewer opens it by name
        // Raw mode turns off the terminal's output processing. Otherwise each "\n" the viewer
        // writes could arrive as "\r\n", and the comparison below would fail.
        termios raw{};
        ::tcgetattr(master, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(master, TCSANOW, &raw);

        TPlt form({WriteFixture("small.plt", SmallPlot)});
        StartOn(form);
        QTest::mouseClick(Control<ClickImage>(form, "Image15"), Qt::LeftButton);
        QVERIFY(Control<QWidget>(form, "Panel7")->isVisible());
        auto* colour = Control<QCheckBox>(form, "CheckBox2");
        QCOMPARE(colour->text(), QStringLiteral("Color"));
        colour->click();
        QCOMPARE(colour->text(), QStringLiteral("Black"));
        // With conversion off, 300 % scales 1000,500 to 3000,1500, and the black setting writes
        // pen 2 as SP1.
        Control<QCheckBox>(form, "CheckBox6")->setChecked(false);
        Control<QLineEdit>(form, "Edit6")->setText("300");
        Control<QLineEdit>(form, "Edit4")->setText(QString::fromLocal8Bit(name));
        Control<QPushButton>(form, "Button7")->click();
        QCOMPARE(Control<QLineEdit>(form, "Edit6")->text(), QStringLiteral("100"));
        QCOMPARE(StoredOption("Color"), "1");
        QCOMPARE(StoredOption("Port"), std::string(name));
        // The button sets BlackPens for the coming pass, and the pass clears it again.
        QVERIFY(form.State.BlackPens);
        RunPendingPass(form);
        QVERIFY(!form.State.BlackPens);

        QByteArray received;
        const QByteArray expected = "IN;\r\nSP1;\r\nPU3000,1500;\r\n";
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        for (int attempt = 0; attempt < 100 && received.size() < expected.size(); ++attempt) {
            char buffer[256];
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got > 0)
                received.append(buffer, got);
            else
                QTest::qWait(10);
        }
        ::close(master);
        QCOMPARE(received, expected);

        // Reopening the panel restores the box from the stored Color option, not from its current
        // state.
        colour->setChecked(false);
        form.Image15Click();
        QVERIFY(colour->isChecked());
        QCOMPARE(colour->text(), QStringLiteral("Black"));
    }
};

VELLIX_UI_TEST_MAIN(OutputsTest)
#include "tst_outputs.moc"
