#include "PlotOutput.h"

#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "RetryIo.h"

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
    FileDescriptor fd(::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666));
    if (fd.get() < 0) return false;
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) < 0) return false;
    fd_ = std::move(fd);
    buffer_.clear();
    buffer_.reserve(WriteBufferSize + 256);
    return true;
}

bool PlotOutput::WriteLine(std::string_view text) {
    if (fd_.get() < 0 || failed_) return false;
    buffer_.append(text);
    buffer_.append("\r\n");
    return buffer_.size() < WriteBufferSize || Drain();
}

bool PlotOutput::Drain() {
    if (!failed_ && !WriteAllRetrying(fd_.get(), buffer_.data(), buffer_.size())) failed_ = true;
    buffer_.clear();
    return !failed_;
}

bool PlotOutput::Close() {
    if (fd_.get() < 0) return !failed_;
    Drain();
    if (!fd_.Close()) failed_ = true;
    return !failed_;
}
