// The redraw cycle: Timer1 counts down to a screen pass, the pass draws into
// the form's canvas, and the steps after it bring the toolbar back.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>

#include "Main.h"
#include "PlainText.h"
#include "ui_Plt.h"
#include "PassFlow.h"
#include "PlotOutput.h"
#include "Plott.h"
#include "RasterCanvas.h"

namespace {

// How often the picture on the screen catches up with the canvas during a pass.
constexpr qint64 RepaintIntervalMs = 40;

void SetAutoSizedText(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

}  // namespace

// Enabling a running timer keeps its period, as a pending pass must not be
// pushed back by a second request.
void TPlt::StartTimer1() {
    if (!Timer1->isActive()) Timer1->start();
}

void TPlt::DoDraw() {
    ui->Panel3->hide();
    State.RedrawCountdown = 0;
    StartTimer1();
}

void TPlt::RedrawPnlClick() {
    if (State.CurrentFile.isEmpty()) return;
    State.CurrentFile = State.OpenedFile;
    // After a failed translation Redraw does nothing; hiding the toolbar then
    // would leave it hidden with no pass to bring it back.
    if (!State.TranslateFailed) ui->Panel3->hide();
    FormaatPaper();
}

void TPlt::Timer1Timer() {
    // Messages let through inside a pass may deliver a tick; a pass never runs
    // inside another.
    if (passRunning_ || translating_ || State.CurrentFile.isEmpty()) return;
    SetAutoSizedText(ui->Label14, OneLine(QFileInfo(State.CurrentFile).fileName()));
    if (++State.RedrawCountdown < 1) return;
    const PlotResult result = RunScreenPass();
    AfterPass(result);
    if (result.OutputFailed) {
        ShowPlainMessage(this, QMessageBox::Warning,
                         QStringLiteral("Cannot write ") + OneLine(TargetDescription(result.Target)));
    }
}

PlotResult TPlt::RunScreenPass() {
    ui->Image1->SetPicture(QImage());  // Image2's empty picture
    ui->Image1->SetFrame({}, {});      // the pass paints the form over the frame
    Timer1->stop();
    State.RedrawCountdown = 0;
    State.AbortDraw = false;
    ui->Panel2->hide();
    ui->Panel3->hide();
    ui->Panel7->hide();
    SetScreenCursor(Qt::WaitCursor);

    // A fresh white canvas the size of the form, sharp on high-DPI screens.
    const qreal ratio = devicePixelRatioF();
    canvas_ = QImage(size() * ratio, QImage::Format_RGB32);
    canvas_.setDevicePixelRatio(ratio);
    canvas_.fill(Qt::white);

    passRunning_ = true;
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    PlotHooks hooks;
    hooks.LetMessagesThrough = [this, &sinceRepaint] {
        if (sinceRepaint.elapsed() >= RepaintIntervalMs) {
            ui->Image1->repaint();
            sinceRepaint.restart();
        }
        QCoreApplication::processEvents();
    };
    hooks.StopRequested = [this] { return State.AbortDraw; };
    const PlotRequest request = RequestFromState(State, State.CurrentFile, size());
    cropPassRan_ = std::holds_alternative<CropPass>(request.Mode);
    PlotResult result;
    RasterCanvas raster;
    if (ratio == 1.0 && raster.Attach(&canvas_)) {
        // One-pixel lines straight into the image, several times faster than
        // QPainter; the raster canvas takes the form canvas's pen over for the
        // pass and hands it back.
        raster.SetPenColor(penCanvas_.PenColor());
        raster.MoveTo(penCanvas_.PenPosition().x(), penCanvas_.PenPosition().y());
        result = DoPlot(request, raster, hooks);
        penCanvas_.SetPenColor(raster.PenColor());
        penCanvas_.MoveTo(raster.PenPosition().x(), raster.PenPosition().y());
    } else {
        // On a high-density screen QPainter scales the pen with the picture.
        QPainter painter(&canvas_);
        penCanvas_.Attach(&painter);
        result = DoPlot(request, penCanvas_, hooks);
        penCanvas_.Attach(nullptr);
    }
    passRunning_ = false;
    ApplyPassResult(State, result);
    return result;
}

void TPlt::AfterPass(const PlotResult& result) {
    State.StartupPending = false;
    State.BlackPens = false;
    CopyClpBrd();
    // A crop confirmed during a screen pass waits for its own pass.
    if (cropPassRan_) AfterCropPass(result);
    SetScreenCursor(Qt::ArrowCursor);
    SetAutoSizedText(ui->PlFormat, QStringLiteral(" PlotFile = A%1").arg(State.PlotFormat));
    ui->Panel4->setCaption(QStringLiteral(" Screen = A%1").arg(State.ScreenFormat));
    ui->CheckBox4->setText(QStringLiteral("Export From A%1 to A%2").arg(State.PlotFormat).arg(State.TargetFormat));
    ui->Panel3->show();
    // A crop still waiting for its pass keeps its target.
    if (!State.CropMode) State.OutputFile = ui->Edit1->text();
}

// The canvas itself is the snapshot; the clipboard is never used for it.
void TPlt::CopyClpBrd() {
    ui->Image1->SetPicture(canvas_);
}
