#pragma once
// The rubber band: the dotted frame dragged with the left button, and the
// selection it gives (device pixels of the form, Y downwards). The frame is
// not painted here: the form shows FrameDots over its picture and repaints
// EraseBand when the frame moves, so only a thin band over the old frame is
// repainted while dragging.

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <vector>

// One point of the dotted frame: red, or in the window colour.
struct FrameDot {
    QPoint At;
    bool Red = false;
    friend bool operator==(const FrameDot&, const FrameDot&) = default;
};

class CropFrame {
  public:
    // Left button down: the frame starts as an empty rectangle at the point.
    void FrameStart(int x, int y);
    // Left button held: the moving corner follows the mouse.
    void FrameMove(int x, int y);
    // Brings the selection up to date from the corners.
    void FrameFinish();

    // The band to repaint to erase the frame the corners describe: three
    // pixels wide, one on either side of each line.
    QRegion EraseBand() const;
    // The frame's dots, from the start corner round: five red, three in the
    // window colour, the pattern running on round the corners.
    std::vector<FrameDot> FrameDraw();

    std::int32_t FrameStartX = 0, FrameStartY = 0;
    std::int32_t FrameEndX = 0, FrameEndY = 0;
    std::uint8_t FrameDotMask = 0;

    // The corners in order; right and bottom are the larger corner itself.
    QRect SelectionRect;
    std::int32_t SelectionLeft = 0, SelectionTop = 0, SelectionBottom = 0;
    std::int32_t SelectionWidth = 0, SelectionHeight = 0;

  private:
    QRect Ordered() const;
    void StoreSelection();
    // Steps one dot of the pattern: true when the dot is red.
    bool NextDot();
};
