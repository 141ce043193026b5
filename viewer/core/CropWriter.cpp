/*
 * Turns each pen move into the crop walker's output line, keeping the walker's state between
 * moves, and closes the plot with a pen-up to the origin.
 */
#include "CropWriter.h"

std::optional<std::string> CropWriter::BresenClip(const char* mnemonic, const QPoint& device) {
    if (walker_) return walker_(mnemonic, device.x(), device.y(), walk_);
    return ::BresenClip(mnemonic, device.x(), device.y(), {window_, offsetX_, offsetY_, screenHeight_}, walk_);
}

WriteStatus CropWriter::Move(const PenMove& move) {
    // The walker reads the pass's scale from its state, so the scale is set before every point.
    walk_.ClipScale = move.Scale;
    const auto line = BresenClip(move.Down ? "PD" : "PU", move.Device);
    if (!line) return WriteStatus::BadPlot;
    return line->empty() ? WriteStatus::Ok : target_.Line(*line);
}

WriteStatus CropWriter::Finish() {
    if (const WriteStatus status = target_.Line("PU0,0;SP0;PG;"); status != WriteStatus::Ok) return status;
    if (!target_.Close()) return WriteStatus::OutputFailed;
    walk_.LastOutside = false;
    return WriteStatus::Ok;
}
