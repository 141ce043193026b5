// The form in a real X window: the first pass draws the plot where the view
// transform puts it, and the screen shows those pixels.

#include <QScreen>

#include "../viewer_ui/UiTestSupport.h"

class WindowTest : public QObject {
    Q_OBJECT

  private slots:
    void drawnPlotOnScreen() {
        // At A4 on a 1024-pixel screen a plot unit is 1024 / 11264 pixels, so
        // Y 4050 lands on row 400 and X 350..3450 on columns 32..314.
        const QString plot = WriteFixture("window.plt",
                                          "IN;SP1;PU350,4050;PD3450,4050;PD3450,7150;"
                                          "SP2;PU4050,4050;PD7150,4050;SP4;PU350,650;PD3450,650;");
        TPlt form({plot});
        StartForm(form);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.geometry(), QRect(0, 0, 1024, 768));
        QTRY_VERIFY_WITH_TIMEOUT(!form.State.StartupPending, 5000);
        QTRY_VERIFY(Control<QWidget>(form, "Panel3")->isVisible());
        QTest::qWait(200);  // let the X server show the last repaint

        const QImage shot = form.screen()->grabWindow(0).toImage();
        const struct {
            QPoint at;
            QColor expected;
        } pixels[] = {
            {{150, 400}, Qt::black},                                        // pen 1, bottom edge
            {{314, 250}, Qt::black},                                        // pen 1, right edge
            {{500, 400}, QColor(0, 0, 255)},                                // pen 2
            {{150, Round(768 - 650 * 1024.0 / 11264)}, QColor(255, 0, 0)},  // pen 4
            {{150, 401}, Qt::white},                                        // beside a line: background
            {{800, 600}, Qt::white},
        };
        for (const auto& pixel : pixels) {
            QCOMPARE(shot.pixelColor(pixel.at), pixel.expected);
        }
        // The toolbar is back on top, in the panel colour, not the white form.
        QVERIFY(shot.pixelColor(700, 15) != QColor(Qt::white));
    }

  private:
    static int Round(double v) { return static_cast<int>(std::nearbyint(v)); }
};

VELLIX_UI_TEST_MAIN(WindowTest)
#include "tst_window.moc"
