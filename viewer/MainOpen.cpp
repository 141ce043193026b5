// Opening a plot file: the Open dialog, the file test, and the hand-off of a
// file that is not simple HPGL to the translator, whose copy is then shown.

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopeGuard>

#include "FileTypes.h"
#include "Main.h"
#include "ui_Plt.h"
#include "SettingValues.h"
#include "ViewTransform.h"

namespace {

// Extensions match in any case (house.PLT and house.plt are both common).
// Written as character classes rather than left to the dialog, because the
// desktop's own file dialogs compare names case-sensitively. The user sees
// only the names before the patterns.
const QStringList OpenFilters = {
    QStringLiteral("PlotFile files (*.[Hh][Pp][Gg] *.[Pp][Ll][Tt] *.000 *.[Cc][Rr][Pp])"),
    QStringLiteral("All files (*.*) (*)"),
};

QString FolderOf(const QString& path) {
    QString folder = QFileInfo(path).absolutePath();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

}  // namespace

// The folder of the last plot opened, else the "Hpglfile" folder beside the
// program (relative to the current folder while the program's folder is not
// stored). A folder that no longer exists leaves the dialog in its parent.
QString TPlt::OpenDialogFolder() {
    if (const auto folder = ReadText(SettingsKey::Directories, "FileFolder")) return QString::fromStdString(*folder);
    return QString::fromStdString(ReadText(SettingsKey::Directories, "ProgFolder").value_or("")) +
           QStringLiteral("Hpglfile");
}

void TPlt::Panel9Click() {
    QFileDialog OpenDialog1(this, QStringLiteral("Open PlotFile"), OpenDialogFolder());
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setFileMode(QFileDialog::ExistingFile);
    OpenDialog1.setOption(QFileDialog::HideNameFilterDetails);
    OpenDialog1.setNameFilters(OpenFilters);
    if (OpenDialog1.exec() != QDialog::Accepted || OpenDialog1.selectedFiles().isEmpty()) return;
    State.StartupPending = true;
    State.CurrentFile = OpenDialog1.selectedFiles().constFirst();
    State.OpenedFile = State.CurrentFile;
    RegisterExt(ExtensionOf(State.CurrentFile.toStdString()));
    if (QFileInfo(State.CurrentFile).isFile()) TestPlotFile();
}

void TPlt::TestPlotFile() {
    ui->Image17->hide();
    State.TranslateFailed = false;
    QString error;
    switch (TestPlotFileStart(State.CurrentFile, &error)) {
        case PlotFileStart::SimpleHpgl:
            break;
        case PlotFileStart::Unreadable:
            QMessageBox::critical(this, windowTitle(), error);
            return;
        case PlotFileStart::NeedsTranslation:
            TranslateCurrentFile();
            break;
    }
    const DerivedNames names = DeriveNames(State.CurrentFile);
    State.CropFile = names.CropFile;
    State.OutputFile = names.OutputFile;
    ui->Edit1->setText(State.OutputFile);
    if (!QFileInfo(State.CurrentFile).isFile()) return;
    WriteText(SettingsKey::Directories, "FileFolder", FolderOf(State.CurrentFile).toStdString());
    if (State.Started && !State.TranslateFailed) FormaatPaper();
}

// The translator writes a simple-HPGL copy beside the user's file, with
// ".zvk"; from here on the copy is what is shown, redrawn, exported and
// cropped. The user's file is only read. After a failure the copy, if the
// translator wrote one, is still the current file, but Redraw and the format
// steps stay off until the next file.
void TPlt::TranslateCurrentFile() {
    State.OutputFile = TranslatedName(State.CurrentFile);
    TranslationResult result;
    {
        ShowTranslateNotice();
        const auto hideNotice = qScopeGuard([this] { ui->Panel6->hide(); });
        result = TranslatePlotFile(State.CurrentFile, State.OutputFile, TranslatorArchive);
    }
    State.WindowsDir = result.WindowsDir;
    if (!result.Succeeded()) {
        ReportTranslateFailure(result);
        State.TranslateFailed = true;
    }
    State.CurrentFile = State.OutputFile;
    State.OpenedFile = State.OutputFile;
}

// The notice is painted now: the translator blocks the viewer until it ends.
void TPlt::ShowTranslateNotice() {
    CentreOnScreen(ui->Panel6);
    ui->Msg->setText(QStringLiteral("Please wait.\n\r\n\rTranslate ") + QFileInfo(State.CurrentFile).fileName() +
                     QStringLiteral(" format\n\rto simple HPGL format"));
    ui->Msg->adjustSize();
    ui->Msg->move(RoundToInt32((ui->Panel6->width() - ui->Msg->width()) * 0.5L),
                  RoundToInt32((ui->Panel6->height() - ui->Msg->height()) * 0.5L));
    ui->Panel6->show();
    ui->Panel6->raise();
    ui->Panel6->repaint();
    // Input waits until the translation is over: a click must not open a
    // second file in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// One message: the translator could not be put in place, or it ran and
// failed. What it printed goes into the box's details, where it tells why.
void TPlt::ReportTranslateFailure(const TranslationResult& result) {
    QMessageBox box(QMessageBox::Critical, windowTitle(), QStringLiteral("Cannot translate ") + State.CurrentFile,
                    QMessageBox::Ok, this);
    if (!result.Error.isEmpty()) {
        box.setText(result.Error);
    } else if (result.ExitCode == -1) {
        box.setDetailedText(QStringLiteral("The translator in %1 could not be started.").arg(result.WindowsDir));
    } else if (!result.Output.trimmed().isEmpty()) {
        box.setDetailedText(result.Output.trimmed());
    }
    box.exec();
}
