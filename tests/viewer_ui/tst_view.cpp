// The view handlers as the user reaches them: the key table (also through a
// panel's edit box), the toolbar images, screen-format stepping, zoom, pan
// and the cursor read-out.

#include <QLabel>
#include <QLineEdit>

#include "ClickWidgets.h"
#include "UiTestSupport.h"

namespace {

// A form showing WidePlot after its first pass, at A4 and unpanned.
struct ShownPlot {
    TPlt form{{WriteFixture("view.plt", WidePlot)}};
    ShownPlot() {
        StartForm(form);
        RunPendingPass(form);
    }
};

}  // namespace

class ViewTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { ClearSettings(); }

    void keyTable_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<int>("panX");
        QTest::addColumn<int>("panY");
        QTest::addColumn<int>("viewWidth");
        // A pan step is twice the screen's size in pixels, as plot units.
        QTest::newRow("left arrow moves the picture right") << int(Qt::Key_Left) << false << 2048 << 0 << 11264;
        QTest::newRow("right arrow") << int(Qt::Key_Right) << false << -2048 << 0 << 11264;
        QTest::newRow("up arrow") << int(Qt::Key_Up) << false << 0 << -1536 << 11264;
        QTest::newRow("down arrow") << int(Qt::Key_Down) << false << 0 << 1536 << 11264;
        QTest::newRow("keypad plus") << int(Qt::Key_Plus) << true << 0 << 0 << 6144;
        QTest::newRow("main plus key") << int(Qt::Key_Equal) << false << 0 << 0 << 6144;
        QTest::newRow("shifted plus") << int(Qt::Key_Plus) << false << 0 << 0 << 6144;
        QTest::newRow("keypad minus") << int(Qt::Key_Minus) << true << 0 << 0 << 16384;
        QTest::newRow("main minus key") << int(Qt::Key_Minus) << false << 0 << 0 << 16384;
        QTest::newRow("shifted minus") << int(Qt::Key_Underscore) << false << 0 << 0 << 16384;
    }

    // Every key stops a running pass; pan and zoom redraw on the next tick.
    void keyTable() {
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(int, panX);
        QFETCH(int, panY);
        QFETCH(int, viewWidth);
        ShownPlot shown;
        TPlt& form = shown.form;
        QTest::keyClick(&form, Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(form.State.AbortDraw);
        QCOMPARE(form.State.PanX, panX);
        QCOMPARE(form.State.PanY, panY);
        QCOMPARE(form.State.ViewWidth, viewWidth);
        QCOMPARE(form.State.ScaleFactor, 1.0L / (static_cast<long double>(viewWidth) / 1024));
        QCOMPARE(form.State.RedrawCountdown, 0);
        QVERIFY(form.Timer1->isActive());
        QVERIFY(!Control<QWidget>(form, "Panel3")->isVisible());
        form.Timer1Timer();  // the pass runs on the next tick
        QVERIFY(!form.Timer1->isActive());
        QVERIFY(Control<QWidget>(form, "Panel3")->isVisible());
    }

    // Space goes back to the opened file at the format's scale, unpanned,
    // sixteen ticks later.
    void spaceRedrawsFromScratch() {
        ShownPlot shown;
        TPlt& form = shown.form;
        const QString opened = form.State.OpenedFile;
        QTest::keyClick(&form, Qt::Key_Plus);
        QTest::keyClick(&form, Qt::Key_Left);
        form.State.CurrentFile = "elsewhere.plt";
        QTest::keyClick(&form, Qt::Key_Space);
        QCOMPARE(form.State.CurrentFile, opened);
        QCOMPARE(form.State.ViewWidth, 11264);
        QCOMPARE(form.State.PanX, 0);
        QCOMPARE(form.State.RedrawCountdown, -15);
        QVERIFY(!Control<QWidget>(form, "Panel3")->isVisible());
        for (int tick = 0; tick < 15; ++tick) form.Timer1Timer();
        QVERIFY(form.Timer1->isActive());
        form.Timer1Timer();
        QVERIFY(!form.Timer1->isActive());
    }

    // The horizontal arrows' handler names are crossed with their hints; each
    // image moves the picture the way its hint says.
    void toolbarImages_data() {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("panX");
        QTest::addColumn<int>("panY");
        QTest::addColumn<int>("viewWidth");
        QTest::newRow("Image14") << "Image14"
                                 << "Move Left" << 2048 << 0 << 11264;
        QTest::newRow("Image12") << "Image12"
                                 << "Move Riight" << -2048 << 0 << 11264;
        QTest::newRow("Image11") << "Image11"
                                 << "Move Up" << 0 << -1536 << 11264;
        QTest::newRow("Image13") << "Image13"
                                 << "Move Douwn" << 0 << 1536 << 11264;
        QTest::newRow("Image7") << "Image7"
                                << "Zoom In" << 0 << 0 << 6144;
        QTest::newRow("Image6") << "Image6"
                                << "Zoom Out" << 0 << 0 << 16384;
    }

    void toolbarImages() {
        QFETCH(QString, image);
        QFETCH(QString, hint);
        QFETCH(int, panX);
        QFETCH(int, panY);
        QFETCH(int, viewWidth);
        ShownPlot shown;
        auto* control = Control<ClickImage>(shown.form, image.toLatin1().constData());
        QCOMPARE(control->toolTip(), hint);
        QTest::mouseClick(control, Qt::LeftButton);
        QCOMPARE(shown.form.State.PanX, panX);
        QCOMPARE(shown.form.State.PanY, panY);
        QCOMPARE(shown.form.State.ViewWidth, viewWidth);
    }

    // A0, A1, A2, A3, A4, A0 …: each step resets zoom and pan, stores the
    // format and waits sixteen ticks.
    void screenFormatStepping() {
        ShownPlot shown;
        TPlt& form = shown.form;
        auto* panel = Control<ClickPanel>(form, "Panel4");
        QCOMPARE(panel->toolTip(), QStringLiteral("Select Screenformat"));
        QTest::keyClick(&form, Qt::Key_Plus);
        QTest::keyClick(&form, Qt::Key_Up);
        const int widths[] = {31744, 26624, 21504, 16384, 11264, 31744};
        for (int step = 0; step < 6; ++step) {
            QTest::mouseClick(panel, Qt::LeftButton);
            const int format = step % 5;
            QCOMPARE(form.State.ScreenFormat, format);
            QCOMPARE(form.State.ViewWidth, widths[step]);
            QCOMPARE(form.State.PanY, 0);
            QCOMPARE(form.State.RedrawCountdown, -15);
            QCOMPARE(panel->caption(), QStringLiteral(" Screen = A%1").arg(format));
            QCOMPARE(StoredOption("ScreenFormaat"), std::to_string(format));
        }
    }

    // Two steps in from A3 give 6144, one out 11264 while the caption stays A3;
    // zoom in stops at 1024, the narrowest width every format reaches.
    void zoomSteps() {
        StoreOption("ScreenFormaat", "3");
        ShownPlot shown;
        TPlt& form = shown.form;
        QCOMPARE(form.State.ViewWidth, 16384);
        form.ZIPnlClick();
        form.ZIPnlClick();
        QCOMPARE(form.State.ViewWidth, 6144);
        form.ZOPnlClick();
        QCOMPARE(form.State.ViewWidth, 11264);
        RunPendingPass(form);
        QCOMPARE(Control<ClickPanel>(form, "Panel4")->caption(), QStringLiteral(" Screen = A3"));
        form.ZIPnlClick();
        form.ZIPnlClick();
        QCOMPARE(form.State.ViewWidth, 1024);
        RunPendingPass(form);
        form.ZIPnlClick();
        QCOMPARE(form.State.ViewWidth, 1024);
        QCOMPARE(form.State.ScaleFactor, 1.0L);
        QVERIFY(!form.Timer1->isActive());
    }

    // With ScaleFactor 0.1 and no pan, (100, 758) on a 768-pixel screen is plot
    // point (1000, 90); the pan is added after rounding.
    void cursorReadout() {
        ShownPlot shown;
        TPlt& form = shown.form;
        auto* image = Control<PlotImage>(form, "Image1");
        form.State.ScaleFactor = 0.1L;
        QTest::mouseMove(image, QPoint(100, 758));
        QTRY_COMPARE(Control<QLabel>(form, "XLabel")->text(), QStringLiteral(" X = 1000"));
        QCOMPARE(Control<QLabel>(form, "YLabel")->text(), QStringLiteral(" Y = 90"));
        form.State.PanX = -5;
        form.State.PanY = 7;
        QTest::mouseMove(image, QPoint(101, 757));
        QTRY_COMPARE(Control<QLabel>(form, "XLabel")->text(), QStringLiteral(" X = 1005"));
        QCOMPARE(Control<QLabel>(form, "YLabel")->text(), QStringLiteral(" Y = 107"));
    }

    // Every value the read-out can show is there in full, the longest in a
    // smaller font, and the toolbar's other controls stay where they are.
    void cursorReadoutLongValues_data() {
        QTest::addColumn<long double>("scale");
        QTest::addColumn<int>("panX");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        // Twenty zoom-out steps from A4: 1024 / (11264 + 20 * 5120).
        QTest::newRow("A4 zoomed out") << 1024.0L / 113664 << 0 << " X = 111000"
                                       << " Y = 999";
        QTest::newRow("five digits") << 0.05L << 0 << " X = 20000"
                                     << " Y = 180";
        QTest::newRow("ten characters, signed") << 1.0L << -999999999 << " X = -999998999"
                                                << " Y = 9";
        QTest::newRow("ten digits") << 1.0L << 2147480000 << " X = 2147481000"
                                    << " Y = 9";
    }

    void cursorReadoutLongValues() {
        QFETCH(long double, scale);
        QFETCH(int, panX);
        QFETCH(QString, x);
        QFETCH(QString, y);
        ShownPlot shown;
        TPlt& form = shown.form;
        QMap<QString, QRect> before;
        for (QWidget* w : Control<QWidget>(form, "Panel3")->findChildren<QWidget*>()) {
            before[w->objectName()] = w->geometry();
        }
        form.State.ScaleFactor = scale;
        form.State.PanX = panX;
        // From elsewhere first: a move to where the pointer already is reports nothing.
        QTest::mouseMove(Control<PlotImage>(form, "Image1"), QPoint(1, 1));
        QTest::mouseMove(Control<PlotImage>(form, "Image1"), QPoint(1000, 758));
        auto* xLabel = Control<QLabel>(form, "XLabel");
        auto* yLabel = Control<QLabel>(form, "YLabel");
        QTRY_COMPARE(xLabel->text(), x);
        QCOMPARE(yLabel->text(), y);
        for (QLabel* label : {xLabel, yLabel}) {
            QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->contentsRect().width(),
                     qPrintable(label->text()));
            QVERIFY(QFontInfo(label->font()).pixelSize() >= 7);
            // Ends before the format captions begin.
            QVERIFY(label->geometry().right() < Control<QWidget>(form, "Panel4")->x());
        }
        for (QWidget* w : Control<QWidget>(form, "Panel3")->findChildren<QWidget*>()) {
            QCOMPARE(w->geometry(), before.value(w->objectName()));
        }
    }

    // Started with a missing file and panned, a pass has run but no format was
    // ever applied: there is no scale to read the cursor with.
    void cursorReadoutWithoutScale() {
        TPlt form({TestHome().path() + "/missing.plt"});
        StartForm(form);
        QTest::keyClick(&form, Qt::Key_Left);
        RunPendingPass(form);
        QVERIFY(!form.State.StartupPending);
        QCOMPARE(form.State.ScaleFactor, 0.0L);
        QTest::mouseMove(Control<PlotImage>(form, "Image1"), QPoint(100, 100));
        QCOMPARE(Control<QLabel>(form, "XLabel")->text(), QStringLiteral(" X = "));
    }

    // The form sees keys typed into a panel's edit box, once each, and leaves
    // them to the box as well.
    void keysInAnEditBox() {
        ShownPlot shown;
        TPlt& form = shown.form;
        Control<QWidget>(form, "Panel5")->show();
        auto* edit = Control<QLineEdit>(form, "Edit5");
        edit->clear();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Space);
        QCOMPARE(edit->text(), QStringLiteral(" "));
        QCOMPARE(form.State.RedrawCountdown, -15);
        QTest::keyClick(edit, Qt::Key_Left);
        QCOMPARE(form.State.PanX, 2048);
        QCOMPARE(edit->cursorPosition(), 0);
        QTest::keyClick(edit, Qt::Key_Up);  // a line edit passes this key on to its parents
        QCOMPARE(form.State.PanY, -1536);
    }

    // A key pressed while another is still held (Shift before the main
    // keyboard's plus, or two arrows at once) is a key of its own.
    void keyPressedWhileAnotherIsHeld() {
        ShownPlot shown;
        TPlt& form = shown.form;
        QTest::keyPress(&form, Qt::Key_Shift);
        QTest::keyPress(&form, Qt::Key_Plus, Qt::NoModifier);
        QCOMPARE(form.State.ViewWidth, 6144);
        QTest::keyPress(&form, Qt::Key_Left);
        QTest::keyPress(&form, Qt::Key_Up);
        QCOMPARE(form.State.PanX, 2048);
        QCOMPARE(form.State.PanY, -1536);
    }

    void escapeCloses() {
        ShownPlot shown;
        QVERIFY(shown.form.isVisible());
        QTest::keyClick(&shown.form, Qt::Key_Escape);
        QVERIFY(!shown.form.isVisible());
    }

    void closeButton() {
        ShownPlot shown;
        auto* close = Control<ClickPanel>(shown.form, "Panel14");
        QCOMPARE(close->caption(), QStringLiteral("&Close"));
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!shown.form.isVisible());
    }
};

VELLIX_UI_TEST_MAIN(ViewTest)
#include "tst_view.moc"
