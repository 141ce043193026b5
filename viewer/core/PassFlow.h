#pragma once
// The form's side of a pass: the request built from its state before, and the
// result put back into its state after. Every rule of when a mode flag or a
// result field changes is here, in one place.

#include <QSize>
#include <QString>

#include "PlotRequest.h"
#include "ViewerState.h"

// A pass over `file` on a device of `device` pixels (a printer's page when
// printing). One mode, the first set of CropMode, ExportMode (export or plot
// to OutputFile), PrintMode; else a screen pass. A crop takes the window and
// offsets its panel's Ok left in the state.
PlotRequest RequestFromState(const ViewerState& state, const QString& file, QSize device);

// The steps after a pass that concern the state: an export is spent whatever
// happened; what was read gives MaxX and MaxY; a finished pass sets the plot's
// paper class, puts ExportScale back to 1 and leaves the crop walker inside;
// a crop's walker stands where the pass left it. The mode flags that the form
// clears itself (CropMode, PrintMode, BlackPens) are left alone.
void ApplyPassResult(ViewerState& state, const PlotResult& result);
