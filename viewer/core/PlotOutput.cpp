#include "PlotOutput.h"

#include <QFile>
#include <QRegularExpression>
#include <cerrno>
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

PlotOutput::~PlotOutput() {
    Close();
}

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
    fd_ = fd;
    buffer_.clear();
    buffer_.reserve(WriteBufferSize + 256);
    return true;
}

bool PlotOutput::WriteLine(std::string_view text) {
    if (fd_ < 0 || failed_) return false;
    buffer_.append(text);
    buffer_.append("\r\n");
    return buffer_.size() < WriteBufferSize || Drain();
}

bool PlotOutput::Drain() {
    std::size_t done = 0;
    while (done < buffer_.size() && !failed_) {
        const ssize_t put = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) failed_ = true;
        if (put > 0) done += static_cast<std::size_t>(put);
    }
    buffer_.clear();
    return !failed_;
}

bool PlotOutput::Close() {
    if (fd_ < 0) return !failed_;
    Drain();
    if (::close(fd_) != 0) failed_ = true;
    fd_ = -1;
    return !failed_;
}
