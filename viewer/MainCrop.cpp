// The crop flow: the "Crop" button opens the crop panel on the rubber band's
// selection, "Ok" sets the offsets and asks for the crop pass, and the steps
// after that pass show the crop file.

#include <QFileInfo>
#include <QMessageBox>

#include "Main.h"
#include "ui_Plt.h"
#include "CropOffsets.h"
#include "SettingValues.h"

namespace {

bool SameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists()) return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

}  // namespace

// The window's right edge is left + width: both edges are inside the crop.
void TPlt::CropBtnClick() {
    if (State.CurrentFile.isEmpty() || State.Frame.SelectionWidth <= 3) return;
    State.Frame.FrameFinish();
    const CropFrame& frame = State.Frame;
    State.CropWindow = QRect(QPoint(frame.SelectionLeft, frame.SelectionTop),
                             QPoint(frame.SelectionLeft + frame.SelectionWidth, frame.SelectionBottom));
    State.OutputFile = State.CropFile;
    ui->Edit5->setText(State.OutputFile);
    ui->Panel5->show();
    ui->Panel5->raise();
    SetScreenCursor(Qt::ArrowCursor);
}

void TPlt::Button12Click() {
    ui->Edit2->setText(DefaultOffsetX);
    ui->Edit3->setText(DefaultOffsetY);
}

// The crop mode is set here, once the offsets are good, not when the panel
// opens: a pass that a key starts while the panel is open stays a screen pass,
// and a cancelled crop or a bad offset leaves nothing pending.
void TPlt::Button4Click() {
    const QString target = ui->Edit5->text();
    // The crop is written while the plot is read: it must never replace it.
    if (SameFile(target, State.CurrentFile) || SameFile(target, State.OpenedFile)) {
        QMessageBox::warning(
            this, windowTitle(),
            QStringLiteral("The crop cannot overwrite the plot it is cut from: %1").arg(QFileInfo(target).fileName()));
        return;
    }
    State.OutputFile = target;
    ui->Panel5->hide();
    const auto typed = TypedCropOffsets(ui->Edit2->text(), ui->Edit3->text(), State.ScaleFactor);
    if (!typed) return;
    try {
        WriteText(SettingsKey::Options, "OffsetX", ui->Edit2->text().toStdString());
        WriteText(SettingsKey::Options, "OffsetY", ui->Edit3->text().toStdString());
        WriteText(SettingsKey::Options, "ScreenCenter", ui->CheckBox1->isChecked() ? "1" : "0");
    } catch (const std::exception&) {
        return;  // a settings error ends the confirmation silently
    }
    State.CropOffsetX = typed->x();
    State.CropOffsetY = typed->y();
    if (ui->CheckBox1->isChecked() && !DoLim()) return;
    State.CropScreenHeight = ScreenHeight();
    State.CropMode = true;
    DoDraw();
}

bool TPlt::DoLim() {
    const auto centred = CentredCropOffsets(QSize(ScreenWidth(), ScreenHeight()), State.Frame.SelectionWidth,
                                            State.Frame.SelectionHeight, State.ScaleFactor);
    if (!centred) return false;
    State.CropOffsetX = centred->x();
    State.CropOffsetY = centred->y();
    return true;
}

// The crop result is drawn in its turn, at the format's scale and unpanned.
// A crop that failed or was stopped by a key is not shown as if it were done:
// the plot it was cut from is drawn again (a crop pass draws nothing).
void TPlt::AfterCropPass(const PlotResult& result) {
    State.CropMode = false;
    const bool stopped = result.End == PlotEnd::Finished && State.AbortDraw;
    if (result.End != PlotEnd::Finished || result.OutputFailed || stopped) {
        State.RedrawCountdown = 0;
        StartTimer1();
        if (stopped) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("The crop was stopped: %1 holds only part of the selection.")
                                     .arg(QFileInfo(State.OutputFile).fileName()));
        }
        return;
    }
    // A settings error here must not leave the toolbar stuck.
    Guarded([this] { FormaatPaper(); });
    State.CurrentFile = State.OutputFile;
    StartTimer1();
}
