// The redraw cycle: what a screen pass leaves behind, what stops it, and the
// steps that follow it.

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>

#include "ClickWidgets.h"
#include "UiTestSupport.h"

namespace {

// A plot that ends far out: MaxX tells whether the pass read it to its end.
QByteArray LongPlot() {
    QByteArray plot = "IN;SP1;PU0,0;";
    for (int i = 0; i < 2000; ++i) plot += "PD" + QByteArray::number(i) + ",100;";
    return plot + "PD40000,100;";
}

// Starts a form on `plot` and has its first pass pending on the next tick.
void StartWithPendingPass(TPlt& form) {
    StartForm(form);
    form.State.RedrawCountdown = 0;
}

}  // namespace

class RedrawTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { ClearSettings(); }

    // Largest X 15000, largest Y below 8438, shown at A4.
    void captionsAfterPass() {
        TPlt form({WriteFixture("wide.plt", WidePlot)});
        StartWithPendingPass(form);
        Control<QLineEdit>(form, "Edit1")->setText("/tmp/target.000");
        form.Timer1Timer();
        QCOMPARE(Control<QLabel>(form, "PlFormat")->text(), QStringLiteral(" PlotFile = A3"));
        QCOMPARE(Control<ClickPanel>(form, "Panel4")->caption(), QStringLiteral(" Screen = A4"));
        QCOMPARE(Control<QCheckBox>(form, "CheckBox4")->text(), QStringLiteral("Export From A3 to A0"));
        QCOMPARE(Control<QLabel>(form, "Label14")->text(), QStringLiteral("wide.plt"));
        QCOMPARE(form.State.OutputFile, QStringLiteral("/tmp/target.000"));
        QVERIFY(Control<QWidget>(form, "Panel3")->isVisible());
        QVERIFY(!form.State.StartupPending);
        QVERIFY(!QGuiApplication::overrideCursor());  // the hourglass is gone
    }

    // The pass draws into the form's canvas, which is also the snapshot shown
    // between passes; the clipboard is never touched.
    void passDrawsTheSnapshot() {
        QGuiApplication::clipboard()->setText("the user's text");
        TPlt form({WriteFixture("snapshot.plt", WidePlot)});
        StartWithPendingPass(form);
        form.State.BlackPens = true;
        form.Timer1Timer();
        const QImage& canvas = form.FormCanvas();
        QCOMPARE(canvas.size(), QSize(1024, 768));
        QCOMPARE(canvas.pixelColor(150, 400), QColor(Qt::black));
        QCOMPARE(canvas.pixelColor(500, 400), QColor(Qt::black));  // pen 2, but all pens black this pass
        QCOMPARE(canvas.pixelColor(150, 401), QColor(Qt::white));
        QCOMPARE(Control<PlotImage>(form, "Image1")->Picture(), canvas);
        QVERIFY(!form.State.BlackPens);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's text"));

        form.DoDraw();
        form.Timer1Timer();
        QCOMPARE(form.FormCanvas().pixelColor(500, 400), QColor(0, 0, 255));
    }

    // A key during a pass stops it after the command in hand; the steps after
    // the pass still run, and the plot's class reflects what was read.
    void keyStopsThePass() {
        TPlt form({WriteFixture("long.plt", LongPlot())});
        StartWithPendingPass(form);
        QTimer::singleShot(0, &form, [&form] { QTest::keyClick(&form, Qt::Key_Up); });
        form.Timer1Timer();
        QVERIFY(form.State.MaxX < 40000);
        QCOMPARE(form.State.PlotFormat, 4);
        QVERIFY(Control<QWidget>(form, "Panel3")->isVisible());
        // The pan the key asked for follows on the next tick.
        QCOMPARE(form.State.PanY, -1536);
        QVERIFY(form.Timer1->isActive());
        form.Timer1Timer();
        QCOMPARE(form.State.MaxX, 40000);
        QCOMPARE(form.State.PlotFormat, 0);
    }

    void escapeDuringPassCloses() {
        TPlt form({WriteFixture("long.plt", LongPlot())});
        StartWithPendingPass(form);
        QTimer::singleShot(0, &form, [&form] { QTest::keyClick(&form, Qt::Key_Escape); });
        form.Timer1Timer();
        QVERIFY(!form.isVisible());
        QVERIFY(form.State.MaxX < 40000);
    }

    // A tick that arrives while a pass lets messages through must not start a
    // second pass on the same canvas; the request waits for the next tick.
    void noPassInsideAPass() {
        TPlt form({WriteFixture("long.plt", LongPlot())});
        StartWithPendingPass(form);
        bool tickedInside = false;
        QTimer::singleShot(0, &form, [&] {
            form.DoDraw();
            form.Timer1Timer();
            tickedInside = true;
        });
        form.Timer1Timer();
        QVERIFY(tickedInside);
        QCOMPARE(form.State.MaxX, 40000);  // the outer pass ran to its end
        QVERIFY(form.Timer1->isActive());
        QCOMPARE(form.State.RedrawCountdown, 0);
        form.Timer1Timer();
        QVERIFY(!form.Timer1->isActive());
    }

    // After a crop pass the crop file is shown in its turn: format applied,
    // pan reset, sixteen ticks later, its name in Label14.
    void cropFileShownAfterCropPass() {
        TPlt form({WriteFixture("tocrop.plt", WidePlot)});
        StartWithPendingPass(form);
        const QString crop = TestHome().path() + "/tocrop.crp";
        form.State.CropMode = true;
        form.State.OutputFile = crop;
        form.State.PanX = 999;
        form.Timer1Timer();
        QVERIFY(!form.State.CropMode);
        QCOMPARE(form.State.CurrentFile, crop);
        QCOMPARE(form.State.PanX, 0);
        QCOMPARE(form.State.RedrawCountdown, -15);
        QVERIFY(form.Timer1->isActive());
        QVERIFY(QFileInfo(crop).isFile());
        form.Timer1Timer();
        QCOMPARE(Control<QLabel>(form, "Label14")->text(), QStringLiteral("tocrop.crp"));
    }

    // An export whose target cannot be written tells the user, naming it.
    void exportTargetNotWritable() {
        TPlt form({WriteFixture("export.plt", WidePlot)});
        StartWithPendingPass(form);
        const QString target = TestHome().path() + "/no such folder/out.000";
        form.State.ExportMode = true;
        form.State.OutputFile = target;
        const QString text = MessageBoxTextDuring([&] { form.Timer1Timer(); });
        QCOMPARE(text, "Cannot write " + target);
        QVERIFY(!form.State.ExportMode);
        QVERIFY(Control<QWidget>(form, "Panel3")->isVisible());
    }
};

VELLIX_UI_TEST_MAIN(RedrawTest)
#include "tst_redraw.moc"
