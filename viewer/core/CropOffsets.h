#pragma once
// The offsets a crop adds to its output, from the crop panel: typed, in plot
// units at the screen format's scale, or centred on the paper the screen
// width stands for.

#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>

// The panel's defaults, also what "Restore Offset" puts back.
inline const QString DefaultOffsetX = QStringLiteral("7480");
inline const QString DefaultOffsetY = QStringLiteral("3025");

// Each typed whole number times `scale`, rounded (halves to even). Empty when
// a box does not hold a whole number or a product leaves 32 bits.
std::optional<QPoint> TypedCropOffsets(const QString& typedX, const QString& typedY, long double scale);

// Centring (DoLim): round((screen width - selection width) * 0.5 / scale),
// and likewise with the heights. Empty when the arithmetic fails.
std::optional<QPoint> CentredCropOffsets(QSize screen, std::int32_t selectionWidth, std::int32_t selectionHeight,
                                         long double scale);
