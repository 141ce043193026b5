#pragma once
// The widget-free half of opening a plot file: what kind of file it is, the
// names derived from it, and the run of the translator that turns full HPGL
// into the simple HPGL the viewer draws.

#include <QString>
#include <QTemporaryFile>

#include <functional>
#include <memory>

// The running program's own file, which carries the translator archive.
inline const QString SelfExe = QStringLiteral("/proc/self/exe");

// `path` with the extension of its file-name part (from the last dot on)
// replaced by `extension` (".crp"), or with `extension` appended when the
// file-name part has no dot. Folders with dots in their names are left alone.
QString ReplaceExtension(const QString& path, const QString& extension);

// Whether the user may create files in `folder` (a read-only mount, a CD or
// a shared folder may say no).
bool FolderWritable(const QString& folder);

// The default crop and export names of a plot file: beside it, or, when its
// folder cannot be written, under the same names in the home folder (or, when
// that cannot be written either, in the private cache folder).
struct DerivedNames {
    QString CropFile;    // ".crp"
    QString OutputFile;  // ".000"
};
DerivedNames DeriveNames(const QString& path);

// Where the translated copy of `path` goes: beside it, with ".zvk"; when its
// folder cannot be written, into the private cache folder, under a name that
// also tells the folder apart (two "house.plt" do not share a copy). There
// are no short path names on this system, so the path is used as it is.
QString TranslatedName(const QString& path);

// Simple HPGL begins with the three bytes "IN;" (exactly, upper case); any
// other file, a shorter one included, goes to the translator.
enum class PlotFileStart { SimpleHpgl, NeedsTranslation, Unreadable };
// Reads the first bytes of `path`; on Unreadable, `error` (when given) gets
// the message to show.
PlotFileStart TestPlotFileStart(const QString& path, QString* error = nullptr);

struct TranslationResult {
    int ExitCode = -1;       // the translator's exit code; -1 when it did not run
    bool Cancelled = false;  // the progress callback stopped it
    QString Output;          // what it printed, at most 16384 bytes
    QString Error;           // set when the translator could not be put in place
                             // (private directory refused, damaged archive, full
                             // disk): the one message to show; it did not run then
    QString WindowsDir;      // the private directory, when it could be found
    bool Succeeded() const { return Error.isEmpty() && ExitCode == 0 && !Cancelled; }
};

// Told the bytes of output written so far, about every 50 ms while the
// translator runs (it may let pending messages through); false ends the
// translator and everything it started.
using TranslationProgress = std::function<bool(qint64 written)>;

// Puts the translator carried by `archivePath` into the private directory
// (keeping a copy already there only when it matches the archive's member),
// then runs it hidden as: translator "-a0" input output, and waits for it.
// Exit code 0 means success; any other code, -1 included, means the caller's
// "Cannot translate " message. The user's input file is only read. An output
// that cannot be complete (cancelled, killed by a signal, or cut short by a
// write error: a full disk, the file-size limit) is removed.
TranslationResult TranslatePlotFile(const QString& input, const QString& output, const QString& archivePath = SelfExe,
                                    const TranslationProgress& progress = {});

// A translation into a temporary file of its own (0600, in the temporary
// folder), never beside the user's file; the file goes when this does.
struct TemporaryTranslation {
    std::unique_ptr<QTemporaryFile> File;
    TranslationResult Result;
};
TemporaryTranslation TranslateToTemporary(const QString& input, const QString& archivePath = SelfExe,
                                          const TranslationProgress& progress = {});

// Deletes the extracted translator from the private directory, as the viewer
// closes; silent when there is none or it cannot be deleted.
void RemoveTranslator();
