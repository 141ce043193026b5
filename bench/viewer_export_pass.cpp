// An export pass over 10 MB of simple HPGL (target: at most 300 ms), with the
// format ratio of an A4-to-A3 export. Timed three times: writing only, and
// writing while drawing into a 1024x768 image, through the QPainter canvas
// and through the raster canvas the form uses.

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "PainterCanvas.h"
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

    PlotRequest request;
    request.File = QString::fromStdString(input);
    request.View.ScaleFactor = ScaleFor(FormatWidths[4], Width);
    request.View.Device = QSize(Width, Height);
    request.Mode = ExportPass{QString::fromStdString(output), FormatRatioFor(3, 4), 1.0L};
    bool allFinished = true;
    auto exportPass = [&](PlotCanvas& canvas) {
        const PlotResult result = DoPlot(request, canvas, {});
        allFinished = allFinished && result.End == PlotEnd::Finished;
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
