// The rubber band, the zoom window, the crop panel and the crop file, and the
// fit view, driven on the form as the user reaches them.

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include "ClickWidgets.h"
#include "UiTestSupport.h"

namespace {

// At A4 on the 1024-pixel screen a plot unit is 1/11 pixel: Y 4224 is row 384.
const QByteArray LinePlot = "IN;SP1;PU0,4224;PD11264,4224;";

// The opened plot after its first pass, at A4 and unpanned.
struct ShownPlot {
    // The form is built with the written plot as its only argument; folder is declared before
    // form, so it is already set when form's initializer writes plot.plt into it, and swapping the
    // two fields would hand WriteIn an empty folder.
    explicit ShownPlot(const QString& name, const QByteArray& plot = LinePlot)
        : folder(FreshFolder(name)), form({WriteIn(folder, "plot.plt", plot)}) {
        // StartForm waits for the start-up and RunPendingPass runs the first pass's ticks at once,
        // so each case begins with the plot drawn and no timer pending.
        StartForm(form);
        RunPendingPass(form);
    }
    // Only a press and a move with the left button held are sent, never a release; the cases read
    // the band straight after the move.
    void Drag(QPoint from, QPoint to) {
        form.FormMouseDown(Qt::LeftButton, from.x(), from.y());
        form.FormMouseMove(Qt::LeftButton, to.x(), to.y());
    }
    QString folder;
    TPlt form;
};

// Scans every pixel of the area, its bottom and right edges included (QRect(0, 651, 201, 3) covers
// rows 651 to 653 and columns 0 to 200), and stops at the first one that is not pure white.
bool HasInk(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white)) return true;
    return false;
}

// An unreadable or absent file reads as an empty array, so a crop file that was never written
// compares as empty instead of failing the read.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class CropTest : public QObject {
    Q_OBJECT

  private slots:
    // Each case starts from no stored settings, so offsets or the centre choice stored by one case
    // do not reach the next.
    void init() { ClearSettings(); }

    void dragDrawsTheFrame() {
        ShownPlot shown("drag");
        // Dragged from bottom right to top left; the stored rectangle comes out normalised to
        // (100,50)-(300,200).
        shown.Drag({300, 200}, {100, 50});
        const CropFrame& frame = shown.form.State.Frame;
        QCOMPARE(frame.SelectionRect, QRect(QPoint(100, 50), QPoint(300, 200)));
        auto* image = Control<PlotImage>(shown.form, "Image1");
        // 700 matches the band's perimeter, 2 × (200 + 150).
        QCOMPARE(image->Frame().size(), std::size_t{700});
        QCOMPARE(image->Frame().front().At, QPoint(300, 200));
        QVERIFY(image->Frame().front().Red);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
        // The next press takes the old frame away.
        shown.form.FormMouseDown(Qt::LeftButton, 10, 10);
        // The press at 10,10 removes the old frame before any new band exists.
        QVERIFY(image->Frame().empty());
    }

    // While the viewer starts the mouse only stops the pass.
    void nothingWhileStartupPending() {
        // Setting StartupPending by hand after the start makes the form behave as if it were still
        // starting.
        ShownPlot shown("startup");
        shown.form.State.StartupPending = true;
        shown.Drag({300, 200}, {100, 50});
        QCOMPARE(shown.form.State.Frame.SelectionWidth, 0);
        QVERIFY(shown.form.State.AbortDraw);
    }

    void zoomWindowAndRightButton() {
        ShownPlot shown("zoom");
        TPlt& form = shown.form;
        // A left press then a right press at the same point: no band was dragged, so the right
        // button has nothing to zoom to.
        form.FormMouseDown(Qt::LeftButton, 100, 300);
        form.FormMouseDown(Qt::RightButton, 100, 300);  // a click without a move: no zoom
        QVERIFY(!form.Timer1->isActive());
        QCOMPARE(form.State.PanX, 0);
        // The band is 200 pixels wide (100 to 300) and 100 high (300 to 400).
        shown.Drag({100, 300}, {300, 400});
        form.FormMouseDown(Qt::RightButton, 500, 500);  // zooms to the last band
        QCOMPARE(form.State.PanX, 1100);                // 100 pixels at 1/11
        // 8448 is 768 rows × 11 units; 4400 is the band's lower edge, row 400 × 11, counted down
        // from the top because plot Y rises upward.
        QCOMPARE(form.State.PanY, 8448 - 4400);
        // The band's 200 pixels are 2200 plot units, spread over the 1024 screen pixels.
        QCOMPARE(form.State.ScaleFactor, 1.0L / (2200.0L / 1024));
        QVERIFY(form.Timer1->isActive());
        // With the countdown at 0 a single tick finishes the zoom pass, as the next two lines
        // check.
        QCOMPARE(form.State.RedrawCountdown, 0);
        form.Timer1Timer();
        QVERIFY(!form.Timer1->isActive());
    }

    void cropOkWritesAndShowsTheCropFile() {
        ShownPlot shown("crop");
        TPlt& form = shown.form;
        // The band covers plot X 1100 to 3300 and plot Y (768 - 500) × 11 = 2948 to (768 - 300) ×
        // 11 = 5148, so the line at Y 4224 lies inside it.
        shown.Drag({100, 300}, {300, 500});
        form.CropBtnClick();
        QVERIFY(Control<QWidget>(form, "Panel5")->isVisible());
        const QString cropFile = shown.folder + "/plot.crp";
        // The panel proposes the plot's own name with the .crp extension, in the plot's folder.
        QCOMPARE(Control<QLineEdit>(form, "Edit5")->text(), cropFile);
        Control<QLineEdit>(form, "Edit2")->setText("0");
        Control<QLineEdit>(form, "Edit3")->setText("0");
        QTest::mouseClick(Control<QPushButton>(form, "Button4"), Qt::LeftButton);
        QVERIFY(!Control<QWidget>(form, "Panel5")->isVisible());
        QCOMPARE(StoredOption("OffsetX"), std::string("0"));
        QCOMPARE(StoredOption("ScreenCenter"), std::string("0"));
        form.Timer1Timer();  // the crop pass
        // Enters at the left edge (plot X 1100, the origin), leaves at the right (X 3300).
        QCOMPARE(ReadAll(cropFile),
                 QByteArray("IN;\r\nSP1;\r\nPU0,1276;PD2200,1276;PD2200,1276;\r\nPU0,0;SP0;PG;\r\n"));
        // After the crop pass the form shows the crop file and leaves crop mode.
        QCOMPARE(form.State.CurrentFile, cropFile);
        QVERIFY(!form.State.CropMode);
        RunPendingPass(form);  // the crop file drawn, at the format's scale
        QCOMPARE(form.State.PanX, 0);
        QVERIFY(HasInk(form.FormCanvas(), QRect(0, 768 - 117, 201, 3)));  // Y 1276 is row 652
        // X 2200 at 1/11 is column 200, so from column 202 on the row must stay blank.
        QVERIFY(!HasInk(form.FormCanvas(), QRect(202, 640, 600, 30)));
        // The redraw panel goes back from the crop file to the plot that was opened.
        form.RedrawPnlClick();
        QCOMPARE(form.State.CurrentFile, form.State.OpenedFile);
    }

    void paperCentreStoresAndCentres() {
        ShownPlot shown("centre");
        TPlt& form = shown.form;
        // This band is 100 pixels wide and 200 high, the figures the offsets below are taken from.
        shown.Drag({100, 100}, {200, 300});
        form.CropBtnClick();
        Control<QCheckBox>(form, "CheckBox1")->setChecked(true);
        form.Button4Click();
        QCOMPARE(StoredOption("ScreenCenter"), std::string("1"));
        QCOMPARE(form.State.CropOffsetX, 5082);  // (1024 - 100) * 0.5 * 11
        QCOMPARE(form.State.CropOffsetY, 3124);  // (768 - 200) * 0.5 * 11
        // Centring leaves the form in crop mode; the crop itself waits for the next pass, which
        // this case never runs.
        QVERIFY(form.State.CropMode);
        form.Button12Click();
        QCOMPARE(Control<QLineEdit>(form, "Edit2")->text(), QString("7480"));
        QCOMPARE(Control<QLineEdit>(form, "Edit3")->text(), QString("3025"));
    }

    void badOffsetEndsSilently() {
        ShownPlot shown("badoffset");
        TPlt& form = shown.form;
        shown.Drag({100, 100}, {200, 300});
        form.CropBtnClick();
        // A decimal offset is not accepted by Ok.
        Control<QLineEdit>(form, "Edit2")->setText("12.5");
        form.Button4Click();
        QVERIFY(!Control<QWidget>(form, "Panel5")->isVisible());
        QVERIFY(!form.State.CropMode);
        QVERIFY(!form.Timer1->isActive());
        // Compares to an empty string because nothing was stored since init cleared the settings.
        QCOMPARE(StoredOption("OffsetX"), std::string());
    }

    void narrowSelectionOrCancelWritesNothing() {
        ShownPlot shown("cancel");
        TPlt& form = shown.form;
        shown.Drag({100, 100}, {103, 300});
        form.CropBtnClick();  // three pixels wide: nothing
        QVERIFY(!Control<QWidget>(form, "Panel5")->isVisible());
        // A band wide enough opens the panel; clicking Button5 then closes it with crop mode off.
        shown.Drag({100, 100}, {200, 300});
        form.CropBtnClick();
        QTest::mouseClick(Control<QPushButton>(form, "Button5"), Qt::LeftButton);
        QVERIFY(!Control<QWidget>(form, "Panel5")->isVisible());
        QVERIFY(!form.State.CropMode);
        QTest::keyClick(&form, Qt::Key_Plus);  // a later pass is a screen pass
        form.Timer1Timer();
        // No crop file may appear beside the plot even after a later pass has run.
        QVERIFY(!QFileInfo::exists(shown.folder + "/plot.crp"));
    }

    // The crop must never replace the plot it reads: refused, the panel stays.
    void refusesTheOpenPlotAsTarget() {
        ShownPlot shown("self");
        TPlt& form = shown.form;
        // The plot's bytes are kept to prove afterwards that the refused crop left them unchanged.
        const QByteArray before = ReadAll(form.State.CurrentFile);
        shown.Drag({100, 100}, {200, 300});
        form.CropBtnClick();
        // The "/./" spelling names the same file as the opened plot, so the refusal must compare
        // the files themselves, not the typed text.
        Control<QLineEdit>(form, "Edit5")->setText(shown.folder + "/./plot.plt");
        // The box is closed by the poll, so Button4Click can return.
        const QString text = MessageBoxTextDuring([&] { form.Button4Click(); });
        QVERIFY(text.contains("cannot overwrite"));
        QVERIFY(Control<QWidget>(form, "Panel5")->isVisible());
        QVERIFY(!form.State.CropMode);
        QCOMPARE(ReadAll(form.State.CurrentFile), before);
    }

    void unwritableTargetIsReportedAndNotShown() {
        ShownPlot shown("unwritable");
        TPlt& form = shown.form;
        const QString opened = form.State.CurrentFile;
        shown.Drag({100, 100}, {200, 300});
        form.CropBtnClick();
        // Ok is accepted with this target; the missing folder only shows when the crop pass tries
        // to write.
        Control<QLineEdit>(form, "Edit5")->setText(shown.folder + "/no/such/folder/x.crp");
        form.Button4Click();
        // The crop pass runs inside the tick, and its message box must name the target file.
        const QString text = MessageBoxTextDuring([&] { form.Timer1Timer(); });
        QVERIFY(text.contains("x.crp"));
        // The failed crop leaves the opened plot shown.
        QCOMPARE(form.State.CurrentFile, opened);
        QVERIFY(!form.State.CropMode);
    }

    // A crop confirmed while a screen pass runs waits for its own pass.
    void okDuringAScreenPassCropsOnTheNextPass() {
        ShownPlot shown("during");
        TPlt& form = shown.form;
        shown.Drag({100, 300}, {300, 500});
        form.CropBtnClick();
        // DoDraw starts a screen pass, which the next tick runs.
        form.DoDraw();
        bool confirmed = false;
        // The Ok arrives from inside the pass, as a click let through would.
        QTimer::singleShot(0, &form, [&] {
            form.Button4Click();
            confirmed = true;
        });
        form.Timer1Timer();
        QVERIFY(confirmed);
        // The pass under way stays a screen pass: the plot is still shown, with crop mode set for
        // later.
        QCOMPARE(form.State.CurrentFile, form.State.OpenedFile);
        QVERIFY(form.State.CropMode);
        // The next tick is the crop pass and switches to the crop file.
        form.Timer1Timer();
        QCOMPARE(form.State.CurrentFile, shown.folder + "/plot.crp");
    }

    // A plot wholly at negative coordinates shows nothing at A4; F brings it in.
    void fitShowsAPlotAtNegativeCoordinates() {
        // X -90000 to -80000 and Y -50000 to -45000 lie wholly below the A4 view's origin, so the
        // start-up pass leaves the canvas white.
        ShownPlot shown("fit", "IN;SP1;PU-90000,-50000;PD-80000,-45000;PD-80000,-50000;");
        TPlt& form = shown.form;
        QVERIFY(!HasInk(form.FormCanvas(), form.rect()));
        QTest::keyClick(&form, Qt::Key_F);
        // F starts a pass at once.
        QVERIFY(form.Timer1->isActive());
        form.Timer1Timer();
        const QRect margin = form.rect().adjusted(10, 10, -10, -10);
        QVERIFY(HasInk(form.FormCanvas(), margin));
        QVERIFY(!HasInk(form.FormCanvas(), QRect(0, 0, 10, form.height())));
        // Space goes back to the screen format.
        QTest::keyClick(&form, Qt::Key_Space);
        QCOMPARE(form.State.PanX, 0);
        // 11264 is 1024 × 11, the 1/11 scale of the screen format.
        QCOMPARE(form.State.ScaleFactor, 1.0L / (11264.0L / 1024));
    }

    void fitLeavesAnEmptyPlotAlone() {
        // A pen-up move draws nothing, so F has nothing to fit: no pass starts and the scale
        // stays.
        ShownPlot shown("fitempty", "IN;SP1;PU500,500;");
        TPlt& form = shown.form;
        const long double scale = form.State.ScaleFactor;
        QTest::keyClick(&form, Qt::Key_F);
        QVERIFY(!form.Timer1->isActive());
        QCOMPARE(form.State.ScaleFactor, scale);
    }

    void renderFit() {
        const QString plot = WriteFixture("fit.plt", "IN;SP1;PU-90000,-50000;PD-80000,-50000;");
        const QString out = TestHome().path() + "/fit.png";
        QProcess vellix;
        // The built program renders the fitted plot to a PNG without showing the form; a run
        // longer than 30 seconds fails the case.
        vellix.start(QStringLiteral(VELLIX_PATH), {"--render", out, "--fit", plot});
        QVERIFY(vellix.waitForFinished(30000));
        QCOMPARE(vellix.exitCode(), 0);
        const QImage image(out);
        QCOMPARE(image.size(), QSize(1024, 768));
        // The single horizontal line must appear across the middle rows of the 768-pixel image,
        // clear of a 20-column left margin.
        QVERIFY(HasInk(image, QRect(30, 382, 964, 5)));  // the line across, centred
        QVERIFY(!HasInk(image, QRect(0, 0, 20, 768)));
    }
};

// The macro prepares the private folders and the offscreen screen before QApplication is created.
VELLIX_UI_TEST_MAIN(CropTest)
#include "tst_crop.moc"
