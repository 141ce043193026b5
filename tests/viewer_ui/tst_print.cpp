// Printing: the print panel and one pass on a printer, here a printer to a
// PDF file in place of the dialog, whose page is rasterised to check its pixels.

#include <QCheckBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>

#include "ClickWidgets.h"
#include "UiTestSupport.h"

namespace {

// A thick red (pen 4) band of horizontal lines across the A4 view's width,
// and a blue (pen 2) band below it.
QByteArray BandsPlot() {
    QByteArray plot = "IN;SP4;";
    for (int y = 6000; y < 6400; y += 8)
        plot += "PU500," + QByteArray::number(y) + ";PD10500," + QByteArray::number(y) + ";";
    plot += "SP2;";
    for (int y = 3000; y < 3400; y += 8)
        plot += "PU500," + QByteArray::number(y) + ";PD10500," + QByteArray::number(y) + ";";
    return plot;
}

// The page of `pdf` as an image, without smoothing so lines keep their colour.
QImage Rasterise(const QString& pdf) {
    const QString prefix = pdf + "-page";
    QProcess::execute("pdftoppm", {"-r", "50", "-png", "-aa", "no", "-aaVector", "no", "-singlefile", pdf, prefix});
    return QImage(prefix + ".png");
}

struct Inks {
    int red = 0, blue = 0, black = 0;
};

Inks CountInks(const QImage& page) {
    Inks inks;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++inks.red;
            if (c.blue() > 200 && c.red() < 80 && c.green() < 80) ++inks.blue;
            if (c.red() < 60 && c.green() < 60 && c.blue() < 60) ++inks.black;
        }
    }
    return inks;
}

// Stands in for the dialog: confirms it on a printer to `pdf`, or cancels it.
std::function<bool(QPrinter&)> PdfPrinter(const QString& pdf, bool confirm = true) {
    return [pdf, confirm](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return confirm;
    };
}

}  // namespace

class PrintTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { ClearSettings(); }

    void colourAndBlack_data() {
        QTest::addColumn<bool>("black");
        QTest::newRow("Print Color ") << false;
        QTest::newRow("Print Black") << true;
    }

    // The page shows the A4 view across its width, in the pens' colours or all black.
    void colourAndBlack() {
        QFETCH(bool, black);
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) QSKIP("pdftoppm (poppler-utils) is not installed");
        const QString folder = FreshFolder(black ? "printblack" : "printcolour");
        TPlt form({WriteIn(folder, "bands.plt", BandsPlot())});
        StartForm(form);
        RunPendingPass(form);
        QTest::mouseClick(Control<ClickImage>(form, "Image10"), Qt::LeftButton);
        QVERIFY(Control<QWidget>(form, "PrintPanel")->isVisible());
        auto* box = Control<QCheckBox>(form, "CheckBox3");
        QCOMPARE(box->text(), QStringLiteral("Print Color "));
        box->setChecked(black);
        QCOMPARE(box->text(), black ? QStringLiteral("Print Black") : QStringLiteral("Print Color "));
        const long double screenScale = form.State.ScaleFactor;
        form.PrintDialog1 = PdfPrinter(folder + "/page.pdf");
        Control<QPushButton>(form, "Button13")->click();

        QVERIFY(!Control<QWidget>(form, "PrintPanel")->isVisible());
        QVERIFY(!form.State.PrintMode);
        QVERIFY(!form.State.BlackPens);  // the plotter panel's box shows "Color"
        QCOMPARE(form.State.ScaleFactor, screenScale);
        const QImage page = Rasterise(folder + "/page.pdf");
        QVERIFY(!page.isNull());
        const Inks inks = CountInks(page);
        if (black) {
            QCOMPARE(inks.red, 0);
            QCOMPARE(inks.blue, 0);
            QVERIFY(inks.black > 1000);
        } else {
            QVERIFY(inks.red > 1000);
            QVERIFY(inks.blue > 1000);
            QCOMPARE(inks.black, 0);
        }
        // The view's width spans the page's: the bands reach across most of it.
        int firstInked = page.width(), lastInked = -1;
        for (int x = 0; x < page.width(); ++x) {
            for (int y = 0; y < page.height(); ++y) {
                if (page.pixelColor(x, y) != QColor(Qt::white)) {
                    firstInked = std::min(firstInked, x);
                    lastInked = std::max(lastInked, x);
                }
            }
        }
        QVERIFY2(
            firstInked < page.width() / 10 && lastInked > page.width() * 8 / 10,
            qPrintable(QStringLiteral("inked from %1 to %2 of %3").arg(firstInked).arg(lastInked).arg(page.width())));
    }

    // Nothing is printed; the after-steps run all the same.
    void cancelledDialog() {
        const QString folder = FreshFolder("printcancel");
        TPlt form({WriteIn(folder, "bands.plt", BandsPlot())});
        StartForm(form);
        RunPendingPass(form);
        Control<QCheckBox>(form, "CheckBox2")->setChecked(true);  // the plotter panel on "Black"
        form.Image10Click();
        form.PrintDialog1 = PdfPrinter(folder + "/page.pdf", false);
        Control<QPushButton>(form, "Button13")->click();
        QVERIFY(!QFile::exists(folder + "/page.pdf"));
        QVERIFY(!Control<QWidget>(form, "PrintPanel")->isVisible());
        QVERIFY(form.State.BlackPens);
        QVERIFY(!form.State.PrintMode);
    }

    // A printer that cannot take the document says so once; the plot is kept.
    void printerThatFails() {
        const QString folder = FreshFolder("printfail");
        const QString plot = WriteIn(folder, "bands.plt", BandsPlot());
        TPlt form({plot});
        StartForm(form);
        RunPendingPass(form);
        const QString pdf = folder + "/no such folder/page.pdf";
        form.PrintDialog1 = PdfPrinter(pdf);
        const QString text = MessageBoxTextDuring([&] { form.Button7Click(); });
        QCOMPARE(text, "Cannot print on " + pdf);
        QVERIFY(!form.State.PrintMode);
        QCOMPARE(ReadAll(plot), BandsPlot());
    }

    void nothingOpenNothingPrinted() {
        TPlt form({});
        StartForm(form);
        form.Image10Click();
        QVERIFY(!Control<QWidget>(form, "PrintPanel")->isVisible());
        bool asked = false;
        form.PrintDialog1 = [&asked](QPrinter&) { return asked = true; };
        form.Button7Click();
        QVERIFY(!asked);
    }

  private:
    static QByteArray ReadAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

VELLIX_UI_TEST_MAIN(PrintTest)
#include "tst_print.moc"
