// The view handlers: screen format, zoom, pan and the cursor read-out.

#include <QLabel>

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

namespace {

// Smallest font size a read-out is drawn in; the longest value (a sign and
// ten digits) fits the read-out's room in it.
constexpr int SmallestReadoutPixels = 7;

// The read-out has the room the toolbar leaves it, up to the format captions:
// a number too long for it is drawn in a smaller font rather than cut, so the
// controls beside it stay where they are.
void SetFittingText(QLabel* label, const QString& text, const QFont& normal) {
    QFont font = normal;
    font.setPixelSize(QFontInfo(normal).pixelSize());
    const int room = label->contentsRect().width();
    while (QFontMetrics(font).horizontalAdvance(text) > room && font.pixelSize() > SmallestReadoutPixels) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    label->setFont(font);
    label->setText(text);
}

}  // namespace

// Without a format applied yet there is no scale to read positions with.
void TPlt::ShowCursorReadout(int x, int y) {
    const auto point = CursorPlotPoint(QPoint(x, y), ScreenHeight(), State.ScaleFactor, State.PanX, State.PanY);
    if (!point) return;
    SetFittingText(ui->XLabel, QStringLiteral(" X = %1").arg(point->x()), font());
    SetFittingText(ui->YLabel, QStringLiteral(" Y = %1").arg(point->y()), font());
}
