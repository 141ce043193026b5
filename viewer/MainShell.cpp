// The form's shell: construction, start-up, keys, mouse and close.

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>

#include "Main.h"
#include "ui_Plt.h"
#include "FileTypes.h"
#include "PlainText.h"
#include "RegFType.h"
#include "SettingValues.h"
#include "ViewerSettings.h"
#include "Translation.h"
#include "ViewTransform.h"

// The form's pictures live in the static library's resources, which the
// linker would otherwise leave out.
static void InitFormResources() {
    Q_INIT_RESOURCE(resources);
}

TPlt::TPlt(const QStringList& arguments, QWidget* parent)
    : QWidget(parent), Timer1(new QTimer(this)), ui(new Ui::Plt), arguments_(arguments) {
    InitFormResources();
    ui->setupUi(this);
    setWindowFlag(Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    StyleDialogPanels();

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    ui->Image1->SetLiveCanvas(&canvas_);
    ui->Image17->resize(ui->Image17->PictureSize());
    BindHandlers();
    // File names are shown as they are, never read as markup.
    for (QLabel* label : {ui->Label14, ui->Msg}) label->setTextFormat(Qt::PlainText);
    // A settings file that cannot be used is reported once, after the handler
    // that met it; the viewer goes on with the settings in memory.
    SetRegistryProblemHandler([this](const std::string& message) {
        QMetaObject::invokeMethod(
            this,
            [this, text = QString::fromStdString(message)] { ShowPlainMessage(this, QMessageBox::Warning, text); },
            Qt::QueuedConnection);
    });
    // Key preview: the form sees every key, also those typed into a panel's edit box.
    qApp->installEventFilter(this);
}

TPlt::~TPlt() {
    SetRegistryProblemHandler({});
    qApp->removeEventFilter(this);
}

void TPlt::ShowOnScreen() {
    setGeometry(screen()->availableGeometry());
    showMaximized();
    activateWindow();
}

// Dialog panels keep the usual window colour on the white form.
void TPlt::StyleDialogPanels() {
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (QWidget* panel :
         {static_cast<QWidget*>(ui->Panel3), static_cast<QWidget*>(ui->Panel1), static_cast<QWidget*>(ui->Panel2),
          static_cast<QWidget*>(ui->Panel5), static_cast<QWidget*>(ui->Panel6), static_cast<QWidget*>(ui->Panel7),
          static_cast<QWidget*>(ui->PrintPanel)}) {
        QPalette p = panel->palette();
        p.setColor(QPalette::Window, face);
        panel->setPalette(p);
        panel->setAutoFillBackground(true);
    }
}

void TPlt::BindHandlers() {
    auto bind = [this](auto* sender, auto signal, void (TPlt::*handler)()) {
        connect(sender, signal, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    bind(Timer1, &QTimer::timeout, &TPlt::Timer1Timer);
    bind(ui->Image3, &ClickImage::clicked, &TPlt::Panel9Click);
    bind(ui->Image4, &ClickImage::clicked, &TPlt::RedrawPnlClick);
    bind(ui->Image6, &ClickImage::clicked, &TPlt::ZOPnlClick);
    bind(ui->Image7, &ClickImage::clicked, &TPlt::ZIPnlClick);
    bind(ui->Image11, &ClickImage::clicked, &TPlt::UpPnlClick);
    bind(ui->Image12, &ClickImage::clicked, &TPlt::LeftPnlClick);  // hinted "Move Riight"
    bind(ui->Image13, &ClickImage::clicked, &TPlt::DownPnlClick);
    bind(ui->Image14, &ClickImage::clicked, &TPlt::RightPnlClick);  // hinted "Move Left"
    bind(ui->Image8, &ClickImage::clicked, &TPlt::Image8Click);
    bind(ui->Image5, &ClickImage::clicked, &TPlt::CropBtnClick);
    bind(ui->Button12, &QPushButton::clicked, &TPlt::Button12Click);
    bind(ui->Button4, &QPushButton::clicked, &TPlt::Button4Click);
    bind(ui->Image17, &ClickImage::clicked, &TPlt::Image17Click);
    bind(ui->Panel4, &ClickPanel::clicked, &TPlt::ScFormatClick);
    bind(ui->Panel14, &ClickPanel::clicked, &TPlt::Panel14Click);
    bind(ui->Panel3, &ClickPanel::mouseMoved, &TPlt::Panel3MouseMove);
    bind(ui->Image10, &ClickImage::clicked, &TPlt::Image10Click);
    bind(ui->CheckBox3, &QCheckBox::toggled, &TPlt::CheckBox3Click);
    bind(ui->Button13, &QPushButton::clicked, &TPlt::Button7Click);  // the print panel's "Ok"
    bind(ui->Image16, &ClickImage::clicked, &TPlt::ExprtPnlClick);
    bind(ui->Button1, &QPushButton::clicked, &TPlt::Button1Click);
    bind(ui->Image15, &ClickImage::clicked, &TPlt::Image15Click);
    bind(ui->Button7, &QPushButton::clicked, &TPlt::Button6Click);  // "Plot"
    bind(ui->Button3, &QPushButton::clicked, &TPlt::Button8Click);
    bind(ui->Button8, &QPushButton::clicked, &TPlt::Button8Click);
    // Toggled, not clicked: a box set by program runs its handler as a click does.
    bind(ui->CheckBox2, &QCheckBox::toggled, &TPlt::CheckBox2Click);
    bind(ui->CheckBox4, &QCheckBox::toggled, &TPlt::CheckBox6Click);
    bind(ui->CheckBox6, &QCheckBox::toggled, &TPlt::CheckBox6Click);
    bind(ui->CheckBox5, &QCheckBox::toggled, &TPlt::CheckBox7Click);
    bind(ui->CheckBox7, &QCheckBox::toggled, &TPlt::CheckBox7Click);
    bind(ui->Image9, &ClickImage::clicked, &TPlt::Button9Click);
    bind(ui->Button9, &QPushButton::clicked, &TPlt::Button9Click);
    for (ClickPanel* swatch : {ui->Pen1Pnl, ui->Pen2Pnl, ui->Pen3Pnl, ui->Pen4Pnl, ui->Pen5Pnl, ui->Pen6Pnl}) {
        connect(swatch, &ClickPanel::clicked, this,
                [this, swatch] { Guarded([this, swatch] { Pen1PnlClick(swatch); }); });
    }
    bind(ui->Button10, &QPushButton::clicked, &TPlt::Button10Click);
    bind(ui->Button11, &QPushButton::clicked, &TPlt::Button11Click);
    for (QPushButton* cancel : {ui->Button2, ui->Button5, ui->Button6, ui->Button14}) {
        bind(cancel, &QPushButton::clicked, &TPlt::Button2Click);
    }
    connect(ui->Image1, &PlotImage::mousePressed, this,
            [this](Qt::MouseButtons b, int x, int y) { Guarded([=, this] { FormMouseDown(b, x, y); }); });
    connect(ui->Image1, &PlotImage::mouseMoved, this,
            [this](Qt::MouseButtons b, int x, int y) { Guarded([=, this] { FormMouseMove(b, x, y); }); });
}

void TPlt::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowPlainMessage(this, QMessageBox::Critical, QString::fromStdString(error.what()));
    }
}

int TPlt::ScreenWidth() const {
    return screen()->geometry().width();
}
int TPlt::ScreenHeight() const {
    return screen()->geometry().height();
}

// Start-up runs once, when the window first shows: where no window manager
// runs, the window may never be activated.
void TPlt::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (activated_) return;
    activated_ = true;
    QMetaObject::invokeMethod(
        this, [this] { Guarded([this] { FormActivate(); }); }, Qt::QueuedConnection);
}

void TPlt::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ui->Image1->setGeometry(rect());
}

void TPlt::CentreOnScreen(QWidget* control) {
    const QPoint onScreen(RoundToInt32((ScreenWidth() - control->width()) * 0.5L),
                          RoundToInt32((ScreenHeight() - control->height()) * 0.5L));
    control->move(mapFromGlobal(screen()->geometry().topLeft() + onScreen));
}

void TPlt::FormActivate() {
    std::vector<std::string> arguments;
    for (const QString& argument : arguments_) arguments.push_back(argument.toStdString());
    const bool uninstalling = IsUnInstallCommand(arguments);
    RegisterStartupTypes(uninstalling);
    if (uninstalling) {
        UnInstall();
        return;
    }
    State.StartupPending = true;
    for (QWidget* control : {static_cast<QWidget*>(ui->Panel1), static_cast<QWidget*>(ui->Panel2),
                             static_cast<QWidget*>(ui->Panel5), static_cast<QWidget*>(ui->Panel7),
                             static_cast<QWidget*>(ui->PrintPanel), static_cast<QWidget*>(ui->Image17)}) {
        CentreOnScreen(control);
    }
    ui->Image17->show();
    ui->Image17->raise();
    ReadPenColors();
    State.ScreenFormat = 4;
    ReadStartupSettings();
    ui->Panel4->setCaption(QStringLiteral(" Screen = A%1").arg(State.ScreenFormat));

    if (!arguments_.isEmpty()) {
        // A path with blanks that the shell split into several arguments comes back whole.
        State.CurrentFile = arguments_.join(QLatin1Char(' '));
        if (QFileInfo(State.CurrentFile).isFile()) TestPlotFile();
    }
    State.OpenedFile = State.CurrentFile;
    State.Started = true;
    if (QFileInfo(State.CurrentFile).isFile() && !State.TranslateFailed) FormaatPaper();
}

// The log tool's failure is reported, and the form closes in any case.
void TPlt::UnInstall() {
    Guarded([this] {
        if (const auto message = RunUnInstall()) {
            QMessageBox::critical(this, windowTitle(), QString::fromStdString(*message), QMessageBox::Ok);
        }
    });
    close();
}

void TPlt::ReadStartupSettings() {
    if (const auto offsetX = ReadText(SettingsKey::Options, "OffsetX"))
        ui->Edit2->setText(QString::fromStdString(*offsetX));
    if (const auto offsetY = ReadText(SettingsKey::Options, "OffsetY"))
        ui->Edit3->setText(QString::fromStdString(*offsetY));
    ui->CheckBox1->setChecked(ReadText(SettingsKey::Options, "ScreenCenter") == "1");
    if (const auto port = ReadText(SettingsKey::Options, "Port")) ui->Edit4->setText(QString::fromStdString(*port));
    // Anything but 0..4 counts as not stored; the next format change writes a
    // valid value over it.
    if (const auto format = ReadStoredScreenFormat()) State.ScreenFormat = *format;
}

void TPlt::closeEvent(QCloseEvent* event) {
    if (translating_) {
        cancelTranslation_ = true;
        closeAfterTranslation_ = true;
        event->ignore();
        return;
    }
    FormClose();
    QWidget::closeEvent(event);
}

// The clipboard is left alone: the viewer never put anything on it.
void TPlt::FormClose() {
    ui->Msg->clear();
    RemoveTranslator();
}

void TPlt::Panel14Click() {
    close();
}

void TPlt::Button2Click() {
    ui->Panel2->hide();
    ui->Panel5->hide();
    ui->Panel7->hide();
    ui->PrintPanel->hide();
}

bool TPlt::IsUserInput(const QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
    }
}

// A key press reaches first the widget with the focus; only that first
// delivery counts, not the travel of an ignored key up to its parents.
bool TPlt::IsFormKey(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this) return false;
    const bool travelling = event == previewedKey_ && previewedAt_ && widget == previewedAt_->parentWidget();
    previewedKey_ = event;
    previewedAt_ = widget;
    return !travelling;
}

bool TPlt::eventFilter(QObject* watched, QEvent* event) {
    // Input to the form waits while a translation runs; other windows (a
    // message box) stay usable.
    if (translating_ && IsUserInput(event) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            cancelTranslation_ = true;
        }
        return true;
    }
    if (IsFormKey(watched, event)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        Guarded([this, key] { FormKeyDown(key->key(), key->modifiers()); });
    }
    return false;  // the form never consumes a key
}

void TPlt::FormKeyDown(int key, Qt::KeyboardModifiers) {
    State.AbortDraw = true;
    switch (key) {
        case Qt::Key_Space:
            RedrawPnlClick();
            return;
        case Qt::Key_Escape:
            close();
            return;
        case Qt::Key_Left:
            RightPnlClick();
            return;
        case Qt::Key_Up:
            UpPnlClick();
            return;
        case Qt::Key_Right:
            LeftPnlClick();
            return;
        case Qt::Key_Down:
            DownPnlClick();
            return;
        // Plus and minus of the keypad and of the main keyboard, whose plus key
        // gives "=" and whose minus key gives "_" when shifted.
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            ZIPnlClick();
            return;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            ZOPnlClick();
            return;
        case Qt::Key_F:
            FitPlot();
            return;
        default:
            return;
    }
}

// The two buttons are tested apart: a press of both starts a frame and zooms.
void TPlt::FormMouseDown(Qt::MouseButtons shift, int x, int y) {
    ui->Image17->hide();
    State.AbortDraw = true;
    if (State.StartupPending) return;
    if (shift & Qt::LeftButton) {
        FrameStart(x, y);
        SetScreenCursor(Qt::CrossCursor);
    }
    if (shift & Qt::RightButton) Image8Click();
}

void TPlt::FormMouseMove(Qt::MouseButtons shift, int x, int y) {
    if (State.StartupPending) return;
    if (shift & Qt::LeftButton) FrameMove(x, y);
    ShowCursorReadout(x, y);
}

void TPlt::Panel3MouseMove() {
    ui->Image17->hide();
    SetScreenCursor(Qt::ArrowCursor);
}

void TPlt::Image17Click() {
    ui->Image17->hide();
}

// One cursor for the whole application, as the hourglass of a pass must be;
// the arrow hands the cursor back to each widget's own.
void TPlt::SetScreenCursor(Qt::CursorShape shape) {
    if (shape == Qt::ArrowCursor) {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(shape);
    } else {
        QGuiApplication::setOverrideCursor(shape);
    }
}
