// Opening a plot file: the Open dialog and the file test. Only simple HPGL is
// shown for now; any other file is not drawn.

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "Main.h"
#include "ui_Plt.h"
#include "Translation.h"

void TPlt::Panel9Click() {
  const QString chosen = QFileDialog::getOpenFileName(
      this, QStringLiteral("Open PlotFile"), QString(),
      QStringLiteral("PlotFile files (*.Hpg *.Plt *.000 *.Crp *.hpg *.plt *.crp);;All files (*)"));
  if (chosen.isEmpty()) return;
  State.StartupPending = true;
  State.CurrentFile = chosen;
  State.OpenedFile = State.CurrentFile;
  if (QFileInfo(State.CurrentFile).isFile()) TestPlotFile();
}

void TPlt::TestPlotFile() {
  ui->Image17->hide();
  State.TranslateFailed = false;
  QString error;
  switch (TestPlotFileStart(State.CurrentFile, &error)) {
    case PlotFileStart::SimpleHpgl: break;
    case PlotFileStart::Unreadable:
      QMessageBox::critical(this, windowTitle(), error);
      return;
    case PlotFileStart::NeedsTranslation:
      // No translation yet: there is nothing to show for this file.
      State.TranslateFailed = true;
      return;
  }
  if (State.Started) FormaatPaper();
}
