// An export pass over 10 MB of simple HPGL (target: at most 300 ms), with the
// format ratio of an A4-to-A3 export, its request built from the form's state
// and its result put back as the form does. Timed three times: writing only, and
// writing while drawing into a 1024x768 image, through the QPainter canvas
// and through the raster canvas the form uses.

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "PainterCanvas.h"
#include "PassFlow.h"
#include "RasterCanvas.h"
#include "Plott.h"
#include "ViewTransform.h"
#include "viewer_plot_gen.h"

namespace {

constexpr int Width = 1024, Height = 768, Runs = 7;

}  // namespace

int main() {
    const GeneratedPlot plot = GeneratePlot(10'000'000);
    const auto folder = std::filesystem::temp_directory_path();
    const std::string input = (folder / "vellix-bench-export.plt").string();
    const std::string output = (folder / "vellix-bench-export.000").string();
    std::ofstream(input, std::ios::binary) << plot.text;

    // The state the export panel's "Ok" leaves, turned into the pass's request
    // as the form does it; the result is put back the same way.
    ViewerState state;
    state.ViewWidth = FormatWidths[4];
    state.ScaleFactor = ScaleFor(state.ViewWidth, Width);
    bool allFinished = true;
    auto exportPass = [&](PlotCanvas& canvas) {
        state.OutputFile = QString::fromStdString(output);
        state.FormatRatio = FormatRatioFor(3, 4);
        state.ExportMode = true;
        const PlotResult result =
            DoPlot(RequestFromState(state, QString::fromStdString(input), QSize(Width, Height)), canvas, {});
        ApplyPassResult(state, result);
        allFinished = allFinished && result.End == PlotEnd::Finished && !state.ExportMode;
    };

    PainterCanvas noPainter;
    const auto writing = TimeRuns(Runs, [&] { exportPass(noPainter); });
    QImage image(Width, Height, QImage::Format_RGB32);
    const auto drawing = TimeRuns(Runs, [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        PainterCanvas canvas(&painter);
        exportPass(canvas);
    });
    const auto rasterDrawing = TimeRuns(Runs, [&] {
        image.fill(Qt::white);
        RasterCanvas canvas(&image);
        exportPass(canvas);
    });
    const auto written = std::filesystem::file_size(output);
    std::filesystem::remove(input);
    std::filesystem::remove(output);

    std::printf("export pass: %zu bytes in, %ju bytes out, %zu pen commands, %d runs each%s\n", plot.text.size(),
                static_cast<std::uintmax_t>(written), plot.penCommands, Runs, allFinished ? "" : "  NOT FINISHED");
    PrintTimings("writing only", writing);
    PrintTimings("writing, drawing (QPainter)", drawing);
    PrintTimings("writing, drawing (raster)", rasterDrawing);
    std::printf("  target <= 300 ms; cpu medians: writing only %.1f ms, the form's export pass %.1f ms\n",
                writing.CpuMedian(), rasterDrawing.CpuMedian());
    return allFinished ? 0 : 1;
}
