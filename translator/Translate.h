#pragma once
// The translation as a library: full HPGL from a byte source into simple HPGL on a byte sink.
// No global state, no exit, no signal handling: the caller owns all of that, so the program,
// the tests and a fuzzer run it alike, and several runs may share one process.

#include "Failure.h"
#include "Options.h"
#include "Streams.h"

// Runs one translation with `options` (the paths only name the files in messages). Diagnostics
// and the failure message go to `diagnostics`. Returns the exit code; whatever was written
// before a failure has reached the sink. Memory stays within two 16384-byte buffers and a few
// kilobytes of state, whatever the input.
int Translate(const TranslatorOptions& options, ByteSource& source, ByteSink& sink, DiagnosticSink& diagnostics,
              StopRequest stop = {});
