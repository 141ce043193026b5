// Settings that cannot be read or written do not stop the viewer: the plot
// named on the command line is drawn, the problem is said once, and a damaged
// file stays exactly as it was.

#include <QLabel>

#include "../viewer_core/without_root_rights.h"
#include "ClickWidgets.h"
#include "UiTestSupport.h"

class SettingsTroubleTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { qputenv("XDG_CONFIG_HOME", (TestHome().path() + "/config").toLocal8Bit()); }

    void viewerGoesOn_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("inMessage");
        QTest::newRow("damaged file") << "damaged"
                                      << "is damaged at line 3";
        QTest::newRow("folder cannot be made") << "blocked"
                                               << "cannot be stored";
        QTest::newRow("read-only folder") << "read-only"
                                          << "cannot be stored";
    }

    void viewerGoesOn() {
        QFETCH(QString, kind);
        QFETCH(QString, inMessage);
        const QString config = FreshFolder("trouble-" + kind);
        const QString registry = config + "/vellix/registry";
        const QString file = registry + "/HKEY_CURRENT_USER.reg";
        const QByteArray damaged =
            "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Tessmar\\tst_settings_trouble\\Options]\r\n\"Pen1\"=\"25";
        QString configHome = config;
        if (kind == "damaged") {
            QDir().mkpath(registry);
            WriteIn(registry, "HKEY_CURRENT_USER.reg", damaged);
        } else if (kind == "blocked") {
            configHome = WriteIn(config, "a file", "not a folder");
        } else {
            QDir().mkpath(registry);
            QFile::setPermissions(registry, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        qputenv("XDG_CONFIG_HOME", configHome.toLocal8Bit());
        const WithoutRootRights asUser;

        TPlt form({WriteFixture("trouble.plt", WidePlot)});
        const ShownBoxes boxes = BoxesDuring([&] {
            StartForm(form);
            RunPendingPass(form);
            QCOMPARE(form.FormCanvas().pixelColor(150, 400), QColor(Qt::black));
            QTest::keyClick(&form, Qt::Key_Space);
            RunPendingPass(form);
            QTest::mouseClick(Control<ClickPanel>(form, "Panel4"), Qt::LeftButton);
            RunPendingPass(form);
            QTest::qWait(100);  // a late report would show now
        });
        QCOMPARE(boxes.Count, 1);
        QVERIFY2(boxes.Text.contains(inMessage), qPrintable(boxes.Text));
        // A damaged file is named; a folder that cannot be written, with the file that met it.
        QVERIFY2(boxes.Text.contains(kind == "damaged"   ? file
                                     : kind == "blocked" ? configHome
                                                         : registry),
                 qPrintable(boxes.Text));
        QCOMPARE(boxes.Format, Qt::PlainText);
        QVERIFY(Control<QWidget>(form, "Panel3")->isVisible());
        // The format step is kept in memory for the rest of the run.
        QCOMPARE(StoredOption("ScreenFormaat"), std::string("0"));
        if (kind == "damaged") {
            QFile kept(file);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), damaged);
        } else {
            QVERIFY(!QFileInfo::exists(file));
        }
        QFile::setPermissions(registry, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

VELLIX_UI_TEST_MAIN(SettingsTroubleTest)
#include "tst_settings_trouble.moc"
