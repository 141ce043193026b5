#include "PlotBounds.h"

#include "PlotCanvas.h"
#include "Plott.h"

namespace {

class NoCanvas final : public PlotCanvas {
  public:
    void SetPenColor(ColorValue color) override { color_ = color; }
    ColorValue PenColor() const override { return color_; }
    void SetPenInsideFrame() override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}

  private:
    ColorValue color_ = Colors::Black;
};

}  // namespace

std::optional<PlotBox> MeasureDrawnBox(const QString& file) {
    PlotRequest request;
    request.File = file;
    // The box is in plot units whatever the scale; one that maps every point
    // keeps the pass from failing on a view not set yet.
    request.View.ScaleFactor = 1.0L;
    request.View.Device = QSize(1, 1);
    NoCanvas canvas;
    const PlotResult result = DoPlot(request, canvas, PlotHooks{});
    if (result.End != PlotEnd::Finished || !result.Extent) return std::nullopt;
    return result.Extent->Drawn;
}
