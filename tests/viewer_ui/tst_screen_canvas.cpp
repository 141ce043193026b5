// The form's screen pass draws through the raster canvas, which takes the
// pen over from the form's canvas and hands it back: a plot without pen
// selects, or one that puts the pen down before lifting it, goes on with the
// colour and the position the previous pass ended with.

#include "UiTestSupport.h"

namespace {

// At A4 on the 1024-pixel screen 11 plot units make a pixel: X 1100 is pixel
// column 100 and Y 4400 is pixel row 768 - 400.
const QByteArray RedLine = "IN;SP4;PU1100,4400;PD2200,4400;";
const QByteArray NoPenSelect = "IN;PD2200,2200;PU3300,2200;PD4400,2200;";

}  // namespace

class ScreenCanvasTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { ClearSettings(); }

    void penCarriesOverToTheNextPass() {
        TPlt form({WriteFixture("red.plt", RedLine)});
        StartForm(form);
        form.State.RedrawCountdown = 0;
        form.Timer1Timer();
        QCOMPARE(form.FormCanvas().pixelColor(150, 368), QColor(255, 0, 0));
        QCOMPARE(form.FormCanvas().pixelColor(200, 368), QColor(Qt::white));  // the end point is left out

        form.State.CurrentFile = WriteFixture("plain.plt", NoPenSelect);
        form.DoDraw();
        form.Timer1Timer();
        const QImage& canvas = form.FormCanvas();
        QCOMPARE(canvas.pixelColor(150, 368), QColor(Qt::white));  // a fresh canvas
        QCOMPARE(canvas.pixelColor(200, 368), QColor(255, 0, 0));  // drawn from where the last pass ended
        QCOMPARE(canvas.pixelColor(200, 500), QColor(255, 0, 0));
        QCOMPARE(canvas.pixelColor(350, 568), QColor(255, 0, 0));
        QCOMPARE(canvas.pixelColor(200, 568), QColor(Qt::white));
    }
};

VELLIX_UI_TEST_MAIN(ScreenCanvasTest)
#include "tst_screen_canvas.moc"
