#pragma once
// The percentage typed into the export and plotter panels (or given to
// --export), turned into the pass's ExportScale.

#include <QString>

// percentage × 0.01. Raises std::runtime_error with the message for the user:
// "'%s' is not a valid integer value" for text that is not a whole number in
// 32 bits, and a message of its own for a percentage of 0 or below, which
// would flatten or mirror the plot.
long double ExportScaleFrom(const QString& percentage);
