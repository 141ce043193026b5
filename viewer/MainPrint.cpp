// Printing: the print panel, the platform's print dialog and one pass, to its
// end, on the printer's page.

#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "Main.h"
#include "PassFlow.h"
#include "PlainText.h"
#include "ui_Plt.h"

namespace {

QString PrinterName(const QPrinter& printer) {
    return printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
}

}  // namespace

bool TPlt::ShowPrintDialog(QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    dialog.setMinMax(1, 1);
    dialog.setFromTo(1, 1);
    return dialog.exec() == QDialog::Accepted;
}

void TPlt::Image10Click() {
    if (State.CurrentFile.isEmpty()) return;
    ui->PrintPanel->show();
    ui->PrintPanel->raise();
}

void TPlt::CheckBox3Click() {
    ui->CheckBox3->setText(ui->CheckBox3->isChecked() ? QStringLiteral("Print Black") : QStringLiteral("Print Color "));
}

void TPlt::Button7Click() {
    ui->PrintPanel->hide();
    if (State.CurrentFile.isEmpty()) return;
    QPrinter printer(QPrinter::HighResolution);
    if (PrintDialog1(printer)) PrintOn(printer);
    // Whether printed or not: the plotter panel's colour choice falls on the next pass.
    State.BlackPens = ui->CheckBox2->isChecked();
    ui->Panel2->hide();
    State.PrintMode = false;
}

// The pass runs at once and to its end: nothing may stop it or draw between.
void TPlt::PrintOn(QPrinter& printer) {
    State.PrintMode = true;
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowPlainMessage(this, QMessageBox::Warning,
                         QStringLiteral("Cannot print on ") + OneLine(PrinterName(printer)));
        return;
    }
    if (ui->CheckBox3->isChecked()) State.BlackPens = true;
    State.AbortDraw = false;
    PlotRequest request = RequestFromState(State, State.CurrentFile, QSize(printer.width(), printer.height()));
    request.Mode = PrintPass{QSize(printer.width(), printer.height())};
    PainterCanvas canvas(&painter);
    passRunning_ = true;
    const PlotResult result = DoPlot(request, canvas, PlotHooks{});
    canvas.Attach(nullptr);
    passRunning_ = false;
    ApplyPassResult(State, result);
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        ShowPlainMessage(this, QMessageBox::Warning,
                         QStringLiteral("Printing on ") + OneLine(PrinterName(printer)) + QStringLiteral(" failed"));
    }
}
