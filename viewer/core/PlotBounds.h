#pragma once
// The box of every line a plot draws, measured by a pass that draws nothing.

#include <QString>
#include <optional>

#include "PlotRequest.h"

// Empty when the plot draws no line, or cannot be read to its end.
std::optional<PlotBox> MeasureDrawnBox(const QString& file);
