#include "PlotOutput.h"

#include <QFile>
#include <QRegularExpression>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t WriteBufferSize = 1 << 18;

}  // namespace

QString PortDevicePath(const QString& name) {
  static const QRegularExpression port(QStringLiteral("^(LPT|COM)([1-9][0-9]?):?$|^PRN:?$"),
                                       QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = port.match(name);
  if (!match.hasMatch()) return name;
  const bool serial = match.captured(1).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0;
  const int index = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt() - 1;
  if (serial) return QStringLiteral("/dev/ttyS%1").arg(index);
  const QString usb = QStringLiteral("/dev/usb/lp%1").arg(index);
  return QFile::exists(usb) ? usb : QStringLiteral("/dev/lp%1").arg(index);
}

PlotOutput::~PlotOutput() { Close(); }

bool PlotOutput::Open(const QString& target) {
  Close();
  failed_ = false;
  const QByteArray path = QFile::encodeName(PortDevicePath(target));
  // Non-blocking only for the open itself: a serial port waiting for its
  // carrier, or a pipe without a reader, must not hang the viewer.
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    ::close(fd);
    return false;
  }
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    ::close(fd);
    return false;
  }
  std::setvbuf(file_, nullptr, _IOFBF, WriteBufferSize);
  return true;
}

bool PlotOutput::Write(std::string_view text) {
  if (file_ == nullptr || failed_) return false;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
  return !failed_;
}

bool PlotOutput::Close() {
  if (file_ == nullptr) return !failed_;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}
