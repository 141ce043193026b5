// Opening a plot file: the Open dialog, the file test, and the hand-off of a
// file that is not simple HPGL to the translator, whose copy is then shown.

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QLocale>
#include <QMessageBox>
#include <QScopeGuard>

#include "FileTypes.h"
#include "Main.h"
#include "PlainText.h"
#include "ui_Plt.h"
#include "SettingValues.h"
#include "TranslationInterrupts.h"
#include "ViewTransform.h"

namespace {

// Extensions match in any case (house.PLT and house.plt are both common).
// Written as character classes rather than left to the dialog, because the
// desktop's own file dialogs compare names case-sensitively. The user sees
// only the names before the patterns. The viewer's own types come first; the
// second also lists the names most HPGL files carry on this system.
const QStringList OpenFilters = {
    QStringLiteral("PlotFile files (*.[Hh][Pp][Gg] *.[Pp][Ll][Tt] *.000 *.[Cc][Rr][Pp])"),
    QStringLiteral("HPGL files, also .hpgl .hgl .hp2 (*.[Hh][Pp][Gg] *.[Pp][Ll][Tt] *.000 *.[Cc][Rr][Pp] "
                   "*.[Hh][Pp][Gg][Ll] *.[Hh][Gg][Ll] *.[Hh][Pp]2)"),
    QStringLiteral("All files (*)"),
};

// Wide enough that the detail view shows size, type and date in full.
constexpr QSize OpenDialogSize(880, 520);

// The dialog lists the details of each file, with columns wide enough for
// them; the name takes the room that is left.
void ShowDetails(QFileDialog& dialog) {
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(OpenDialogSize.boundedTo(dialog.screen()->availableGeometry().size()));
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column) {
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
    }
}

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
    ShowDetails(OpenDialog1);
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
    // The names the user will look for come from the user's file, also when
    // its copy had to go into the cache folder.
    const QString userFile = State.CurrentFile;
    QString error;
    switch (TestPlotFileStart(State.CurrentFile, &error)) {
        case PlotFileStart::SimpleHpgl:
            break;
        case PlotFileStart::Unreadable:
            ShowPlainMessage(this, QMessageBox::Critical, error);
            return;
        case PlotFileStart::NeedsTranslation:
            TranslateCurrentFile();
            break;
    }
    const DerivedNames names = DeriveNames(userFile);
    State.CropFile = names.CropFile;
    State.OutputFile = names.OutputFile;
    ui->Edit1->setText(State.OutputFile);
    if (!QFileInfo(State.CurrentFile).isFile()) return;
    WriteText(SettingsKey::Directories, "FileFolder", FolderOf(userFile).toStdString());
    if (State.Started && !State.TranslateFailed) FormaatPaper();
}

// The translator writes a simple-HPGL copy beside the user's file, with
// ".zvk" (or into the cache folder when that folder cannot be written); from
// here on the copy is what is shown, redrawn, exported and cropped. The
// user's file is only read. After a failure the copy, if the translator wrote
// a whole one, is still the current file, but Redraw and the format steps
// stay off until the next file.
//
// While it runs, the notice shows how much is written, and Esc or closing
// the window ends it; other input waits (it is dropped by the key preview).
// A signal that ends the viewer ends the translator first.
void TPlt::TranslateCurrentFile() {
    State.OutputFile = TranslatedName(State.CurrentFile);
    ShowTranslateNotice();
    // The notice stays behind the failure message until that is closed.
    const auto hideNotice = qScopeGuard([this] { ui->Panel6->hide(); });
    translating_ = true;
    cancelTranslation_ = false;
    TranslationInterrupts interrupts;
    const TranslationResult result =
        TranslatePlotFile(State.CurrentFile, State.OutputFile, TranslatorArchive, [&](qint64 written) {
            ShowTranslateProgress(written);
            QCoreApplication::processEvents();
            return !cancelTranslation_ && !interrupts.Received();
        });
    translating_ = false;
    if (interrupts.Received()) interrupts.EndBySignal();  // the translator and its partial copy are gone
    State.WindowsDir = result.WindowsDir;
    if (!result.Succeeded()) {
        if (!closeAfterTranslation_) ReportTranslateFailure(result);
        State.TranslateFailed = true;
    }
    State.CurrentFile = State.OutputFile;
    State.OpenedFile = State.OutputFile;
    if (closeAfterTranslation_) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TPlt::ShowTranslateProgress(qint64 written) {
    ui->Progress->setText(QLocale().formattedDataSize(written, 1, QLocale::DataSizeTraditionalFormat) +
                          QStringLiteral(" written. Esc cancels."));
}

// The notice is painted now: the translator blocks the viewer until it ends.
void TPlt::ShowTranslateNotice() {
    CentreOnScreen(ui->Panel6);
    ui->Msg->setText(QStringLiteral("Please wait.\n\r\n\rTranslate ") +
                     OneLine(QFileInfo(State.CurrentFile).fileName()) +
                     QStringLiteral(" format\n\rto simple HPGL format"));
    ui->Msg->adjustSize();
    ui->Msg->move(RoundToInt32((ui->Panel6->width() - ui->Msg->width()) * 0.5L),
                  RoundToInt32((ui->Panel6->height() - ui->Msg->height()) * 0.5L));
    ui->Progress->clear();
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
    QString text = QStringLiteral("Cannot translate ") + OneLine(State.CurrentFile);
    QString details;
    if (!result.Error.isEmpty()) {
        text = result.Error;
    } else if (result.Cancelled) {
        details = QStringLiteral("The translation was cancelled.");
    } else if (result.ExitCode == -1) {
        details = QStringLiteral("The translator in %1 could not be started.").arg(result.WindowsDir);
    } else if (!result.Output.trimmed().isEmpty()) {
        details = result.Output.trimmed();
    }
    ShowPlainMessage(this, QMessageBox::Critical, text, details);
}
