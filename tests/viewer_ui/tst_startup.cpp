// The form's start-up: with and without a plot file, the stored settings it
// reads, and the first pass sixteen ticks later.

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>

#include "ClickWidgets.h"
#include "UiTestSupport.h"

class StartupTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { ClearSettings(); }

    void withoutArguments() {
        TPlt form({});
        StartForm(form);
        QCOMPARE(Control<QLabel>(form, "Label14")->text(), QStringLiteral("No PlotFile"));
        QVERIFY(form.State.CurrentFile.isEmpty());
        QVERIFY(form.State.StartupPending);
        QVERIFY(!form.Timer1->isActive());
        QCOMPARE(Control<ClickPanel>(form, "Panel4")->caption(), QStringLiteral(" Screen = A4"));

        // The start-up picture is shown, centred on the 1024 x 768 screen.
        auto* picture = Control<ClickImage>(form, "Image17");
        QVERIFY(picture->isVisible());
        QCOMPARE(picture->geometry(), QRect(312, 234, 400, 300));

        // First start: the designed texts stay, the default pens are stored.
        QCOMPARE(Control<QLineEdit>(form, "Edit2")->text(), QStringLiteral("7480"));
        QCOMPARE(Control<QLineEdit>(form, "Edit3")->text(), QStringLiteral("3025"));
        QCOMPARE(Control<QLineEdit>(form, "Edit4")->text(), QStringLiteral("LPT1"));
        QVERIFY(!Control<QCheckBox>(form, "CheckBox1")->isChecked());
        const char* defaults[] = {"0", "16711680", "32768", "255", "16711935", "16776960"};
        for (int pen = 1; pen <= 6; ++pen) QCOMPARE(StoredOption("Pen" + std::to_string(pen)), defaults[pen - 1]);
        QVERIFY(StoredOption("OffsetX").empty());
        QVERIFY(StoredOption("Port").empty());

        // Nothing is open: zoom, pan and Redraw do nothing.
        auto* image = Control<PlotImage>(form, "Image1");
        for (int key : {Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Left, Qt::Key_Up, Qt::Key_Space}) {
            QTest::keyClick(&form, Qt::Key(key));
        }
        QCOMPARE(form.State.ViewWidth, 0);
        QCOMPARE(form.State.PanX, 0);
        QCOMPARE(form.State.PanY, 0);
        QVERIFY(!form.Timer1->isActive());
        QVERIFY(Control<QWidget>(form, "Panel3")->isVisible());

        // Before the first pass a click only hides the picture and stops a pass;
        // mouse moves are not read out.
        form.State.AbortDraw = false;
        QTest::mouseMove(image, QPoint(300, 300));
        QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(300, 300));
        QVERIFY(!picture->isVisible());
        QVERIFY(form.State.AbortDraw);
        QCOMPARE(Control<QLabel>(form, "XLabel")->text(), QStringLiteral(" X = "));
    }

    void storedSettings() {
        StoreOption("OffsetX", "100");
        StoreOption("OffsetY", "-200");
        StoreOption("ScreenCenter", "1");
        StoreOption("Port", "COM2");
        StoreOption("ScreenFormaat", "2");
        // A colour outside the six of the cycle is used as it stands.
        const std::string pens[] = {"255", "0", "32768", "16711680", "12345", "16776960"};
        for (int pen = 1; pen <= 6; ++pen) StoreOption("Pen" + std::to_string(pen), pens[pen - 1]);

        TPlt form({});
        StartForm(form);
        QCOMPARE(Control<QLineEdit>(form, "Edit2")->text(), QStringLiteral("100"));
        QCOMPARE(Control<QLineEdit>(form, "Edit3")->text(), QStringLiteral("-200"));
        QCOMPARE(Control<QLineEdit>(form, "Edit4")->text(), QStringLiteral("COM2"));
        QVERIFY(Control<QCheckBox>(form, "CheckBox1")->isChecked());
        QCOMPARE(form.State.ScreenFormat, 2);
        QCOMPARE(Control<ClickPanel>(form, "Panel4")->caption(), QStringLiteral(" Screen = A2"));
        for (int pen = 1; pen <= 6; ++pen) {
            const auto expected = static_cast<ColorValue>(std::stoi(pens[pen - 1]));
            QCOMPARE(form.State.PenColors[pen], expected);
            QCOMPARE(Control<ClickPanel>(form, ("Pen" + std::to_string(pen) + "Pnl").c_str())->Color(), expected);
        }
    }

    void unusableStoredValues_data() {
        QTest::addColumn<QString>("screenFormat");
        QTest::addColumn<QString>("screenCenter");
        QTest::newRow("format too large") << "7"
                                          << "0";
        QTest::newRow("negative format") << "-1"
                                         << "yes";
        QTest::newRow("format not a number") << "A3"
                                             << "true";
        QTest::newRow("format with a blank") << " 3"
                                             << "1 ";
    }

    // A format outside 0..4 counts as not stored; only "1" checks "Papercenter".
    void unusableStoredValues() {
        QFETCH(QString, screenFormat);
        QFETCH(QString, screenCenter);
        StoreOption("ScreenFormaat", screenFormat.toStdString());
        StoreOption("ScreenCenter", screenCenter.toStdString());
        TPlt form({});
        StartForm(form);
        QCOMPARE(form.State.ScreenFormat, 4);
        QCOMPARE(Control<ClickPanel>(form, "Panel4")->caption(), QStringLiteral(" Screen = A4"));
        QVERIFY(!Control<QCheckBox>(form, "CheckBox1")->isChecked());
    }

    // One colour that is not a whole number resets all six, also those read
    // before it, and stores the defaults.
    void badPenColourRestoresDefaults() {
        StoreOption("Pen1", "255");
        StoreOption("Pen2", "255");
        StoreOption("Pen3", "green");
        TPlt form({});
        StartForm(form);
        for (int pen = 1; pen <= 6; ++pen) QCOMPARE(form.State.PenColors[pen], DefaultPenColors[pen]);
        QCOMPARE(StoredOption("Pen1"), "0");
        QCOMPARE(StoredOption("Pen3"), "32768");
    }

    // A path with one blank that the shell split into two arguments comes back whole.
    void pathSplitAtItsBlank() {
        const QString path = WriteFixture("my plot.plt", WidePlot);
        const int blank = path.lastIndexOf(' ');
        TPlt form({path.left(blank), path.mid(blank + 1)});
        StartForm(form);
        QCOMPARE(form.State.CurrentFile, path);
        QCOMPARE(form.State.OpenedFile, path);
        QVERIFY(form.Timer1->isActive());
        QCOMPARE(form.State.RedrawCountdown, -15);
        QCOMPARE(form.State.ViewWidth, 11264);
        QCOMPARE(StoredOption("ScreenFormaat"), "4");
    }

    void missingFileIsNotShown() {
        TPlt form({TestHome().path() + "/not there.plt"});
        StartForm(form);
        QCOMPARE(form.State.CurrentFile, TestHome().path() + "/not there.plt");
        QVERIFY(!form.Timer1->isActive());
        QCOMPARE(Control<QLabel>(form, "Label14")->text(), QStringLiteral("No PlotFile"));
    }

    // The one test that waits for the real timer: sixteen ticks of 100 ms.
    void firstPassSixteenTicksAfterStartup() {
        TPlt form({WriteFixture("first.plt", WidePlot)});
        QElapsedTimer sinceStartup;
        StartForm(form);
        sinceStartup.start();
        QVERIFY(form.Timer1->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!form.State.StartupPending, 5000);
        QVERIFY2(sinceStartup.elapsed() >= 1500, qPrintable(QString::number(sinceStartup.elapsed())));
        QCOMPARE(Control<QLabel>(form, "Label14")->text(), QStringLiteral("first.plt"));
        QVERIFY(Control<QWidget>(form, "Panel3")->isVisible());
        QCOMPARE(form.FormCanvas().pixelColor(100, 400), QColor(Qt::black));
    }

    // A value of the wrong type still ends the handler with the store's
    // message (a file the store cannot use at all is tst_settings_trouble's).
    void settingsErrorShowsErrorBox() {
        TPlt form({WriteFixture("error.plt", WidePlot)});
        StartForm(form);
        std::string number = "5";
        DirectoriesValue(RegWriteNumber, "FileFolder", number);
        const QString text =
            MessageBoxTextDuring([&] { QTest::mouseClick(Control<ClickImage>(form, "Image3"), Qt::LeftButton); });
        QCOMPARE(text, QStringLiteral("Invalid data type for 'FileFolder'"));
        ClearSettings();
    }
};

VELLIX_UI_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
