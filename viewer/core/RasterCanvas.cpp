#include "RasterCanvas.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>

namespace {

// Clipping a line with 32-bit ends multiplies values of up to 34 bits.
__extension__ typedef __int128 Wide;

// n / d rounded down, for d > 0.
template <typename Int>
Int FloorDiv(Int n, Int d) {
    const Int q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

template <typename Int>
Int CeilDiv(Int n, Int d) {
    return -FloorDiv<Int>(-n, d);
}

// One line, walked along its major axis (the one it spans more pixels of; x
// when both are equal) from its end `a` with the smaller major coordinate.
// Pixel i of the walk sits at major a.major + i and minor a.minor + M(i), with
//   M(i) = floor((Slope * i + Bias) / Span).
// For a minor rise r over n major steps that is floor(((2i + 1) r - 1) / 2n)
// when r > 0, the line sampled half a pixel on with exact halves rounded
// down, and floor(i r / n) when r <= 0: QPainter's pixels for the same
// line, in exact integers rather than its 16.16 fixed-point slope.
struct Walk {
    std::int64_t aMajor, aMinor;
    std::int64_t Slope, Bias, Span;
    // Pixels first..last-1 are painted: 0..n-1 when the line starts at a,
    // 1..n when it ends there, so the start is painted and the end is not.
    std::int64_t first, last;
};

struct Axis {
    std::int64_t from, to;  // the line's ends along this axis
    std::int64_t size;      // the image's pixels along it
    std::ptrdiff_t step;    // distance in memory of the next pixel along it
};

Walk MakeWalk(const Axis& major, const Axis& minor) {
    const bool fromA = major.from < major.to;
    const std::int64_t n = fromA ? major.to - major.from : major.from - major.to;
    const std::int64_t rise = fromA ? minor.to - minor.from : minor.from - minor.to;
    Walk w{};
    w.aMajor = fromA ? major.from : major.to;
    w.aMinor = fromA ? minor.from : minor.to;
    w.Slope = 2 * rise;
    w.Bias = rise > 0 ? rise - 1 : 0;
    w.Span = 2 * n;
    w.first = fromA ? 0 : 1;
    w.last = w.first + n;
    return w;
}

// Narrows the walk to the pixels inside the image, exactly: the pixels kept
// are those the whole walk would paint there. Returns false when none are left.
bool Clip(Walk& w, std::int64_t majorSize, std::int64_t minorSize) {
    Wide first = std::max<Wide>(w.first, -w.aMajor);
    Wide last = std::min<Wide>(w.last, majorSize - w.aMajor);
    // M(i) must lie in [low, high); M never falls when Slope > 0, never rises when < 0.
    const Wide low = -w.aMinor, high = minorSize - w.aMinor;
    const Wide slope = w.Slope, bias = w.Bias, span = w.Span;
    if (slope > 0) {
        first = std::max(first, CeilDiv<Wide>(low * span - bias, slope));
        last = std::min(last, FloorDiv<Wide>(high * span - bias - 1, slope) + 1);
    } else if (slope < 0) {
        first = std::max(first, CeilDiv<Wide>(bias - high * span + 1, -slope));
        last = std::min(last, FloorDiv<Wide>(bias - low * span, -slope) + 1);
    } else if (w.aMinor < 0 || w.aMinor >= minorSize) {
        return false;
    }
    if (first >= last) return false;
    w.first = static_cast<std::int64_t>(first);
    w.last = static_cast<std::int64_t>(last);
    return true;
}

// Paints `count` pixels from `at`, stepping along the major axis and carrying
// the remainder of M's division to know when to step along the minor one. The
// minor step is taken through a mask rather than a branch: it comes at no
// pattern the processor could predict.
template <int Direction, typename Pixel>
void Paint(Pixel* bits, Pixel pixel, std::ptrdiff_t at, std::int64_t count, std::int64_t remainder, const Walk& w,
           std::ptrdiff_t majorStep, std::ptrdiff_t minorStep) {
    if constexpr (Direction == 0) {
        if (majorStep == 1) {
            std::fill_n(bits + at, count, pixel);
            return;
        }
    }
    const std::int64_t slope = w.Slope, span = w.Span;
    for (; count > 0; --count) {
        bits[at] = pixel;
        at += majorStep;
        if constexpr (Direction > 0) {
            remainder += slope;
            const std::int64_t step = -static_cast<std::int64_t>(remainder >= span);
            remainder -= span & step;
            at += minorStep & step;
        } else if constexpr (Direction < 0) {
            remainder += slope;
            const std::int64_t step = -static_cast<std::int64_t>(remainder < 0);
            remainder += span & step;
            at -= minorStep & step;
        }
    }
}

}  // namespace

bool RasterCanvas::Attach(QImage* image) {
    image_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
    if (image == nullptr || image->isNull()) return false;
    const QImage::Format format = image->format();
    indexed_ = format == QImage::Format_Indexed8;
    if (!indexed_ && format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        return false;
    }
    image_ = image;
    bits_ = image->bits();
    stride_ = static_cast<std::ptrdiff_t>(image->bytesPerLine() / (indexed_ ? 1 : 4));
    width_ = image->width();
    height_ = image->height();
    if (indexed_) {
        const QList<QRgb> table = image->colorTable();
        palette_.assign(table.begin(), table.end());
    }
    UpdatePixel();
    return true;
}

// A pass drawing in black sets the colour before every command: the pixel is worked out again
// only when the colour changes.
void RasterCanvas::SetPenColor(ColorValue color) {
    if (color == color_) return;
    color_ = color;
    UpdatePixel();
}

// The image keeps 0xAARRGGBB; the colour value has red in its lowest byte.
void RasterCanvas::UpdatePixel() {
    const QRgb rgb = 0xFF000000u | ((color_ & 0xFFu) << 16) | (color_ & 0xFF00u) | ((color_ >> 16) & 0xFFu);
    pixel_ = indexed_ && bits_ != nullptr ? IndexOf(rgb) : rgb;
}

std::uint32_t RasterCanvas::IndexOf(QRgb rgb) {
    const auto known = std::find(palette_.begin(), palette_.end(), rgb);
    if (known != palette_.end()) return static_cast<std::uint32_t>(known - palette_.begin());
    if (palette_.size() < 256) {
        palette_.push_back(rgb);
        image_->setColorTable(QList<QRgb>(palette_.begin(), palette_.end()));
        bits_ = image_->bits();  // a shared image is copied on change: the pixels may have moved
        return static_cast<std::uint32_t>(palette_.size() - 1);
    }
    const auto distance = [rgb](QRgb other) {
        const int r = qRed(rgb) - qRed(other), g = qGreen(rgb) - qGreen(other), b = qBlue(rgb) - qBlue(other);
        return r * r + g * g + b * b;
    };
    const auto nearest =
        std::min_element(palette_.begin(), palette_.end(), [&](QRgb a, QRgb b) { return distance(a) < distance(b); });
    return static_cast<std::uint32_t>(nearest - palette_.begin());
}

void RasterCanvas::MoveTo(int x, int y) {
    x_ = x;
    y_ = y;
}

void RasterCanvas::LineTo(int x, int y) {
    if (bits_ != nullptr && (x != x_ || y != y_)) {
        if (indexed_) {
            DrawLine<std::uint8_t>(x_, y_, x, y);
        } else {
            DrawLine<std::uint32_t>(x_, y_, x, y);
        }
    }
    x_ = x;
    y_ = y;
}

template <typename Pixel>
void RasterCanvas::DrawLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    // Most lines of a zoomed view miss the image altogether.
    if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= width_ && x2 >= width_) ||
        (y1 >= height_ && y2 >= height_)) {
        return;
    }
    const Axis x{x1, x2, width_, 1};
    const Axis y{y1, y2, height_, stride_};
    const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
    const Axis& major = xMajor ? x : y;
    const Axis& minor = xMajor ? y : x;
    Walk w = MakeWalk(major, minor);

    std::int64_t m = 0, remainder = 0;
    const bool inside =
        std::min(x1, x2) >= 0 && std::max(x1, x2) < width_ && std::min(y1, y2) >= 0 && std::max(y1, y2) < height_;
    if (inside) {
        // The walk starts at pixel 0 or 1, where |Slope| <= Span and
        // 0 <= Bias < Span put the numerator in [-Span, 2 Span): M is -1, 0
        // or 1, found without a division.
        const std::int64_t num = w.first == 0 ? w.Bias : w.Slope + w.Bias;
        m = num >= w.Span ? 1 : num < 0 ? -1 : 0;
        remainder = num - m * w.Span;
    } else {
        if (!Clip(w, major.size, minor.size)) return;
        const Wide num = Wide(w.Slope) * w.first + w.Bias;
        const Wide q = FloorDiv<Wide>(num, w.Span);
        m = static_cast<std::int64_t>(q);
        remainder = static_cast<std::int64_t>(num - q * w.Span);
    }
    const std::ptrdiff_t at = (w.aMajor + w.first) * major.step + (w.aMinor + m) * minor.step;
    const std::int64_t count = w.last - w.first;
    auto* const bits = reinterpret_cast<Pixel*>(bits_);
    const auto pixel = static_cast<Pixel>(pixel_);
    if (w.Slope > 0) {
        Paint<1>(bits, pixel, at, count, remainder, w, major.step, minor.step);
    } else if (w.Slope < 0) {
        Paint<-1>(bits, pixel, at, count, remainder, w, major.step, minor.step);
    } else {
        Paint<0>(bits, pixel, at, count, remainder, w, major.step, minor.step);
    }
}
