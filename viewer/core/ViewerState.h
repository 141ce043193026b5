#pragma once
// The viewer's program-wide state: one instance, owned by the form and passed
// to whatever needs it, so every reader and writer of it is visible. A pass
// never sees it: PassFlow builds the pass's request from it and puts the
// result back.

#include <QRect>
#include <QString>
#include <cstdint>

#include "CropFrame.h"
#include "PlotColor.h"

struct ViewerState {
    // Files
    QString CurrentFile;  // what the next pass reads; empty means no plot
    QString OpenedFile;   // what Redraw goes back to
    QString OutputFile;   // target of export, plot or crop
    QString CropFile;     // default crop file name

    // View
    std::uint8_t ScreenFormat = 4;  // 0..4 = A0..A4
    std::int32_t ViewWidth = 0;     // plot units across the screen's width
    long double ScaleFactor = 0;    // device pixels per plot unit
    std::int32_t PanX = 0, PanY = 0;

    // Redraw cycle
    std::int32_t RedrawCountdown = 0;
    bool AbortDraw = false;
    bool StartupPending = false;
    bool Started = false;

    // Translation
    bool TranslateFailed = false;
    QString WindowsDir;  // the private directory the translator is extracted to

    // Pass modes, each consumed by the next pass
    bool ExportMode = false;
    bool CropMode = false;
    bool PrintMode = false;
    bool BlackPens = false;

    // Pass results
    std::int32_t MaxX = 0, MaxY = 0;
    std::uint8_t PlotFormat = 4;

    // Export
    std::uint8_t TargetFormat = 0;
    long double FormatRatio = 1.0L;
    long double ExportScale = 1.0L;

    // Pens 1..6 (index 0 unused)
    PenPalette PenColors = DefaultPenColors;

    // Crop walker, carried from one crop pass to the next
    std::int32_t ClipPrevX = 0, ClipPrevY = 0;
    bool LastOutside = false;

    // Selection (rubber band)
    CropFrame Frame;

    // Crop: the window (device pixels, edges included) and the offsets the
    // crop panel's Ok set, for the next crop pass
    QRect CropWindow;
    std::int32_t CropOffsetX = 0, CropOffsetY = 0;
    int CropScreenHeight = 0;  // the screen's height when the crop was confirmed
};
