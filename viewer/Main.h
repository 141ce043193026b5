#pragma once
// TPlt, the viewer's one form: the toolbar, the hidden dialog panels, the
// redraw cycle that runs every screen pass, keys, mouse, start-up and close.
// Its handlers are spread by concern over Main*.cpp.

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "PainterCanvas.h"
#include "Plott.h"
#include "Translation.h"
#include "ViewerState.h"

namespace Ui {
class Plt;
}
class ClickPanel;
class QPrinter;

class TPlt : public QWidget {
    Q_OBJECT

  public:
    // `arguments` is the command line without the program's name.
    explicit TPlt(const QStringList& arguments, QWidget* parent = nullptr);
    ~TPlt() override;

    // Shows the form maximised, covering the screen also where no window
    // manager maximises it.
    void ShowOnScreen();

    // The program-wide state; one instance, owned here.
    ViewerState State;
    // Drives every screen pass.
    QTimer* const Timer1;
    // The program file that carries the translator archive: the running
    // program; tests point it at the packaged viewer.
    QString TranslatorArchive = SelfExe;

    // Start-up and close
    void FormActivate();
    void FormClose();
    // The "UnInstall" command's steps after the start-up types are removed.
    void UnInstall();

    // Redraw cycle
    void Timer1Timer();
    void DoDraw();
    void RedrawPnlClick();
    void CopyClpBrd();
    // The form's canvas: every screen pass draws into it.
    const QImage& FormCanvas() const { return canvas_; }

    // Keys and mouse
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void FormMouseDown(Qt::MouseButtons shift, int x, int y);
    void FormMouseMove(Qt::MouseButtons shift, int x, int y);
    void Panel3MouseMove();
    void Image17Click();
    void Panel14Click();
    void Button2Click();

    // View
    void FormaatPaper();
    void FormaatPap();
    void ScFormatClick();
    void ZOPnlClick();
    void ZIPnlClick();
    void UpPnlClick();
    void DownPnlClick();
    void RightPnlClick();
    void LeftPnlClick();
    // Zoom window: the rubber band's selection fills the screen.
    void Image8Click();
    // Fit view: everything the plot draws fills the window.
    void FitPlot();

    // Crop
    void CropBtnClick();
    void Button12Click();
    void Button4Click();
    // Centres the crop on the paper; false when the arithmetic fails.
    bool DoLim();

    // Opening
    void Panel9Click();
    void TestPlotFile();

    // Printing
    void Image10Click();
    void CheckBox3Click();
    void Button7Click();
    // Shows the print dialog on `printer`; true when the user confirmed it.
    // Tests put a printer to a PDF file in its place.
    std::function<bool(QPrinter&)> PrintDialog1 = [this](QPrinter& printer) { return ShowPrintDialog(printer); };

    // Export and plot
    void ExprtPnlClick();
    void Button1Click();
    void Image15Click();
    void Button6Click();
    void Button8Click();
    void CheckBox2Click();
    void CheckBox6Click();
    void CheckBox7Click();

    // Pen colours
    void Button9Click();
    void Pen1PnlClick(ClickPanel* swatch);
    void DoColor();
    void Button10Click();
    void Button11Click();

    // Screen size in logical pixels, of the screen the form is on.
    int ScreenWidth() const;
    int ScreenHeight() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BindHandlers();
    QString OpenDialogFolder();
    void TranslateCurrentFile();
    void ShowTranslateNotice();
    void ShowTranslateProgress(qint64 written);
    void ReportTranslateFailure(const TranslationResult& result);
    void StyleDialogPanels();
    void CentreOnScreen(QWidget* control);
    void ReadStartupSettings();
    void ReadPenColors();
    void ReadStoredTargetFormat();
    bool ShowPrintDialog(QPrinter& printer);
    void PrintOn(QPrinter& printer);
    // The palette's swatches of pens 1..6 (index 0 unused).
    std::array<ClickPanel*, 7> Swatches() const;
    void StartTimer1();
    PlotResult RunScreenPass();
    void AfterPass(const PlotResult& result);
    // After a crop pass: the crop file is shown when it was written whole.
    void AfterCropPass(const PlotResult& result);
    void SetScreenCursor(Qt::CursorShape shape);
    void ShowCursorReadout(int x, int y);
    // The rubber band on the form: erased by repainting the band over it.
    void FrameStart(int x, int y);
    void FrameMove(int x, int y);
    void EraseFrame();
    // Runs a handler; a settings or other error shows in the application's
    // error box and ends the handler, as an unhandled error would.
    void Guarded(const std::function<void()>& handler);
    bool IsFormKey(QObject* watched, QEvent* event);
    static bool IsUserInput(const QEvent* event);

    // The designed controls, by the names they have on the form.
    const std::unique_ptr<Ui::Plt> ui;
    QStringList arguments_;
    QImage canvas_;
    // Draws into canvas_ during a pass; keeps its pen colour and position from
    // one pass to the next, as the form's canvas does.
    PainterCanvas penCanvas_;
    bool activated_ = false;
    // The colour a swatch click steps (DoColor).
    ColorValue PickedColor = Colors::Black;
    bool passRunning_ = false;
    // A translation runs: input is held back, Esc cancels it, closing the
    // window cancels it and closes once it has ended.
    bool translating_ = false;
    bool cancelTranslation_ = false;
    bool closeAfterTranslation_ = false;
    bool cropPassRan_ = false;  // the last pass was a crop pass
    // The key event last seen and the widget it was at: a key an edit box
    // ignores travels on to the box's parents, and the form must see it once.
    // The pointer alone does not tell: the next press may reuse the address.
    const QEvent* previewedKey_ = nullptr;
    QPointer<QWidget> previewedAt_;
};
