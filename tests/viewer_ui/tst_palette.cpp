// The pen palette: opening it, stepping the swatches through the colour
// cycle, "Ok" and "Restore Pen".

#include <QPushButton>

#include "ClickWidgets.h"
#include "UiTestSupport.h"

namespace {

ClickPanel* Swatch(TPlt& form, int pen) {
    return Control<ClickPanel>(form, ("Pen" + std::to_string(pen) + "Pnl").c_str());
}

}  // namespace

class PaletteTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { ClearSettings(); }

    void toolbarAndPlotterPanelOpenIt() {
        TPlt form({});
        StartForm(form);
        auto* palette = Control<QWidget>(form, "Panel1");
        QVERIFY(!palette->isVisible());
        QTest::mouseClick(Control<ClickImage>(form, "Image9"), Qt::LeftButton);
        QVERIFY(palette->isVisible());
        palette->hide();
        Control<QPushButton>(form, "Button9")->click();  // the plotter panel's "PenColor"
        QVERIFY(palette->isVisible());
    }

    // Each click steps the swatch alone; six bring it back where it started.
    void swatchStepsThroughTheCycle() {
        TPlt form({});
        StartForm(form);
        const ColorValue cycle[] = {0x000000, 0xFF0000, 0x008000, 0x0000FF, 0xFF00FF, 0xFFFF00};
        auto* swatch = Swatch(form, 3);
        swatch->SetColor(cycle[0]);
        for (int click = 1; click <= 6; ++click) {
            QTest::mouseClick(swatch, Qt::LeftButton);
            QCOMPARE(swatch->Color(), cycle[click % 6]);
        }
        QCOMPARE(form.State.PenColors[3], Colors::Green);  // not applied before "Ok"
    }

    // A stored colour outside the cycle is used, and its swatch does not step.
    void colourOutsideTheCycleStays() {
        StoreOption("Pen1", "8421504");  // grey
        for (int pen = 2; pen <= 6; ++pen) StoreOption("Pen" + std::to_string(pen), "0");
        TPlt form({});
        StartForm(form);
        QCOMPARE(form.State.PenColors[1], ColorValue(8421504));
        QTest::mouseClick(Swatch(form, 1), Qt::LeftButton);
        QCOMPARE(Swatch(form, 1)->Color(), ColorValue(8421504));
    }

    // "Ok" applies and stores the swatches as signed decimals; "Restore Pen"
    // alone changes only the swatches.
    void okAppliesAndRestorePenWaitsForIt() {
        TPlt form({});
        StartForm(form);
        form.Button9Click();
        QTest::mouseClick(Swatch(form, 1), Qt::LeftButton);  // black -> blue
        QTest::mouseClick(Swatch(form, 6), Qt::LeftButton);  // aqua -> black
        Control<QPushButton>(form, "Button10")->click();
        QVERIFY(!Control<QWidget>(form, "Panel1")->isVisible());
        QCOMPARE(form.State.PenColors[1], Colors::Blue);
        QCOMPARE(form.State.PenColors[6], Colors::Black);
        QCOMPARE(StoredOption("Pen1"), "16711680");
        QCOMPARE(StoredOption("Pen6"), "0");

        Control<QPushButton>(form, "Button11")->click();
        QCOMPARE(Swatch(form, 1)->Color(), Colors::Black);
        QCOMPARE(Swatch(form, 6)->Color(), Colors::Aqua);
        QCOMPARE(form.State.PenColors[1], Colors::Blue);
        QCOMPARE(StoredOption("Pen1"), "16711680");

        Control<QPushButton>(form, "Button10")->click();
        const char* defaults[] = {"0", "16711680", "32768", "255", "16711935", "16776960"};
        for (int pen = 1; pen <= 6; ++pen) {
            QCOMPARE(form.State.PenColors[pen], DefaultPenColors[pen]);
            QCOMPARE(StoredOption("Pen" + std::to_string(pen)), defaults[pen - 1]);
        }
    }
};

VELLIX_UI_TEST_MAIN(PaletteTest)
#include "tst_palette.moc"
