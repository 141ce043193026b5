/*
 * The batch export command: it checks the arguments, translates the plot file to simple HPGL, and
 * then runs plot passes over it with a canvas that draws nowhere. When only a target format is
 * given, a screen pass first measures the plot's extent to find its source format. The export pass
 * then writes the output at the resulting format ratio and scale. BatchMain supplies the frame:
 * the offscreen platform, the read-only settings and the exit codes.
 */
#include "Export.h"

#include "BatchMain.h"

#include <stdexcept>

#include "ExportScale.h"
#include "PainterCanvas.h"
#include "PlotOutput.h"
#include "Plott.h"
#include "RegFType.h"
#include "Render.h"
#include "ViewTransform.h"
#include "ViewerSettings.h"

namespace {

constexpr char Usage[] =
    "usage: vellix --export OUTPUT [--from-format N] [--to-format N] [--scale PERCENT] [--black] PLOTFILE";

std::optional<int> ParseFormat(const QString& text) {
    bool ok = false;
    const int format = text.toInt(&ok);
    // Text that is not a whole number fails toInt, and a number with no view width is rejected.
    if (!ok || !FormatViewWidth(format)) return std::nullopt;
    return format;
}

// A pass over `plotData` with no picture: the canvas draws nowhere.
PlotResult RunPass(const QString& plotData, const ExportRequest& request, PassMode mode) {
    PlotRequest pass;
    pass.File = plotData;
    // The view is fixed (the format 4 width on a 1024×768 device), not taken from any window.
    pass.View.ViewWidth = FormatWidths[4];
    pass.View.Device = QSize(1024, 768);
    pass.View.ScaleFactor = ScaleFor(pass.View.ViewWidth, pass.View.Device.width());
    // The palette decides the pen numbers written, as in the viewer.
    if (const auto pens = ReadStoredPenColors()) pass.Pens.Colors = *pens;
    pass.Pens.Black = request.Black;
    pass.Mode = std::move(mode);
    PainterCanvas nowhere;
    return DoPlot(std::move(pass), nowhere, PlotHooks{});
}

}  // namespace

std::optional<ExportRequest> ParseExportArguments(const QStringList& arguments, QString* error) {
    ExportRequest request;
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // An option that needs a value is recognised only if another argument follows it. A
        // trailing "--scale" therefore becomes positional, and the count check below reports the
        // usage line.
        const bool hasValue = i + 1 < arguments.size();
        if ((argument == QLatin1String("--from-format") || argument == QLatin1String("--to-format")) && hasValue) {
            const auto format = ParseFormat(arguments[++i]);
            if (!format) {
                *error = QStringLiteral("%1 must be 0 to 4 (A0 to A4)").arg(argument);
                return std::nullopt;
            }
            (argument == QLatin1String("--from-format") ? request.FromFormat : request.ToFormat) = format;
        } else if (argument == QLatin1String("--scale") && hasValue) {
            try {
                // ExportScaleFrom reports bad text by throwing runtime_error, whose message is
                // kept after the option name.
                request.ExportScale = ExportScaleFrom(arguments[++i]);
            } catch (const std::runtime_error& invalid) {
                *error = QStringLiteral("--scale: %1").arg(QString::fromStdString(invalid.what()));
                return std::nullopt;
            }
        } else if (argument == QLatin1String("--black")) {
            // Any other argument, an unknown "--" word included, counts as positional.
            request.Black = true;
        } else {
            positional << argument;
        }
    }
    // Exactly two positional arguments are needed: the output first, then the plot file.
    if (positional.size() != 2) {
        *error = QString::fromLatin1(Usage);
        return std::nullopt;
    }
    request.Output = positional[0];
    request.PlotFile = positional[1];
    return request;
}

bool ExportPlot(const ExportRequest& request, QString* error, QString* translatorOutput) {
    // The output must not be the plot file itself, or the export would write over its own input.
    if (IsSameFile(request.Output, request.PlotFile)) {
        *error = QStringLiteral("%1 is the plot file itself: choose another output").arg(request.Output);
        return false;
    }
    TemporaryTranslation translation;
    const std::optional<QString> plotData = SimpleHpglOf(request.PlotFile, translation, error, translatorOutput);
    // BatchMain then prints translatorOutput before the error line.
    if (!plotData) return false;

    // A ratio of 1 leaves the size unchanged when no target format is asked for.
    long double formatRatio = 1.0L;
    if (request.ToFormat) {
        // -1 marks a source format that still has to be measured.
        int from = request.FromFormat.value_or(-1);
        if (from < 0) {
            // The plot's paper class, as the viewer's last pass would have found it.
            const PlotResult measured = RunPass(*plotData, request, ScreenPass{});
            // A plot with no extent, because nothing was drawn, is classed as PlotFormatOf(0, 0).
            from = measured.Extent ? PlotFormatOf(measured.Extent->MaxX, measured.Extent->MaxY) : PlotFormatOf(0, 0);
        }
        formatRatio = FormatRatioFor(static_cast<std::uint8_t>(*request.ToFormat), static_cast<std::uint8_t>(from));
    }
    const PlotResult result = RunPass(*plotData, request, ExportPass{request.Output, formatRatio, request.ExportScale});
    // A write failure is reported ahead of an unfinished plot.
    if (result.OutputFailed) {
        *error = QStringLiteral("%1: cannot write").arg(TargetDescription(request.Output));
        return false;
    }
    if (result.End != PlotEnd::Finished) {
        *error = QStringLiteral("%1: the plot stops at a command that is not simple HPGL; %2 holds what came before it")
                     .arg(request.PlotFile, request.Output);
        return false;
    }
    return true;
}

int ExportMain(int argc, char** argv) {
    // BatchMain parses only the arguments after the first two, the program name and "--export".
    return BatchMain(argc, argv, ParseExportArguments, ExportPlot);
}
