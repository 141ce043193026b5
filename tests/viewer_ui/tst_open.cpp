// Opening plot files in the form: the Open dialog, the file test, and the
// hand-off of full HPGL to the translator carried by the packaged viewer.

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QListView>
#include <QTreeView>

#include "../viewer_core/hosting_fixture.h"
#include "../viewer_core/without_root_rights.h"
#include "AppendedZip.h"
#include "ClickWidgets.h"
#include "ExecFile.h"
#include "PlainText.h"
#include "UiTestSupport.h"

namespace {

// Pen 1 across row 400 of a 1024 x 768 screen at A4, in full HPGL.
const QByteArray FullPlot = "DF;SP1;PA350,4050;PD3450,4050;";
const QByteArray SimplePlot = "IN;SP1;PU350,4050;PD3450,4050;";

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList Listing(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

QString PrivateTranslator() {
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + "/vellix/Plovex.exe";
}

// A program file carrying a stand-in translator, a shell script.
QString StandInViewer(const QString& name, const std::string& script) {
    const QString path = TestHome().path() + "/" + name;
    zip_builder::WriteFile(path.toStdString(),
                           zip_builder::Program("program", {{TranslatorName, script}}, zip_builder::Offsets::Absolute));
    return path;
}

// Writes 64 KB of its output, then never ends.
const std::string HangingTranslator = "#!/bin/sh\nhead -c 65536 /dev/zero > \"$3\"\nexec sleep 1000\n";
// Fails as the translator does when the disk is full, after writing part of its output.
const std::string DiskFullTranslator = "#!/bin/sh\nhead -c 1000 /dev/zero > \"$3\"\necho 'No space left'\nexit 9\n";

// A form on `arguments` that finds its translator in the packaged viewer.
struct OpenForm {
    explicit OpenForm(const QStringList& arguments) : form(arguments) {
        form.TranslatorArchive = QStringLiteral(VELLIX_PATH);
    }
    TPlt form;
};

// Runs `action`, which opens the Open dialog, and hands the dialog to `use`,
// which must close it.
void WithOpenDialog(const std::function<void()>& action, const std::function<void(QFileDialog*)>& use) {
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll.stop();
        seen = true;
        use(dialog);
        if (dialog->isVisible()) dialog->reject();  // a failed check must not leave it open
    });
    poll.start(20);
    action();
    if (!seen) QFAIL("no Open dialog appeared");
}

// The names the dialog lists in its folder, once its model has read it.
QStringList Listed(QFileDialog* dialog) {
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    for (int row = 0; view && row < view->model()->rowCount(view->rootIndex()); ++row) {
        names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    }
    names.sort();
    return names;
}

// Counts the notice panel's paints and keeps its caption as painted.
class PaintWatch : public QObject {
  public:
    explicit PaintWatch(QWidget* panel, QLabel* label) : label_(label) { panel->installEventFilter(this); }
    int Paints = 0;
    QString Caption;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++Paints;
            Caption = label_->text();
        }
        return false;
    }

  private:
    QLabel* label_;
};

}  // namespace

class OpenTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        ClearSettings();
        QFile::remove(PrivateTranslator());
    }

    void commandLineFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("shown");  // the file the form reads, beside the user's
        QTest::addColumn<QString>("base");   // of the crop and export names
        QTest::newRow("simple HPGL, shown as it is") << "house.plt" << SimplePlot << "house.plt"
                                                     << "house";
        QTest::newRow("four-letter extension") << "house.hpgl" << FullPlot << "house.zvk"
                                               << "house";
        QTest::newRow("lower-case in;") << "lower.plt" << QByteArray("in;SP1;PA350,4050;PD3450,4050;") << "lower.zvk"
                                        << "lower";
        QTest::newRow("blanks, upper case") << "Long name.PLT" << FullPlot << "Long name.zvk"
                                            << "Long name";
        QTest::newRow("shell characters") << "a;b $(touch pwned) `touch pwned` 'q' \"d\" &.plt" << FullPlot
                                          << "a;b $(touch pwned) `touch pwned` 'q' \"d\" &.zvk"
                                          << "a;b $(touch pwned) `touch pwned` 'q' \"d\" &";
        QTest::newRow("no extension") << "drawing" << FullPlot << "drawing.zvk"
                                      << "drawing";
        QTest::newRow("looks like options") << "-a4c" << FullPlot << "-a4c.zvk"
                                            << "-a4c";
    }

    // Full HPGL named on the command line is translated beside the user's
    // file, which stays as it was, and the copy is what the form draws.
    void commandLineFile() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, shown);
        QFETCH(QString, base);
        const QString folder = FreshFolder("cmdline");
        const QString path = WriteIn(folder, name, content);
        OpenForm open({path});
        TPlt& form = open.form;
        const ShownBoxes boxes = BoxesDuring([&] { StartForm(form); });
        QCOMPARE(boxes.Count, 0);

        QCOMPARE(form.State.CurrentFile, folder + "/" + shown);
        QCOMPARE(form.State.OpenedFile, form.State.CurrentFile);
        QVERIFY(!form.State.TranslateFailed);
        QCOMPARE(Contents(path), content);
        QStringList expected{name};
        if (shown != name) expected << shown;
        expected.sort();
        QCOMPARE(Listing(folder), expected);  // the copy and nothing else
        QVERIFY(Contents(form.State.CurrentFile).startsWith("IN;"));
        QCOMPARE(form.State.CropFile, folder + "/" + base + ".crp");
        QCOMPARE(form.State.OutputFile, folder + "/" + base + ".000");
        QCOMPARE(Control<QLineEdit>(form, "Edit1")->text(), form.State.OutputFile);
        std::string stored;
        DirectoriesValue(RegReadText, "FileFolder", stored);
        QCOMPARE(QString::fromStdString(stored), folder + "/");
        QVERIFY(!Control<QWidget>(form, "Panel6")->isVisible());

        QCOMPARE(form.State.RedrawCountdown, -15);
        RunPendingPass(form);
        QCOMPARE(form.FormCanvas().pixelColor(150, 400), QColor(Qt::black));
        QCOMPARE(Control<QLabel>(form, "Label14")->text(), shown);

        // Redraw goes back to the copy, not to the user's file.
        QTest::keyClick(&form, Qt::Key_Space);
        QCOMPARE(form.State.CurrentFile, folder + "/" + shown);
        QVERIFY(form.Timer1->isActive());

        // The translator was extracted only when a file needed it, and goes at close.
        QCOMPARE(QFileInfo::exists(PrivateTranslator()), shown != name);
        form.close();
        QVERIFY(!QFileInfo::exists(PrivateTranslator()));
    }

    void failedTranslation_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("program");  // carrying the translator; empty: the packaged viewer
        QTest::addColumn<QString>("message");  // empty: "Cannot translate " + the path
        QTest::addColumn<bool>("copyKept");
        const QString packaged;
        QTest::newRow("translator fails") << "empty.hpgl" << QByteArray("DF;PA10,10;") << packaged << QString() << true;
        // The copy's name is the user's file: the translator refuses to write it.
        QTest::newRow("file named like the copy") << "house.zvk" << FullPlot << packaged << QString() << true;
        QTest::newRow("no translator in the program")
            << "house.hpgl" << FullPlot << WriteIn(TestHome().path(), "plain program", "no archive here")
            << "carries no" << false;
        // Disk full or the file-size limit: nothing of the copy is left.
        QTest::newRow("write error") << "house.hpgl" << FullPlot << StandInViewer("disk full", DiskFullTranslator)
                                     << QString() << false;
    }

    // One message; the user's file stays; Redraw and the format steps do
    // nothing, and the toolbar stays, until another file is opened.
    void failedTranslation() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, program);
        QFETCH(QString, message);
        QFETCH(bool, copyKept);
        const QString folder = FreshFolder("failed");
        const QString path = WriteIn(folder, name, content);
        OpenForm open({path});
        TPlt& form = open.form;
        if (!program.isEmpty()) form.TranslatorArchive = program;
        bool noticeBehindBox = false;
        const ShownBoxes boxes = BoxesDuring([&] { StartForm(form); },
                                             [&] { noticeBehindBox = Control<QWidget>(form, "Panel6")->isVisible(); });

        QCOMPARE(boxes.Count, 1);
        QVERIFY(noticeBehindBox);  // "Please wait." goes only once the box is closed
        QCOMPARE(boxes.Format, Qt::PlainText);
        if (message.isEmpty() && !program.isEmpty()) {
            QCOMPARE(boxes.Text, "Cannot translate " + path);
            QCOMPARE(boxes.Details, QStringLiteral("No space left"));
        } else if (message.isEmpty()) {
            QCOMPARE(boxes.Text, "Cannot translate " + path);
            // The details are what the translator printed for this file.
            std::string printed;
            ExecCaptured({PLOVEX_PATH, "-a0", path.toStdString(), TranslatedName(path).toStdString()},
                         [&](const std::string& text) { printed = text; });
            QCOMPARE(boxes.Details, QString::fromStdString(printed).trimmed());
        } else {
            QVERIFY2(boxes.Text.contains(message), qPrintable(boxes.Text));
            QVERIFY(boxes.Details.isEmpty());
        }
        QVERIFY(form.State.TranslateFailed);
        QCOMPARE(Contents(path), content);
        if (!copyKept) QVERIFY(!QFileInfo::exists(TranslatedName(path)));
        QVERIFY(!Control<QWidget>(form, "Panel6")->isVisible());
        QVERIFY(!form.Timer1->isActive());

        QTest::keyClick(&form, Qt::Key_Space);
        QTest::mouseClick(Control<ClickPanel>(form, "Panel4"), Qt::LeftButton);
        QVERIFY(!form.Timer1->isActive());
        QVERIFY(Control<QWidget>(form, "Panel3")->isVisible());

        // The next file clears the failure.
        form.State.CurrentFile = WriteIn(folder, "good.plt", SimplePlot);
        form.TestPlotFile();
        QVERIFY(!form.State.TranslateFailed);
        QVERIFY(form.Timer1->isActive());
    }

    // Names that look like markup are shown as they are: in the toolbar, in
    // the notice and in the failure message. A newline shows as a mark.
    void namesAreShownAsPlainText() {
        const QString name = QStringLiteral("<b>bold<b> &amp;\nline.hpgl");
        const QString folder = FreshFolder("markup");
        const QString full = WriteIn(folder, name, QByteArray("DF;PA10,10;"));
        OpenForm open({full});
        TPlt& form = open.form;
        QString notice;
        const ShownBoxes boxes =
            BoxesDuring([&] { StartForm(form); }, [&] { notice = Control<QLabel>(form, "Msg")->text(); });
        QCOMPARE(boxes.Count, 1);
        QCOMPARE(boxes.Format, Qt::PlainText);
        QCOMPARE(boxes.Text, "Cannot translate " + folder + QStringLiteral("/<b>bold<b> &amp;\uFFFDline.hpgl"));
        QVERIFY(notice.contains(QStringLiteral("Translate <b>bold<b> &amp;\uFFFDline.hpgl format")));
        QCOMPARE(Control<QLabel>(form, "Msg")->textFormat(), Qt::PlainText);

        const QString simple = WriteIn(folder, QStringLiteral("<u>BIG&amp;\n.plt"), SimplePlot);
        form.State.CurrentFile = simple;
        form.TestPlotFile();
        RunPendingPass(form);
        auto* label = Control<QLabel>(form, "Label14");
        QCOMPARE(label->text(), QStringLiteral("<u>BIG&amp;\uFFFD.plt"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // Esc while "Please wait." is shown ends the translator: its output goes,
    // "Cannot translate" is said, and the viewer stays open. The notice shows
    // what has been written so far.
    void escapeCancelsTheTranslation() {
        const QString folder = FreshFolder("cancel-esc");
        const QString path = WriteIn(folder, "house.hpgl", FullPlot);
        OpenForm open({});
        TPlt& form = open.form;
        form.TranslatorArchive = StandInViewer("hanging", HangingTranslator);
        StartForm(form);
        QString progress;
        QTimer esc;
        QObject::connect(&esc, &QTimer::timeout, [&] {
            auto* label = Control<QLabel>(form, "Progress");
            if (!label->text().contains("64")) return;
            progress = label->text();
            esc.stop();  // once: a second Esc, after the translation, would close the form
            QTest::keyClick(&form, Qt::Key_Escape);
        });
        esc.start(50);
        QElapsedTimer clock;
        clock.start();
        form.State.CurrentFile = path;
        const ShownBoxes boxes = BoxesDuring([&] { form.TestPlotFile(); });
        esc.stop();
        QVERIFY(clock.elapsed() < 20000);
        QVERIFY2(progress.contains("written"), qPrintable(progress));
        QCOMPARE(boxes.Count, 1);
        QCOMPARE(boxes.Text, "Cannot translate " + path);
        QVERIFY(form.State.TranslateFailed);
        QVERIFY(form.isVisible());
        QCOMPARE(Listing(folder), QStringList{"house.hpgl"});
    }

    // Closing the window while the translator runs ends it, leaves nothing
    // behind and closes without a message.
    void closingCancelsTheTranslation() {
        const QString folder = FreshFolder("cancel-close");
        const QString path = WriteIn(folder, "house.hpgl", FullPlot);
        OpenForm open({});
        TPlt& form = open.form;
        form.TranslatorArchive = StandInViewer("hanging", HangingTranslator);
        StartForm(form);
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QFileInfo(TranslatedName(path)).size() > 0) form.close();
        });
        closer.start(50);
        form.State.CurrentFile = path;
        const ShownBoxes boxes = BoxesDuring([&] { form.TestPlotFile(); });
        QCOMPARE(boxes.Count, 0);
        QTRY_VERIFY(!form.isVisible());
        QCOMPARE(Listing(folder), QStringList{"house.hpgl"});
    }

    // A folder the user cannot write: the copy goes into the private cache
    // folder, the export and crop names into the home folder, and the folder
    // stays as it was. The Open dialog will start in the user's folder.
    void readOnlyFolder() {
        const QString folder = FreshFolder("read-only");
        const QString path = WriteIn(folder, "house.hpgl", FullPlot);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        OpenForm open({path});
        TPlt& form = open.form;
        {
            const WithoutRootRights asUser;
            const ShownBoxes boxes = BoxesDuring([&] { StartForm(form); });
            QCOMPARE(boxes.Count, 0);
        }
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString cache = qEnvironmentVariable("XDG_CACHE_HOME") + "/vellix/";
        QVERIFY2(form.State.CurrentFile.startsWith(cache + "house-"), qPrintable(form.State.CurrentFile));
        QCOMPARE(form.State.OpenedFile, form.State.CurrentFile);
        QCOMPARE(form.State.CropFile, QDir::homePath() + "/house.crp");
        QCOMPARE(form.State.OutputFile, QDir::homePath() + "/house.000");
        QCOMPARE(Listing(folder), QStringList{"house.hpgl"});
        std::string stored;
        DirectoriesValue(RegReadText, "FileFolder", stored);
        QCOMPARE(QString::fromStdString(stored), folder + "/");
        RunPendingPass(form);
        QCOMPARE(form.FormCanvas().pixelColor(150, 400), QColor(Qt::black));
    }

    // The notice is on the screen, painted, while the translator runs, and
    // gone afterwards.
    void noticeWhileTranslating() {
        OpenForm open({});
        TPlt& form = open.form;
        StartForm(form);
        auto* panel = Control<QWidget>(form, "Panel6");
        auto* msg = Control<QLabel>(form, "Msg");
        PaintWatch watch(panel, msg);
        form.State.CurrentFile = WriteIn(FreshFolder("notice"), "my house.hpgl", FullPlot);
        form.TestPlotFile();

        QVERIFY(watch.Paints > 0);
        QCOMPARE(watch.Caption,
                 QStringLiteral("Please wait.\n\r\n\rTranslate my house.hpgl format\n\rto simple HPGL format"));
        QVERIFY(!panel->isVisible());
        // Centred on the 1024 x 768 screen, halves to even: 399.5 and 326.5.
        QCOMPARE(panel->geometry(), QRect(400, 326, 225, 115));
        QVERIFY(qAbs(msg->x() * 2 + msg->width() - panel->width()) <= 1);
        QVERIFY(qAbs(msg->y() * 2 + msg->height() - panel->height()) <= 1);
        QVERIFY(msg->width() > 100);  // sized to the text
    }

    // Title, first folder, filters that match extensions in any case; the
    // chosen file is tested, drawn, and its folder remembered.
    void openDialog() {
        const QString folder = FreshFolder("dialog");
        for (const char* name :
             {"a.PLT", "b.plt", "c.pLt", "d.Hpg", "e.000", "f.CRP", "g.txt", "h.hpgl", "i.HGL", "j.hp2", "k"}) {
            WriteIn(folder, name, SimplePlot);
        }
        StoreDirectory("FileFolder", (folder + "/").toStdString());
        OpenForm open({});
        TPlt& form = open.form;
        StartForm(form);
        WithOpenDialog([&] { form.Panel9Click(); },
                       [&](QFileDialog* dialog) {
                           QCOMPARE(dialog->objectName(), QStringLiteral("OpenDialog1"));
                           QCOMPARE(dialog->windowTitle(), QStringLiteral("Open PlotFile"));
                           QCOMPARE(dialog->directory().absolutePath(), folder);
                           const QStringList plotFiles{"a.PLT", "b.plt", "c.pLt", "d.Hpg", "e.000", "f.CRP"};
                           (void)QTest::qWaitFor([&] { return Listed(dialog) == plotFiles; }, 5000);
                           QCOMPARE(Listed(dialog), plotFiles);
                           QCOMPARE(dialog->nameFilters().size(), 3);
                           dialog->selectNameFilter(dialog->nameFilters().at(1));
                           const QStringList hpglFiles = plotFiles + QStringList{"h.hpgl", "i.HGL", "j.hp2"};
                           (void)QTest::qWaitFor([&] { return Listed(dialog) == hpglFiles; }, 5000);
                           QCOMPARE(Listed(dialog), hpglFiles);
                           QVERIFY(dialog->nameFilters().at(2).startsWith("All files (*)"));
                           dialog->selectNameFilter(dialog->nameFilters().at(2));
                           (void)QTest::qWaitFor([&] { return Listed(dialog).size() == 11; }, 5000);
                           QCOMPARE(Listed(dialog).size(), 11);
                           // Size, type and date are shown in full.
                           QCOMPARE(dialog->viewMode(), QFileDialog::Detail);
                           auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
                           QVERIFY(details && details->isVisible());
                           const QModelIndex root = details->rootIndex();
                           for (int column = 1; column <= 3; ++column) {
                               for (int row = 0; row < details->model()->rowCount(root); ++row) {
                                   const QString text = details->model()->index(row, column, root).data().toString();
                                   QVERIFY2(details->header()->sectionSize(column) >
                                                details->fontMetrics().horizontalAdvance(text),
                                            qPrintable(text));
                               }
                           }
                           // Typed, as a user does: selectFile leaves a focused name box alone.
                           dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("a.PLT");
                           static_cast<QDialog*>(dialog)->accept();  // as the Open button does
                       });
        QCOMPARE(form.State.CurrentFile, folder + "/a.PLT");
        QCOMPARE(form.State.OpenedFile, form.State.CurrentFile);
        QVERIFY(form.State.StartupPending);
        QCOMPARE(form.State.CropFile, folder + "/a.crp");
        QCOMPARE(form.State.RedrawCountdown, -15);
        QVERIFY(form.Timer1->isActive());
    }

    void openDialogFirstFolder_data() {
        QTest::addColumn<QString>("fileFolder");
        QTest::addColumn<QString>("progFolder");
        QTest::addColumn<QString>("expected");
        const QString home = TestHome().path();
        QDir().mkpath(home + "/prog/Hpglfile");
        QTest::newRow("last plot's folder") << home + "/prog/" << home + "/elsewhere/" << home + "/prog";
        QTest::newRow("beside the program") << QString() << home + "/prog/" << home + "/prog/Hpglfile";
    }

    void openDialogFirstFolder() {
        QFETCH(QString, fileFolder);
        QFETCH(QString, progFolder);
        QFETCH(QString, expected);
        OpenForm open({});
        TPlt& form = open.form;
        StartForm(form);  // stores the program's own folder, which this case replaces
        StoreDirectory("FileFolder", fileFolder.toStdString());
        StoreDirectory("ProgFolder", progFolder.toStdString());
        WithOpenDialog([&] { form.Panel9Click(); },
                       [&](QFileDialog* dialog) {
                           QCOMPARE(dialog->directory().absolutePath(), expected);
                           dialog->reject();
                       });
    }

    // Cancelling changes nothing: the plot on show stays, nothing is stored.
    void openDialogCancelled() {
        const QString path = WriteIn(FreshFolder("cancel"), "shown.plt", SimplePlot);
        OpenForm open({path});
        TPlt& form = open.form;
        StartForm(form);
        RunPendingPass(form);
        ClearSettings();
        WithOpenDialog([&] { form.Panel9Click(); }, [](QFileDialog* dialog) { dialog->reject(); });
        QCOMPARE(form.State.CurrentFile, path);
        QVERIFY(!form.State.StartupPending);
        QVERIFY(!form.Timer1->isActive());
        std::string stored;
        DirectoriesValue(RegReadText, "FileFolder", stored);
        QVERIFY(stored.empty());
    }

  private:
    static void StoreDirectory(const std::string& name, std::string value) {
        DirectoriesValue(RegWriteText, name, value);
    }
};

VELLIX_UI_TEST_MAIN(OpenTest)
#include "tst_open.moc"
