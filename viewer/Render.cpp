#include "Render.h"

#include "BatchMain.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <memory>

#include "PainterCanvas.h"
#include "PlotBounds.h"
#include "Plott.h"
#include "RasterCanvas.h"
#include "RegFType.h"
#include "Translation.h"
#include "TranslationInterrupts.h"
#include "ViewTransform.h"
#include "ViewWindow.h"
#include "ViewerSettings.h"

namespace {

constexpr char Usage[] = "usage: vellix --render OUTPUT [--format N] [--size WxH] [--fit] PLOTFILE";
// Large enough for any real use, small enough that a typo cannot exhaust memory.
constexpr int MaxCanvasSide = 20000;

std::optional<QSize> ParseSize(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2) return std::nullopt;
    bool okWidth = false, okHeight = false;
    const int width = parts[0].toInt(&okWidth), height = parts[1].toInt(&okHeight);
    if (!okWidth || !okHeight || width < 1 || height < 1 || width > MaxCanvasSide || height > MaxCanvasSide) {
        return std::nullopt;
    }
    return QSize(width, height);
}

enum class OutputKind { Png, Svg, Pdf };

std::optional<OutputKind> KindOf(const QString& output) {
    const QString suffix = QFileInfo(output).suffix().toLower();
    if (suffix == QLatin1String("png")) return OutputKind::Png;
    if (suffix == QLatin1String("svg")) return OutputKind::Svg;
    if (suffix == QLatin1String("pdf")) return OutputKind::Pdf;
    return std::nullopt;
}

// The view the canvas shows: the format's width across it and no pan, or with
// --fit everything the plot draws filling it; and the stored pen colours
// (read only; defaults when they cannot be read).
PlotRequest RenderPass(const RenderRequest& request, const QString& plotData) {
    PlotRequest pass;
    pass.File = plotData;
    pass.View.ViewWidth = *FormatViewWidth(request.ScreenFormat);
    pass.View.ScaleFactor = ScaleFor(pass.View.ViewWidth, request.Size.width());
    pass.View.Device = request.Size;
    if (request.Fit) {
        const auto box = MeasureDrawnBox(plotData);
        if (const auto view = box ? FitView(*box, request.Size, pass.View.ScaleFactor) : std::nullopt) {
            pass.View.ScaleFactor = view->ScaleFactor;
            pass.View.PanX = view->PanX;
            pass.View.PanY = view->PanY;
        }
    }
    if (const auto pens = ReadStoredPenColors()) pass.Pens.Colors = *pens;
    return pass;
}

// Draws the simple HPGL in `plotData` (the plot file itself, or its
// translated copy) on a white canvas through `painter`.
void DrawPlot(const RenderRequest& request, const QString& plotData, QPainter& painter) {
    painter.fillRect(QRect(QPoint(0, 0), request.Size), Qt::white);
    PainterCanvas canvas(&painter);
    DoPlot(RenderPass(request, plotData), canvas, PlotHooks{});
    canvas.Attach(nullptr);
}

// Paints into a generator that writes to the output file as it goes.
bool PaintInto(const RenderRequest& request, const QString& plotData, QPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    DrawPlot(request, plotData, painter);
    return painter.end();
}

bool WriteOutput(const RenderRequest& request, const QString& plotData, OutputKind kind, QSaveFile& file) {
    switch (kind) {
        case OutputKind::Png: {
            // The same pixels as the screen: lines walked straight into the image.
            // A plot has a handful of colours: one byte a pixel holds them, and
            // the lines then walk through a quarter of the memory.
            QImage image(request.Size, QImage::Format_Indexed8);
            image.setColorTable({qRgb(255, 255, 255)});
            image.fill(0);
            RasterCanvas canvas(&image);
            DoPlot(RenderPass(request, plotData), canvas, PlotHooks{});
            // Quality 85 is deflate level 1, the fastest: the same pixels in
            // a somewhat larger file, written in half the default's time.
            QImageWriter writer(&file, "png");
            writer.setQuality(85);
            return writer.write(image);
        }
        case OutputKind::Svg: {
            QSvgGenerator svg;
            svg.setOutputDevice(&file);
            svg.setSize(request.Size);
            svg.setViewBox(QRect(QPoint(0, 0), request.Size));
            svg.setTitle(QFileInfo(request.PlotFile).fileName());
            return PaintInto(request, plotData, svg);
        }
        case OutputKind::Pdf: {
            QPdfWriter pdf(&file);
            pdf.setResolution(72);  // one pixel of the canvas is one point of the page
            pdf.setPageSize(QPageSize(QSizeF(request.Size), QPageSize::Point));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            pdf.setTitle(QFileInfo(request.PlotFile).fileName());
            return PaintInto(request, plotData, pdf);
        }
    }
    return false;
}

QString TranslationFailure(const QString& plotFile, const TranslationResult& result) {
    if (!result.Error.isEmpty()) return result.Error;
    if (result.ExitCode == -1)
        return QStringLiteral("Cannot translate %1: the translator could not be started").arg(plotFile);
    return QStringLiteral("Cannot translate %1").arg(plotFile);
}

}  // namespace

std::optional<RenderRequest> ParseRenderArguments(const QStringList& arguments, QString* error) {
    RenderRequest request;
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--format") && hasValue) {
            bool ok = false;
            request.ScreenFormat = arguments[++i].toInt(&ok);
            if (!ok || !FormatViewWidth(request.ScreenFormat)) {
                *error = QStringLiteral("--format must be 0 to 4 (A0 to A4)");
                return std::nullopt;
            }
        } else if (argument == QLatin1String("--size") && hasValue) {
            const auto size = ParseSize(arguments[++i]);
            if (!size) {
                *error = QStringLiteral("--size must be WIDTHxHEIGHT, each 1 to %1").arg(MaxCanvasSide);
                return std::nullopt;
            }
            request.Size = *size;
        } else if (argument == QLatin1String("--fit")) {
            request.Fit = true;
        } else {
            positional << argument;
        }
    }
    if (positional.size() != 2) {
        *error = QString::fromLatin1(Usage);
        return std::nullopt;
    }
    request.Output = positional[0];
    request.PlotFile = positional[1];
    if (!KindOf(request.Output)) {
        *error = QStringLiteral("%1: the output must end in .png, .svg or .pdf").arg(request.Output);
        return std::nullopt;
    }
    return request;
}

std::optional<QString> SimpleHpglOf(const QString& plotFile, TemporaryTranslation& translation, QString* error,
                                    QString* translatorOutput) {
    if (!QFileInfo(plotFile).isFile()) {
        *error = QStringLiteral("%1: no such plot file").arg(plotFile);
        return std::nullopt;
    }
    switch (TestPlotFileStart(plotFile, error)) {
        case PlotFileStart::SimpleHpgl:
            return plotFile;
        case PlotFileStart::Unreadable:
            return std::nullopt;
        case PlotFileStart::NeedsTranslation:
            break;
    }
    // Full HPGL is translated into a temporary file of its own, never beside
    // the user's file; the copy goes with `translation`.
    TranslationInterrupts interrupts;
    translation = TranslateToTemporary(plotFile, SelfExe, [&](qint64) { return !interrupts.Received(); });
    if (interrupts.Received()) {
        translation.File.reset();
        interrupts.EndBySignal();
    }
    if (!translation.Result.Succeeded()) {
        *error = TranslationFailure(plotFile, translation.Result);
        if (translatorOutput) *translatorOutput = translation.Result.Output;
        return std::nullopt;
    }
    return translation.File->fileName();
}

bool RenderPlot(const RenderRequest& request, QString* error, QString* translatorOutput) {
    TemporaryTranslation translation;
    const std::optional<QString> simple = SimpleHpglOf(request.PlotFile, translation, error, translatorOutput);
    if (!simple) return false;
    const QString& plotData = *simple;
    // Written to a temporary file and renamed when complete: an old OUTPUT is
    // never left half overwritten.
    QSaveFile file(request.Output);
    if (!file.open(QIODevice::WriteOnly) || !WriteOutput(request, plotData, *KindOf(request.Output), file) ||
        !file.commit()) {
        *error = QStringLiteral("%1: cannot write: %2").arg(request.Output, file.errorString());
        return false;
    }
    return true;
}

int RenderMain(int argc, char** argv) {
    return BatchMain(argc, argv, ParseRenderArguments, RenderPlot);
}
