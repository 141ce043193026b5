#include "Translate.h"

#include "Context.h"
#include "OutputStage.h"
#include "PlotterCommands.h"
#include "Reader.h"
#include "Report.h"
#include "Writer.h"

#include <memory>
#include <new>

namespace {

// Under option S the output's origin moves to the paper's lower-left corner; the paper table
// gives that corner as the origin shift.
IntPoint OutputShift(const TranslatorOptions& options) {
    if (!options.ShiftOutput) return {};
    const IntPoint corner = PaperTable[options.PaperSize].OriginShift;
    return {-corner.x, -corner.y};
}

// Everything one translation works on, in the order the pipeline runs: the reader (which owns
// the input), handlers on the context, output stage, writer.
struct Pipeline {
    Pipeline(const TranslatorOptions& options, ByteSource& source, ByteSink& sink, DiagnosticSink& diagnostics,
             StopRequest stop)
        : writer(sink, stop, options.CompactOutput),
          reports(diagnostics),
          context(options, reports, writer, OutputShift(options), stop),
          reader(context, source, stop) {}

    Writer writer;
    Reports reports;
    Context context;
    HpglReader reader;
};

void RunPipeline(Pipeline& p) {
    HandleIN(p.context);  // as if the input began with IN;
    p.reader.RunReader();
    HandlePG(p.context);  // a page still open gets its trailer
    if (!p.context.Draw.Output.State().OutputStarted) Fatal(ExitNothingDrawn);
    p.context.Draw.Output.EndOutput();
    p.writer.Flush();
}

}  // namespace

int Translate(const TranslatorOptions& options, ByteSource& source, ByteSink& sink, DiagnosticSink& diagnostics,
              StopRequest stop) {
    std::unique_ptr<Pipeline> pipeline;
    try {
        pipeline.reset(new (std::nothrow) Pipeline(options, source, sink, diagnostics, stop));
        if (!pipeline) Fatal(ExitNoBuffer);
        RunPipeline(*pipeline);
        return ExitOk;
    } catch (const FatalExit& failure) {
        if (pipeline) pipeline->writer.FlushQuietly();
        return PrintFatalMessage(diagnostics, failure, options.InputPath, options.OutputPath);
    }
}
