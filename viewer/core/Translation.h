#pragma once
// The widget-free half of opening a plot file: what kind of file it is, the
// names derived from it, and the run of the translator that turns full HPGL
// into the simple HPGL the viewer draws.

#include <QString>
#include <QTemporaryFile>

#include <memory>

// The running program's own file, which carries the translator archive.
inline const QString SelfExe = QStringLiteral("/proc/self/exe");

// `path` with the extension of its file-name part (from the last dot on)
// replaced by `extension` (".crp"), or with `extension` appended when the
// file-name part has no dot. Folders with dots in their names are left alone.
QString ReplaceExtension(const QString& path, const QString& extension);

// The default crop and export names of a plot file.
struct DerivedNames {
    QString CropFile;    // ".crp"
    QString OutputFile;  // ".000"
};
DerivedNames DeriveNames(const QString& path);

// Where the translated copy of `path` goes: beside it, with ".zvk". There are
// no short path names on this system, so the path is used as it is.
QString TranslatedName(const QString& path);

// Simple HPGL begins with the three bytes "IN;" (exactly, upper case); any
// other file, a shorter one included, goes to the translator.
enum class PlotFileStart { SimpleHpgl, NeedsTranslation, Unreadable };
// Reads the first bytes of `path`; on Unreadable, `error` (when given) gets
// the message to show.
PlotFileStart TestPlotFileStart(const QString& path, QString* error = nullptr);

struct TranslationResult {
    int ExitCode = -1;   // the translator's exit code; -1 when it did not run
    QString Output;      // what it printed, at most 16384 bytes
    QString Error;       // set when the translator could not be put in place
                         // (private directory refused, damaged archive, full
                         // disk): the one message to show; it did not run then
    QString WindowsDir;  // the private directory, when it could be found
    bool Succeeded() const { return Error.isEmpty() && ExitCode == 0; }
};

// Puts the translator carried by `archivePath` into the private directory
// (keeping a copy already there only when it matches the archive's member),
// then runs it hidden as: translator "-a0" input output, and waits for it.
// Exit code 0 means success; any other code, -1 included, means the caller's
// "Cannot translate " message. The user's input file is only read.
TranslationResult TranslatePlotFile(const QString& input, const QString& output, const QString& archivePath = SelfExe);

// A translation into a temporary file of its own (0600, in the temporary
// folder), never beside the user's file; the file goes when this does.
struct TemporaryTranslation {
    std::unique_ptr<QTemporaryFile> File;
    TranslationResult Result;
};
TemporaryTranslation TranslateToTemporary(const QString& input, const QString& archivePath = SelfExe);

// Deletes the extracted translator from the private directory, as the viewer
// closes; silent when there is none or it cannot be deleted.
void RemoveTranslator();
