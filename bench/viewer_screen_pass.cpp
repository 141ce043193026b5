// A screen pass over 1 MB of simple HPGL into a 1024x768 image, beside the
// time QPainter alone needs for the same lines (the floor). Targets: at most
// 1.5 times the floor, and at most 30 ms. The form's pass draws through the
// raster canvas; the QPainter canvas (printing, SVG, PDF) is timed beside it,
// and the two pictures are compared pixel by pixel.

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "PainterCanvas.h"
#include "RasterCanvas.h"
#include "Plott.h"
#include "ViewTransform.h"
#include "viewer_plot_gen.h"

namespace {

constexpr int Width = 1024, Height = 768, Runs = 21;

struct Stroke {
    QLine line;
    ColorValue color;
};

// The device lines of the plot, worked out ahead, so the floor is drawing alone.
std::vector<Stroke> DeviceStrokes(const std::string& text, long double scale) {
    std::vector<Stroke> strokes;
    ColorValue color = Colors::Black;
    QPoint at;
    for (std::size_t pos = 3; pos < text.size();) {
        const std::size_t end = text.find(';', pos);
        const std::string command = text.substr(pos, end - pos);
        pos = end + 1;
        if (command[1] == 'P') {
            color = DefaultPenColors[static_cast<std::size_t>(command[2] - '0')];
            continue;
        }
        const int x = std::stoi(command.substr(2)), y = std::stoi(command.substr(command.find(',') + 1));
        const QPoint to = *PlotToDevice(x, y, scale, 0, 0, Height);
        if (command[1] == 'D' && to != at) strokes.push_back({QLine(at, to), color});
        at = to;
    }
    return strokes;
}

// Pixels where two pictures differ, and pixels painted in the first.
std::pair<long long, long long> Compare(const QImage& a, const QImage& b) {
    long long differing = 0, painted = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            differing += a.pixel(x, y) != b.pixel(x, y);
            painted += a.pixel(x, y) != qRgb(255, 255, 255);
        }
    }
    return {differing, painted};
}

}  // namespace

int main() {
    const GeneratedPlot plot = GeneratePlot(1'000'000);
    const std::string path = (std::filesystem::temp_directory_path() / "vellix-bench-screen.plt").string();
    std::ofstream(path, std::ios::binary) << plot.text;
    const long double scale = ScaleFor(FormatWidths[4], Width);
    const std::vector<Stroke> strokes = DeviceStrokes(plot.text, scale);

    QImage image(Width, Height, QImage::Format_RGB32);
    QPen pen(Qt::black, 1);
    pen.setCapStyle(Qt::FlatCap);

    // Floor: the lines alone, one drawLines call per run of one colour.
    const auto floor = TimeRuns(Runs, [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        std::vector<QLine> run;
        for (std::size_t i = 0; i < strokes.size(); ++i) {
            run.push_back(strokes[i].line);
            if (i + 1 == strokes.size() || strokes[i + 1].color != strokes[i].color) {
                pen.setColor(ToQColor(strokes[i].color));
                painter.setPen(pen);
                painter.drawLines(run.data(), static_cast<int>(run.size()));
                run.clear();
            }
        }
    });
    // The same lines one drawLine call each, for comparison.
    const auto perLine = TimeRuns(Runs, [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        ColorValue color = ~0u;
        for (const Stroke& s : strokes) {
            if (s.color != color) {
                pen.setColor(ToQColor(color = s.color));
                painter.setPen(pen);
            }
            painter.drawLine(s.line);
        }
    });

    // The raster canvas on the same lines.
    const auto rasterLines = TimeRuns(Runs, [&] {
        image.fill(Qt::white);
        RasterCanvas canvas(&image);
        for (const Stroke& s : strokes) {
            canvas.SetPenColor(s.color);
            canvas.MoveTo(s.line.x1(), s.line.y1());
            canvas.LineTo(s.line.x2(), s.line.y2());
        }
    });

    PlotRequest request;
    request.File = QString::fromStdString(path);
    request.View.ScaleFactor = scale;
    request.View.Device = QSize(Width, Height);
    int messages = 0;
    PlotHooks hooks;  // the default interval, as the form uses it
    hooks.LetMessagesThrough = [&] { ++messages; };
    PlotResult result;
    // The interpreter's own share: the same pass with nowhere to draw.
    PainterCanvas noPainter;
    const auto reading = TimeRuns(Runs, [&] { DoPlot(request, noPainter, {}); });
    const auto pass = TimeRuns(Runs, [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        PainterCanvas canvas(&painter);
        result = DoPlot(request, canvas, hooks);
    });
    const QImage painterPicture = image.copy();
    PlotResult rasterResult;
    const auto rasterPass = TimeRuns(Runs, [&] {
        image.fill(Qt::white);
        RasterCanvas canvas(&image);
        rasterResult = DoPlot(request, canvas, hooks);
    });
    std::filesystem::remove(path);
    const auto [differing, painted] = Compare(painterPicture, image);

    long long pixels = 0;  // what the rasteriser has to fill: the floor grows with it
    for (const Stroke& s : strokes) pixels += std::max(std::abs(s.line.dx()), std::abs(s.line.dy()));
    std::printf("screen pass: %zu bytes, %zu pen commands, %zu drawn lines of %lld pixels in all, %d runs each\n",
                plot.text.size(), plot.penCommands, strokes.size(), pixels, Runs);
    PrintTimings("QPainter floor (drawLines)", floor);
    PrintTimings("QPainter, one drawLine each", perLine);
    PrintTimings("DoPlot, no painter", reading);
    PrintTimings("RasterCanvas, lines alone", rasterLines);
    PrintTimings("DoPlot + PainterCanvas", pass);
    PrintTimings("DoPlot + RasterCanvas (form)", rasterPass);
    const bool finished = result.End == PlotEnd::Finished && rasterResult.End == PlotEnd::Finished;
    std::printf(
        "  passes %s; cpu medians: form's pass / floor = %.2f [target <= 1.5], form's pass %.2f ms "
        "[target <= 30 ms]; QPainter pass / floor = %.2f\n",
        finished ? "finished" : "NOT FINISHED", rasterPass.CpuMedian() / floor.CpuMedian(), rasterPass.CpuMedian(),
        pass.CpuMedian() / floor.CpuMedian());
    std::printf("  pictures of the two canvases differ in %lld of %lld painted pixels (%.3f%%)\n", differing, painted,
                100.0 * static_cast<double>(differing) / static_cast<double>(painted));
    std::printf("  messages let through %d times in %d drawing passes\n", messages, 2 * Runs);
    return finished ? 0 : 1;
}
