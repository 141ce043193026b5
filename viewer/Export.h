#pragma once
// `vellix --export OUTPUT [--from-format N] [--to-format N] [--scale PERCENT]
// [--black] PLOTFILE`: the export pass of the export panel without a window,
// for rescaling plots in batch. OUTPUT is a file or a port name.

#include <QString>
#include <QStringList>
#include <optional>

struct ExportRequest {
    QString Output;
    QString PlotFile;
    std::optional<int> FromFormat;  // 0..4; the plot's own paper class when not given
    std::optional<int> ToFormat;    // 0..4; no format conversion when not given
    long double ExportScale = 1.0L;
    bool Black = false;  // every pen select written as pen 1
};

// `arguments` are those after "--export". Empty, with `error` set, when they
// are not a valid request.
std::optional<ExportRequest> ParseExportArguments(const QStringList& arguments, QString* error);

// Runs the export; false with the one line to report in `error` (and what a
// failed translator printed in `translatorOutput`).
bool ExportPlot(const ExportRequest& request, QString* error, QString* translatorOutput = nullptr);

// The whole mode, for main(): exit status 0 on success, 1 when the plot or the
// output fails, 2 for a malformed command line.
int ExportMain(int argc, char** argv);
