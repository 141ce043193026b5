/*
 * Builds a pass request from the viewer state and writes the pass's result back into it; the two
 * are called around each pass.
 */
#include "PassFlow.h"

PlotRequest RequestFromState(const ViewerState& state, const QString& file, QSize device) {
    PlotRequest request;
    request.File = file;
    request.View = {state.ScaleFactor, state.ViewWidth, state.PanX, state.PanY, device};
    request.Pens = {state.PenColors, state.BlackPens};
    // The chain picks one mode: crop wins over export and export over print; with none set, the
    // request stays a screen pass.
    if (state.CropMode) {
        CropPass crop;
        crop.Target = state.OutputFile;
        crop.Window = state.CropWindow;
        crop.OffsetX = state.CropOffsetX;
        crop.OffsetY = state.CropOffsetY;
        crop.ScreenHeight = state.CropScreenHeight;
        // The walker's last clip point and outside flag carry over, so a crop continues from where
        // the previous pass stopped.
        crop.Walk.ClipPrevX = state.ClipPrevX;
        crop.Walk.ClipPrevY = state.ClipPrevY;
        crop.Walk.LastOutside = state.LastOutside;
        request.Mode = crop;
    } else if (state.ExportMode) {
        request.Mode = ExportPass{state.OutputFile, state.FormatRatio, state.ExportScale};
    } else if (state.PrintMode) {
        request.Mode = PrintPass{device};
    }
    return request;
}

void ApplyPassResult(ViewerState& state, const PlotResult& result) {
    // The export asked for is spent: it must not fall on a later plot.
    state.ExportMode = false;
    if (result.Extent) {
        state.MaxX = result.Extent->MaxX;
        state.MaxY = result.Extent->MaxY;
    }
    if (result.Walk) {
        state.ClipPrevX = result.Walk->ClipPrevX;
        state.ClipPrevY = result.Walk->ClipPrevY;
        state.LastOutside = result.Walk->LastOutside;
    }
    if (result.End == PlotEnd::Finished) {
        // Only a finished pass resets the walker and ExportScale; any other end keeps them.
        state.LastOutside = false;
        if (result.PlotFormat) state.PlotFormat = *result.PlotFormat;
        state.ExportScale = 1.0L;
    }
}
