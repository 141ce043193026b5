/*
 * Turns the crop panel's offsets into plot units: typed numbers are scaled up, or a centring
 * offset is scaled down. Each is rounded by RoundHalfEven and rejected unless it fits 32 bits.
 */
#include "CropOffsets.h"

#include <limits>

#include "ViewTransform.h"

namespace {

std::optional<std::int32_t> To32(std::optional<std::int64_t> v) {
    // A missing value, or one outside the int32 range, gives empty rather than a wrapped cast.
    if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

}  // namespace

std::optional<QPoint> TypedCropOffsets(const QString& typedX, const QString& typedY, long double scale) {
    bool okX = false, okY = false;
    const int x = typedX.trimmed().toInt(&okX, 10);
    const int y = typedY.trimmed().toInt(&okY, 10);
    if (!okX || !okY) return std::nullopt;
    const auto offsetX = To32(RoundHalfEven(x * scale));
    const auto offsetY = To32(RoundHalfEven(y * scale));
    if (!offsetX || !offsetY) return std::nullopt;
    return QPoint(*offsetX, *offsetY);
}

std::optional<QPoint> CentredCropOffsets(QSize screen, std::int32_t selectionWidth, std::int32_t selectionHeight,
                                         long double scale) {
    // Example: screen width 1000, selection width 400 and scale 2 give 600 * 0.5 / 2 = 150.
    const auto x = To32(RoundHalfEven((static_cast<long double>(screen.width()) - selectionWidth) * 0.5L / scale));
    const auto y = To32(RoundHalfEven((static_cast<long double>(screen.height()) - selectionHeight) * 0.5L / scale));
    if (!x || !y) return std::nullopt;
    return QPoint(*x, *y);
}
