#include "Translation.h"

#include <QDir>
#include <QFile>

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

}  // namespace

QString ReplaceExtension(const QString& path, const QString& extension) {
    qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return (dot >= nameStart ? path.left(dot) : path) + extension;
}

DerivedNames DeriveNames(const QString& path) {
    return {ReplaceExtension(path, QStringLiteral(".crp")), ReplaceExtension(path, QStringLiteral(".000"))};
}

QString TranslatedName(const QString& path) {
    return ReplaceExtension(path, QStringLiteral(".zvk"));
}

PlotFileStart TestPlotFileStart(const QString& path, QString* error) {
    QFile file(path);
    QByteArray head;
    if (file.open(QIODevice::ReadOnly)) head = file.read(9);
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        if (error) *error = QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + file.errorString();
        return PlotFileStart::Unreadable;
    }
    return head.startsWith("IN;") ? PlotFileStart::SimpleHpgl : PlotFileStart::NeedsTranslation;
}

TranslationResult TranslatePlotFile(const QString& input, const QString& output, const QString& archivePath) {
    TranslationResult result;
    std::string translator;
    try {
        std::string dir = GetWinDir();
        result.WindowsDir = QFile::decodeName(dir.c_str());
        translator = DeployTranslator(Native(archivePath), dir);
    } catch (const std::exception& e) {
        result.Error = QString::fromLocal8Bit(e.what());
        return result;
    }
    result.ExitCode = ExecCaptured({translator, "-a0", NativeAbsolute(input), NativeAbsolute(output)},
                                   [&](const std::string& text) { result.Output = QString::fromLocal8Bit(text); });
    return result;
}

TemporaryTranslation TranslateToTemporary(const QString& input, const QString& archivePath) {
    TemporaryTranslation t;
    t.File = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/vellix-XXXXXX.zvk"));
    if (!t.File->open()) {
        t.Result.Error = QStringLiteral("Cannot create a temporary file: ") + t.File->errorString();
        return t;
    }
    QString name = t.File->fileName();
    t.File->close();  // closed but kept: the translator writes it, the destructor removes it
    t.Result = TranslatePlotFile(input, name, archivePath);
    return t;
}

void RemoveTranslator() {
    try {
        DeleteTranslator(GetWinDir());
    } catch (const std::exception&) {
        // No private directory we trust: nothing of ours to delete.
    }
}
