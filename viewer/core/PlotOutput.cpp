#include "PlotOutput.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "RetryIo.h"

namespace {

constexpr std::size_t WriteBufferSize = 1 << 18;

// A serial line without its carrier must neither hang the open nor the writes.
void IgnoreModemLines(int fd) {
    termios settings{};
    if (!::isatty(fd) || ::tcgetattr(fd, &settings) != 0) return;
    settings.c_cflag |= CLOCAL;
    ::tcsetattr(fd, TCSANOW, &settings);
}

}  // namespace

std::optional<QString> PortDevice(const QString& name) {
    static const QRegularExpression port(QStringLiteral("^(LPT|COM)([1-9][0-9]?):?$|^PRN:?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = port.match(name);
    if (!match.hasMatch()) return std::nullopt;
    const bool serial = match.captured(1).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0;
    const int index = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt() - 1;
    if (serial) return QStringLiteral("/dev/ttyS%1").arg(index);
    const QString usb = QStringLiteral("/dev/usb/lp%1").arg(index);
    return QFile::exists(usb) ? usb : QStringLiteral("/dev/lp%1").arg(index);
}

QString PortDevicePath(const QString& name) {
    return PortDevice(name).value_or(name);
}

QString TargetDescription(const QString& target) {
    const std::optional<QString> device = PortDevice(target);
    return device ? QStringLiteral("%1 (%2)").arg(target, *device) : target;
}

bool IsSameFile(const QString& target, const QString& plotFile) {
    struct stat a {
    }, b{};
    return ::stat(QFile::encodeName(PortDevicePath(target)).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(plotFile).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

PlotOutput::~PlotOutput() {
    Close();
}

bool PlotOutput::Open(const QString& target) {
    Close();
    failed_ = false;
    temporary_.clear();
    const std::optional<QString> port = PortDevice(target);
    const QByteArray path = QFile::encodeName(port.value_or(target));
    struct stat existing {};
    const bool exists = ::stat(path.constData(), &existing) == 0;
    bool opened;
    if (port) {
        // A port that is not there is reported, never created as a file.
        opened = OpenInPlace(path, false);
    } else if (exists && !S_ISREG(existing.st_mode)) {
        opened = OpenInPlace(path, true);  // a device or a pipe named by its path
    } else {
        // A folder that takes no new file may still hold a writable target.
        opened = OpenBeside(path, exists ? &existing : nullptr) || OpenInPlace(path, true);
    }
    if (!opened) return false;
    // The buffer grows as the copy does: a small plot's copy never needs a large one.
    buffer_.clear();
    return true;
}

bool PlotOutput::OpenInPlace(const QByteArray& path, bool create) {
    // Non-blocking only for the open itself: a serial port waiting for its
    // carrier, or a pipe without a reader, must not hang the viewer.
    const int flags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT | O_TRUNC : 0);
    FileDescriptor fd(::open(path.constData(), flags, 0666));
    if (fd.get() < 0) return false;
    const int status = ::fcntl(fd.get(), F_GETFL);
    if (status < 0 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) < 0) return false;
    IgnoreModemLines(fd.get());
    fd_ = std::move(fd);
    return true;
}

bool PlotOutput::OpenBeside(const QByteArray& path, const struct stat* existing) {
    // A link keeps pointing at the file it names, which gets the new content.
    QByteArray finalPath = path;
    if (existing) finalPath = QFile::encodeName(QFileInfo(QFile::decodeName(path)).canonicalFilePath());
    if (finalPath.isEmpty()) return false;
    const int slash = finalPath.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : finalPath.left(slash + 1);
    const QByteArray name = slash < 0 ? finalPath : finalPath.mid(slash + 1);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QByteArray candidate = folder + (slash < 0 ? "/." : ".") + name + "." +
                                     QByteArray::number(QRandomGenerator::global()->generate(), 36);
        FileDescriptor fd(::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
        if (fd.get() < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        // A replaced file keeps its permissions; a new one gets the umask's.
        if (existing) ::fchmod(fd.get(), existing->st_mode & 07777);
        fd_ = std::move(fd);
        temporary_ = candidate;
        finalPath_ = finalPath;
        return true;
    }
    return false;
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
    if (!temporary_.isEmpty()) {
        if (failed_ || ::rename(temporary_.constData(), finalPath_.constData()) != 0) {
            failed_ = true;
            ::unlink(temporary_.constData());
        }
        temporary_.clear();
    }
    return !failed_;
}
