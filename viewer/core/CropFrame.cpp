/*
 * Keeps the two corners of a rubber-band drag and, after every change to them, the ordered
 * selection derived from them. FrameStart must come first so that both corners share the press
 * point; FrameMove then moves only the end corner. EraseBand and FrameDraw read the corners as
 * they stand. FrameDraw restarts the dot pattern at the start corner on each call, so redrawing
 * the same frame gives the same dots.
 */
#include "CropFrame.h"

#include <algorithm>

namespace {

// Every point of an axis-parallel line from `from` up to, but not including,
// `to`; the frame's lines are never slanted.
template <typename Visit>
void LineDda(QPoint from, QPoint to, Visit visit) {
    // Each step is -1, 0 or 1 per axis; when from equals to, nothing is visited.
    const int stepX = to.x() > from.x() ? 1 : (to.x() < from.x() ? -1 : 0);
    const int stepY = to.y() > from.y() ? 1 : (to.y() < from.y() ? -1 : 0);
    for (QPoint p = from; p != to; p += QPoint(stepX, stepY)) visit(p);
}

}  // namespace

// QRect from two corners keeps both corners inside: right() and bottom() are
// the larger coordinates themselves.
QRect CropFrame::Ordered() const {
    return QRect(QPoint(std::min(FrameStartX, FrameEndX), std::min(FrameStartY, FrameEndY)),
                 QPoint(std::max(FrameStartX, FrameEndX), std::max(FrameStartY, FrameEndY)));
}

void CropFrame::StoreSelection() {
    SelectionRect = Ordered();
    SelectionLeft = SelectionRect.left();
    SelectionTop = SelectionRect.top();
    SelectionBottom = SelectionRect.bottom();
    // Width and height are corner differences, not QRect::width(): corners at x 3 and 10 give 7,
    // not 8.
    SelectionWidth = SelectionRect.right() - SelectionRect.left();
    SelectionHeight = SelectionRect.bottom() - SelectionRect.top();
}

void CropFrame::FrameStart(int x, int y) {
    FrameStartX = FrameEndX = x;
    FrameStartY = FrameEndY = y;
    StoreSelection();
}

void CropFrame::FrameMove(int x, int y) {
    FrameEndX = x;
    FrameEndY = y;
    StoreSelection();
}

void CropFrame::FrameFinish() {
    StoreSelection();
}

QRegion CropFrame::EraseBand() const {
    const QRect frame = Ordered();
    QRegion band(frame.adjusted(-1, -1, 1, 1));
    // The band runs from one pixel outside the line to one inside it. A frame too small to leave
    // an inside, such as one 3 pixels wide, is repainted whole.
    const QRect inside = frame.adjusted(2, 2, -2, -2);
    if (inside.isValid()) band -= inside;
    return band;
}

bool CropFrame::NextDot() {
    FrameDotMask = static_cast<std::uint8_t>(FrameDotMask << 1);
    // The mask is eight bits, so after 128 it falls to 0 and restarts at 1: masks 1 to 16 are red
    // and 32 to 128 are not.
    if (FrameDotMask == 0) FrameDotMask = 1;
    return (FrameDotMask & 0xE0) == 0;
}

std::vector<FrameDot> CropFrame::FrameDraw() {
    FrameDotMask = 0;
    std::vector<FrameDot> dots;
    const QPoint corners[] = {{FrameStartX, FrameStartY},
                              {FrameEndX, FrameStartY},
                              {FrameEndX, FrameEndY},
                              {FrameStartX, FrameEndY},
                              {FrameStartX, FrameStartY}};
    // The closing start corner makes four edges, each without its end point, so every corner is
    // one dot: start (0,0) and end (2,1) give 2+1+2+1 = 6 dots.
    for (int i = 0; i < 4; ++i) {
        LineDda(corners[i], corners[i + 1], [&](QPoint p) { dots.push_back({p, NextDot()}); });
    }
    return dots;
}
