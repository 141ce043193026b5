#pragma once
// The state of one translation, owned by the run and passed down: two translations can run side
// by side in one process. The command handlers take what they need from it.

#include "Label.h"
#include "LineType.h"
#include "Options.h"
#include "OutputStage.h"
#include "Params.h"
#include "Plotter.h"
#include "Report.h"

constexpr unsigned char ETX = 3;

struct Context {
    Context(const TranslatorOptions& options, Reports& reports, Writer& writer, IntPoint shift, StopRequest stop)
        : Options(options), Reports(reports), Draw{{}, OutputStage(writer, shift), stop} {}
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const TranslatorOptions& Options;
    ::Reports& Reports;
    CommandParams Params;                 // of the command being executed
    unsigned char LabelTerminator = ETX;  // ends LB and BL text; DT sets it, DF resets it
    Drawing Draw;                         // the plotter and the output stage its strokes go to
    LineTypeState LineTypes;
    LabelState Labels;

    const PaperRow& Paper() const { return PaperTable[Options.PaperSize]; }
};
