// The view handlers: screen format, zoom, pan and the cursor read-out.

#include "Main.h"
#include "ui_Plt.h"
#include "SettingValues.h"
#include "ViewTransform.h"

void TPlt::FormaatPaper() {
    if (State.TranslateFailed) return;
    ui->Panel4->setCaption(QStringLiteral(" Screen = A%1").arg(State.ScreenFormat));
    WriteText(SettingsKey::Options, "ScreenFormaat", std::to_string(State.ScreenFormat));
    if (const auto width = FormatViewWidth(State.ScreenFormat)) State.ViewWidth = *width;
    State.ScaleFactor = ScaleFor(State.ViewWidth, ScreenWidth());
    // Sixteen ticks: quick successive format steps give one pass.
    State.RedrawCountdown = -15;
    StartTimer1();
    State.PanX = 0;
    State.PanY = 0;
}

void TPlt::FormaatPap() {
    State.ScreenFormat = NextFormat(State.ScreenFormat);
    FormaatPaper();
}

void TPlt::ScFormatClick() {
    FormaatPap();
}

void TPlt::ZOPnlClick() {
    if (State.CurrentFile.isEmpty()) return;
    State.ViewWidth = ZoomOutWidth(State.ViewWidth);
    State.ScaleFactor = ScaleFor(State.ViewWidth, ScreenWidth());
    DoDraw();
}

// Zoom in stops at the narrowest width a format reaches in whole steps; one
// more step would turn the picture over.
void TPlt::ZIPnlClick() {
    if (State.CurrentFile.isEmpty()) return;
    const auto width = ZoomInWidth(State.ViewWidth);
    if (!width) return;
    State.ViewWidth = *width;
    State.ScaleFactor = ScaleFor(State.ViewWidth, ScreenWidth());
    DoDraw();
}

void TPlt::UpPnlClick() {
    if (State.CurrentFile.isEmpty()) return;
    State.PanY -= PanStep(ScreenHeight());
    DoDraw();
}

void TPlt::DownPnlClick() {
    if (State.CurrentFile.isEmpty()) return;
    State.PanY += PanStep(ScreenHeight());
    DoDraw();
}

// Raising PanX moves the picture left: this is the "Move Left" image.
void TPlt::RightPnlClick() {
    if (State.CurrentFile.isEmpty()) return;
    State.PanX += PanStep(ScreenWidth());
    DoDraw();
}

void TPlt::LeftPnlClick() {
    if (State.CurrentFile.isEmpty()) return;
    State.PanX -= PanStep(ScreenWidth());
    DoDraw();
}

// Without a format applied yet there is no scale to read positions with.
void TPlt::ShowCursorReadout(int x, int y) {
    const auto point = CursorPlotPoint(QPoint(x, y), ScreenHeight(), State.ScaleFactor, State.PanX, State.PanY);
    if (!point) return;
    ui->XLabel->setText(QStringLiteral(" X = %1").arg(point->x()));
    ui->YLabel->setText(QStringLiteral(" Y = %1").arg(point->y()));
}
