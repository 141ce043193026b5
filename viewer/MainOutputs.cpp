// Export to a file and plot to a port: the two panels set the target, the
// scale and ExportMode; the next pass writes the rescaled copy.

#include <stdexcept>

#include "ExportScale.h"
#include "FileTypes.h"
#include "Main.h"
#include "PlotOutput.h"
#include "SettingValues.h"
#include "ViewTransform.h"
#include "ViewerSettings.h"
#include "ui_Plt.h"

namespace {

// The plot being read is never the target: the pass would replace it.
void RefuseThePlotItself(const QString& target, const QString& plotFile) {
    // A match raises std::runtime_error with the message for the user, so the caller stops before
    // ExportMode is set and no pass runs.
    if (IsSameFile(target, plotFile)) {
        throw std::runtime_error(
            QStringLiteral("%1 is the plot being shown: choose another target").arg(target).toStdString());
    }
}

}  // namespace

void TPlt::ExprtPnlClick() {
    // With no plot open, the export panel stays hidden.
    if (State.CurrentFile.isEmpty()) return;
    ui->Panel2->show();
    ui->Panel2->raise();
}

void TPlt::Button1Click() {
    ui->Panel2->hide();
    State.OutputFile = ui->Edit1->text();
    // The scale is read first, so a bad percentage throws before the target is checked; by then
    // the panel is already hidden and OutputFile already holds the typed target.
    const long double scale = ExportScaleFrom(ui->Edit7->text());
    RefuseThePlotItself(State.OutputFile, State.CurrentFile);
    State.ExportScale = scale;
    // With the conversion box checked, FormatRatioFor compares the stored target format with the
    // plot's format; unchecked, a ratio of 1.0 leaves the size as it is.
    State.FormatRatio = ui->CheckBox4->isChecked() ? FormatRatioFor(State.TargetFormat, State.PlotFormat) : 1.0L;
    // DoDraw's pass then writes the rescaled copy to OutputFile instead of only drawing on screen.
    State.ExportMode = true;
    DoDraw();
    RegisterExt(ExtensionOf(State.OutputFile.toStdString()));
    // The percentage box goes back to 100 only after a pass that ran; an error thrown earlier
    // leaves the typed value in place.
    ui->Edit7->setText(QStringLiteral("100"));
}

void TPlt::Image15Click() {
    if (State.CurrentFile.isEmpty()) return;
    ui->Panel7->show();
    ui->Panel7->raise();
    // A stored format that is not a whole number throws here, after the panel is shown, so the
    // labels below are not updated.
    ReadStoredTargetFormat();
    ui->CheckBox6->setText(QStringLiteral("To plotter From A%1 to A%2").arg(State.PlotFormat).arg(State.TargetFormat));
    // Only a stored "1" means black; a missing key or any other text shows colour.
    const bool black = ReadText(SettingsKey::Options, "Color") == "1";
    ui->CheckBox2->setChecked(black);
    ui->CheckBox2->setText(black ? QStringLiteral("Black") : QStringLiteral("Color"));
}

void TPlt::Button6Click() {
    ui->Panel7->hide();
    const long double scale = ExportScaleFrom(ui->Edit6->text());
    // The port is checked before OutputFile is set, so a refused port leaves the previous output
    // file in State.
    RefuseThePlotItself(ui->Edit4->text(), State.CurrentFile);
    State.ExportScale = scale;
    State.FormatRatio = ui->CheckBox6->isChecked() ? FormatRatioFor(State.TargetFormat, State.PlotFormat) : 1.0L;
    State.OutputFile = ui->Edit4->text();
    State.ExportMode = true;
    // The port and the colour choice are stored only after both checks have passed.
    WriteText(SettingsKey::Options, "Port", ui->Edit4->text().toStdString());
    const bool black = ui->CheckBox2->isChecked();
    WriteText(SettingsKey::Options, "Color", black ? "1" : "0");
    State.BlackPens = black;
    DoDraw();
    ui->Edit6->setText(QStringLiteral("100"));
}

void TPlt::Button8Click() {
    ReadStoredTargetFormat();
    // The stored value is read first, so it overrides State; the format then steps through 0..4
    // and wraps, so 2 becomes 3 and 4 becomes 0.
    State.TargetFormat = State.TargetFormat > 3 ? 0 : State.TargetFormat + 1;
    WriteText(SettingsKey::Options, "PltFormaat", std::to_string(State.TargetFormat));
    ui->CheckBox6->setText(QStringLiteral("To plotter From A%1 to A%2").arg(State.PlotFormat).arg(State.TargetFormat));
    ui->CheckBox4->setText(QStringLiteral("Export From A%1 to A%2").arg(State.PlotFormat).arg(State.TargetFormat));
}

// A stored text that is not a whole number raises the conversion error.
void TPlt::ReadStoredTargetFormat() {
    const auto stored = ReadText(SettingsKey::Options, "PltFormaat");
    // With no stored value, TargetFormat keeps whatever State already holds.
    if (!stored) return;
    const auto format = StrToInt(*stored);
    if (!format) throw std::runtime_error("'" + *stored + "' is not a valid integer value");
    State.TargetFormat = static_cast<std::uint8_t>(*format);
}

void TPlt::CheckBox2Click() {
    ui->CheckBox2->setText(ui->CheckBox2->isChecked() ? QStringLiteral("Black") : QStringLiteral("Color"));
}

// Within each pair of conversion and percentage boxes at most one is checked.
void TPlt::CheckBox6Click() {
    // One handler tidies both pairs, the plotter pair (6 and 7) and the export pair (4 and 5).
    if (ui->CheckBox6->isChecked()) ui->CheckBox7->setChecked(false);
    if (ui->CheckBox4->isChecked()) ui->CheckBox5->setChecked(false);
}

void TPlt::CheckBox7Click() {
    // The reverse of CheckBox6Click: checking a percentage box clears the conversion box of its
    // pair.
    if (ui->CheckBox7->isChecked()) ui->CheckBox6->setChecked(false);
    if (ui->CheckBox5->isChecked()) ui->CheckBox4->setChecked(false);
}
