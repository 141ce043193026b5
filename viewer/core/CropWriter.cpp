#include "CropWriter.h"

std::string CropWriter::BresenClip(const char* mnemonic, const QPoint& device) {
    if (!walker_) return {};
    return walker_(mnemonic, device.x(), device.y(), walk_);
}

WriteStatus CropWriter::Move(const PenMove& move) {
    walk_.ClipScale = move.Scale;
    const std::string line = BresenClip(move.Down ? "PD" : "PU", move.Device);
    return line.empty() ? WriteStatus::Ok : target_.Line(line);
}

WriteStatus CropWriter::Finish() {
    if (const WriteStatus status = target_.Line("PU0,0;SP0;PG;"); status != WriteStatus::Ok) return status;
    if (!target_.Close()) return WriteStatus::OutputFailed;
    walk_.LastOutside = false;
    return WriteStatus::Ok;
}
