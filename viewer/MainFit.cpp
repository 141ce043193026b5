// The fit view: pan and scale so that everything the plot draws fills the
// window, for a plot drawn far from the origin or at negative coordinates.

#include "Main.h"
#include "PlotBounds.h"
#include "ViewWindow.h"

// A plot that draws nothing leaves the view as it is. The zoom steps start
// again from ViewWidth, as after a zoom window.
void TPlt::FitPlot() {
    if (State.CurrentFile.isEmpty()) return;
    const auto box = MeasureDrawnBox(State.CurrentFile);
    if (!box) return;
    const auto view = FitView(*box, size(), State.ScaleFactor);
    if (!view) return;
    State.PanX = view->PanX;
    State.PanY = view->PanY;
    State.ScaleFactor = view->ScaleFactor;
    DoDraw();
}
