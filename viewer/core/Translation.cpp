/*
 * Decides how a plot file is opened, where its derived files go, and runs the translator.
 * TranslatePlotFile finds the private directory, deploys the translator there, and runs it on
 * absolute paths while an optional callback polls the output's size; afterwards it deletes an
 * output that cannot be complete. TranslateToTemporary reserves a temporary name and hands it to
 * TranslatePlotFile. DeriveNames and TranslatedName fall back to the home or cache folder when the
 * plot's own folder cannot be written.
 */
#include "Translation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>

#include "AppendedZip.h"
#include "ExecFile.h"
#include "Utill.h"

namespace {

std::string Native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The translator takes an argument beginning with "-" for options: a relative
// name such as "-a4.plt" is passed from the root, so it stays a path.
std::string NativeAbsolute(const QString& path) {
    return Native(QDir::current().absoluteFilePath(path));
}

// The translator's write-error exit code: the disk is full or the file-size
// limit was reached.
constexpr int WriteErrorExit = 9;

// What a translator left that cannot be a whole copy.
bool CopyIsIncomplete(const TranslationResult& result) {
    // Exit codes 129 to 192 are read as 128 plus a signal number, so 137 counts as killed by
    // signal 9.
    const bool killed = result.ExitCode > 128 && result.ExitCode <= 128 + 64;
    return result.Cancelled || killed || result.ExitCode == WriteErrorExit;
}

bool SameFile(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    // Files match by device and inode, so a hard link or a differently spelled path to the user's
    // file counts as the same file; a failed stat counts as different.
    return ::stat(Native(a).c_str(), &sa) == 0 && ::stat(Native(b).c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

QString CacheDir() {
    // A cache folder that cannot be made or trusted gives an empty name, which the callers take as
    // no fallback.
    try {
        return QFile::decodeName(GetCacheDir().c_str());
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

bool FolderWritable(const QString& folder) {
    // The effective rights, as creating a file would meet them.
    return ::faccessat(AT_FDCWD, Native(folder.isEmpty() ? QStringLiteral(".") : folder).c_str(), W_OK | X_OK,
                       AT_EACCESS) == 0;
}

QString ReplaceExtension(const QString& path, const QString& extension) {
    // lastIndexOf gives -1 when there is no slash, so nameStart is then 0; a dot before nameStart
    // lies in a folder name. Example: "a.b/c" with ".crp" gives "a.b/c.crp".
    qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return (dot >= nameStart ? path.left(dot) : path) + extension;
}

DerivedNames DeriveNames(const QString& path) {
    const QFileInfo info(path);
    QString base = path;
    // Only the folder changes and the file name is kept. When neither home nor cache can be used,
    // base stays the original path.
    if (!FolderWritable(info.path())) {
        QString folder = QDir::homePath();
        if (!FolderWritable(folder)) folder = CacheDir();
        if (!folder.isEmpty()) base = folder + QLatin1Char('/') + info.fileName();
    }
    return {ReplaceExtension(base, QStringLiteral(".crp")), ReplaceExtension(base, QStringLiteral(".000"))};
}

QString TranslatedName(const QString& path) {
    const QFileInfo info(path);
    if (FolderWritable(info.path())) return ReplaceExtension(path, QStringLiteral(".zvk"));
    const QString cache = CacheDir();
    if (cache.isEmpty()) return ReplaceExtension(path, QStringLiteral(".zvk"));  // fails, and is reported so
    // The first 8 hex digits of the SHA-1 of the plot's absolute folder go into the name:
    // "house.plt" becomes cache/house-<8 digits>.zvk.
    const QByteArray folderHash =
        QCryptographicHash::hash(QFile::encodeName(info.absolutePath()), QCryptographicHash::Sha1).toHex().left(8);
    return ReplaceExtension(cache + QLatin1Char('/') + info.fileName(),
                            QLatin1Char('-') + QString::fromLatin1(folderHash) + QStringLiteral(".zvk"));
}

PlotFileStart TestPlotFileStart(const QString& path, QString* error) {
    QFile file(path);
    QByteArray head;
    // An open failure or a read error is Unreadable. An empty or short file opens cleanly and,
    // lacking "IN;", needs translation.
    if (file.open(QIODevice::ReadOnly)) head = file.read(9);
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        if (error) *error = QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + file.errorString();
        return PlotFileStart::Unreadable;
    }
    return head.startsWith("IN;") ? PlotFileStart::SimpleHpgl : PlotFileStart::NeedsTranslation;
}

TranslationResult TranslatePlotFile(const QString& input, const QString& output, const QString& archivePath,
                                    const TranslationProgress& progress) {
    TranslationResult result;
    std::string translator;
    // Any std::exception from finding the directory or deploying becomes Error. ExitCode stays -1,
    // so Succeeded is false.
    try {
        std::string dir = GetWinDir();
        result.WindowsDir = QFile::decodeName(dir.c_str());
        translator = DeployTranslator(Native(archivePath), dir);
    } catch (const std::exception& e) {
        result.Error = QString::fromLocal8Bit(e.what());
        return result;
    }
    KeepWaiting keepWaiting;
    // With no callback, keepWaiting stays empty. The lambda stats the output by its absolute path,
    // reports 0 until the translator has created it, and returns the callback's answer.
    if (progress) {
        keepWaiting = [&progress, written = NativeAbsolute(output)] {
            struct stat info {};
            return progress(::stat(written.c_str(), &info) == 0 ? static_cast<qint64>(info.st_size) : 0);
        };
    }
    result.ExitCode = ExecCaptured(
        {translator, "-a0", NativeAbsolute(input), NativeAbsolute(output)},
        [&](const std::string& text) { result.Output = QString::fromLocal8Bit(text); }, keepWaiting);
    result.Cancelled = result.ExitCode == ExecCancelled;
    // Never the user's file, whatever name it was given to the translator.
    if (CopyIsIncomplete(result) && !SameFile(input, output)) QFile::remove(output);
    return result;
}

TemporaryTranslation TranslateToTemporary(const QString& input, const QString& archivePath,
                                          const TranslationProgress& progress) {
    TemporaryTranslation t;
    // QTemporaryFile replaces XXXXXX with a unique part and keeps the .zvk suffix.
    t.File = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/vellix-XXXXXX.zvk"));
    if (!t.File->open()) {
        t.Result.Error = QStringLiteral("Cannot create a temporary file: ") + t.File->errorString();
        return t;
    }
    QString name = t.File->fileName();
    t.File->close();  // closed but kept: the translator writes it, the destructor removes it
    t.Result = TranslatePlotFile(input, name, archivePath, progress);
    return t;
}

void RemoveTranslator() {
    try {
        DeleteTranslator(GetWinDir());
    } catch (const std::exception&) {
        // No private directory we trust: nothing of ours to delete.
    }
}
