#pragma once
// `vellix --render OUTPUT [--format N] [--size WxH] [--fit] PLOTFILE`: draws a plot
// into a PNG, SVG or PDF file with the same interpreter as the screen, without
// a window and without writing any setting.

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

#include "Translation.h"

struct RenderRequest {
    QString Output;
    QString PlotFile;
    int ScreenFormat = 4;   // 0..4 = A0..A4: the paper the canvas width stands for
    QSize Size{1024, 768};  // canvas in pixels (points for PDF)
    bool Fit = false;       // everything the plot draws fills the canvas
};

// `arguments` are those after "--render". Empty, with `error` set, when they
// are not a valid request.
std::optional<RenderRequest> ParseRenderArguments(const QStringList& arguments, QString* error);

// Draws the request; a plot that is not simple HPGL is translated first. On
// failure returns false with the one line to report in `error`; when the
// translator ran and failed, what it printed goes to `translatorOutput`.
bool RenderPlot(const RenderRequest& request, QString* error, QString* translatorOutput = nullptr);

// The simple HPGL of `plotFile`: the file itself, or its translation into a
// temporary file that `translation` holds. Empty, with the one line to report
// in `error` (and what a failed translator printed in `translatorOutput`),
// when the file is missing, unreadable or cannot be translated.
std::optional<QString> SimpleHpglOf(const QString& plotFile, TemporaryTranslation& translation, QString* error,
                                    QString* translatorOutput = nullptr);

// The whole mode, for main(): exit status 0 on success, 1 when the plot or
// the output fails, 2 for a malformed command line.
int RenderMain(int argc, char** argv);
