// The rubber band on the form and the zoom window.

#include <QApplication>
#include <QPalette>

#include "Main.h"
#include "ui_Plt.h"
#include "ViewWindow.h"

void TPlt::EraseFrame() {
    ui->Image1->SetFrame({}, {});
    ui->Image1->repaint(State.Frame.EraseBand());
}

void TPlt::FrameStart(int x, int y) {
    EraseFrame();
    State.Frame.FrameStart(x, y);
}

// The old band and the new one are repainted together: the frame moves in
// one step, and nothing but the two thin bands is painted. The dots between
// the red ones take the system's window colour (the form's own is white).
void TPlt::FrameMove(int x, int y) {
    const QRegion oldBand = State.Frame.EraseBand();
    State.Frame.FrameMove(x, y);
    ui->Image1->SetFrame(State.Frame.FrameDraw(), QApplication::palette().color(QPalette::Window));
    ui->Image1->repaint(oldBand + State.Frame.EraseBand());
}

void TPlt::Image8Click() {
    if (State.CurrentFile.isEmpty()) return;
    const CropFrame& frame = State.Frame;
    const auto view =
        ZoomWindow({frame.SelectionLeft, frame.SelectionBottom, frame.SelectionWidth, frame.SelectionHeight},
                   State.ScaleFactor, State.PanX, State.PanY, QSize(ScreenWidth(), ScreenHeight()));
    if (view) {
        State.PanX = view->PanX;
        State.PanY = view->PanY;
        State.ScaleFactor = view->ScaleFactor;
        DoDraw();
    }
    SetScreenCursor(Qt::ArrowCursor);
    QApplication::processEvents();
}
