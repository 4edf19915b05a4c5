// Every text on the program's forms stands out from what is behind it by at
// least 4.5 : 1, in English and in Chinese: the forms are grabbed as shown
// and the texts of their labels, radio buttons, check boxes, group titles and
// tabs are measured.

#include "TextContrast.h"
#include "TintaroTest.h"

#include "app/qxTintaro.h"
#include "link/PortOpenFailure.h"
#include "link/qxMessageDlg.h"
#include "link/qxSerialPortSetting.h"
#include "shell/QXCommandTooler.h"
#include "shell/qxLogin.h"
#include "shell/qxNewFileName.h"
#include "shell/qxPublicConfigNEW.h"
#include "shell/qxSystemConfig.h"
#include "shell/qxVersionInfo.h"
#include "ui_qxTintaro.h"
#include "widgets/AppPalette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <functional>
#include <memory>

using FormMaker = std::function<QWidget*(qxTintaro& main)>;
// Registering the maker type lets a form-building function travel as a QFETCH column, so each data
// row carries its own way to build its form.
Q_DECLARE_METATYPE(FormMaker)

class tst_Contrast : public QObject
{
    Q_OBJECT

    std::unique_ptr<qxTintaro> m_main;

    // Shows `w`, lets it settle, saves its picture and returns the texts
    // below the threshold.
    QStringList Check(QWidget* w, const QString& shot)
    {
        w->show();
        // A window that never appears gives a one-line failure instead of ending the test here, so
        // forms() still hides and deletes the widget before it checks the result.
        if (!QTest::qWaitForWindowExposed(w))
            return {QStringLiteral("%1 not shown").arg(shot)};
        // The pause gives the widget time to lay out and repaint before both pictures are taken;
        // without it the grab may catch a half-drawn form.
        WaitMs(100);
        TintaroTest::Grab(w, shot);
        // The picture that is measured comes from the widget's own rendering, separate from the
        // shot saved above, so the measurement works on exactly what the widget paints.
        const QImage picture = w->grab().toImage();
        const QList<TextContrast::Spot> spots = TextContrast::Measure(w, picture);
        // If no text is found, that counts as a failure, so a form whose texts cannot be located
        // does not pass with nothing measured.
        if (spots.isEmpty())
            return {QStringLiteral("%1: no text found").arg(shot)};
        return TextContrast::Below(spots, AppPalette::kMinimumContrast);
    }

private slots:
    // The settings file is written before the main window is built, so those settings already
    // exist when it is made.
    void initTestCase()
    {
        // Every page the main window can hold.
        QVERIFY(TestEnv::Current()->WriteFile(QStringLiteral("sysconfig/setting.ini"),
            "[sysConfig]\nFactoryCalibrationVisible=KWP7\n[ExtendTab]\n"
            "extendTab=WAVEFORM_JWA,WAVERESPONSETIME_JWA,SPECTRUM\n"));
        m_main.reset(new qxTintaro);
    }

    void cleanupTestCase()
    {
        TintaroTest::UseChinese(false);
        m_main.reset();
    }

    // The palette's own pairs, for texts drawn by the style.
    void palettePairs_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("behind");
        // Each of the two colour groups adds seven rows, fourteen in all; the Active rows have no
        // prefix ("window text") and the Disabled ones start with "disabled " ("disabled window
        // text").
        for (int g : {int(QPalette::Active), int(QPalette::Disabled)}) {
            const QString prefix = g == QPalette::Active ? "" : "disabled ";
            QTest::newRow(qPrintable(prefix + "window text"))
                << g << int(QPalette::WindowText) << int(QPalette::Window);
            QTest::newRow(qPrintable(prefix + "button text"))
                << g << int(QPalette::ButtonText) << int(QPalette::Button);
            QTest::newRow(qPrintable(prefix + "field text"))
                << g << int(QPalette::Text) << int(QPalette::Base);
            QTest::newRow(qPrintable(prefix + "alternate rows"))
                << g << int(QPalette::Text) << int(QPalette::AlternateBase);
            QTest::newRow(qPrintable(prefix + "link")) << g << int(QPalette::Link) << int(QPalette::Window);
            QTest::newRow(qPrintable(prefix + "selection"))
                << g << int(QPalette::HighlightedText) << int(QPalette::Highlight);
            QTest::newRow(qPrintable(prefix + "tool tip"))
                << g << int(QPalette::ToolTipText) << int(QPalette::ToolTipBase);
        }
    }

    void palettePairs()
    {
        QFETCH(int, group);
        QFETCH(int, text);
        QFETCH(int, behind);
        const QPalette p = QApplication::palette();
        const auto g = QPalette::ColorGroup(group);
        const double ratio = AppPalette::Contrast(
            p.color(g, QPalette::ColorRole(text)), p.color(g, QPalette::ColorRole(behind)));
        // If the check fails, its message is the measured ratio, so the log shows by how much the
        // pair fell short.
        QVERIFY2(ratio >= AppPalette::kMinimumContrast, qPrintable(QString::number(ratio)));
        // The background picture's lightest and darkest rows as well.
        if (behind == QPalette::Window) {
            QVERIFY(AppPalette::Contrast(p.color(g, QPalette::ColorRole(text)), QColor(32, 56, 94)) >= 4.5);
            QVERIFY(AppPalette::Contrast(p.color(g, QPalette::ColorRole(text)), QColor(8, 18, 38)) >= 4.5);
        }
    }

    // Which of a form's own style sheets make a surface light enough to need
    // dark text: only the rules that paint the widget itself count.
    void needsDarkText_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("dark");
        QTest::newRow("plain light background") << "background-color: rgb(152, 200, 250);"
                                                << "QGroupBox" << true;
        QTest::newRow("light rule for the class") << "QComboBox{border:1px solid #5CACEE;background: white;}"
                                                  << "QComboBox" << true;
        // The rule is written for QWidget, but it still counts for QLabel because QLabel derives
        // from QWidget; this is why a meta object, which knows the class's bases, is passed rather
        // than a plain name.
        QTest::newRow("light rule for a base class") << "QWidget{background:#FFFFFF;}"
                                                     << "QLabel" << true;
        // When the sheet names its own text colour, it has already chosen that colour, so dark
        // text is not forced even on a white background.
        QTest::newRow("text colour named") << "QComboBox{color:black;background-color:#FFFFFF;}"
                                           << "QComboBox" << false;
        QTest::newRow("dark background") << "QGroupBox{background-color:#102240;}"
                                         << "QGroupBox" << false;
        // Rules for sub-controls or pseudo-states such as ::indicator or :hover paint only part of
        // the widget or only in one state, so they do not make its surface light.
        QTest::newRow("light indicator only")
            << "QCheckBox::indicator:checked{background-color: rgb(0, 255, 0);}"
               "QCheckBox::indicator:unchecked:pressed{background-color: rgb(255, 255, 255);}"
            << "QCheckBox" << false;
        QTest::newRow("light hover only") << "QPushButton{background-color:#26548C;}"
                                             "QPushButton:hover{background-color:#FFFFFF;}"
                                          << "QPushButton" << false;
        QTest::newRow("light scroll bar of a table")
            << "QScrollBar:vertical{background:#FFFFFF;}\nQScrollBar{background:white;}"
            << "QTableWidget" << false;
        QTest::newRow("light rule for a descendant") << "QGroupBox QLineEdit{background:white;}"
                                                     << "QGroupBox" << false;
        QTest::newRow("light rule in a comment") << "/* background:white; */ QFrame{background:#202020;}"
                                                 << "QFrame" << false;
    }

    void needsDarkText()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, type);
        QFETCH(bool, dark);
        const QMetaObject* meta = nullptr;
        // The type string of each row must match one of these seven class names; any other name
        // leaves meta null and fails the QVERIFY below.
        for (const QMetaObject* m : {&QGroupBox::staticMetaObject, &QComboBox::staticMetaObject,
                 &QLabel::staticMetaObject, &QCheckBox::staticMetaObject, &QPushButton::staticMetaObject,
                 &QTableWidget::staticMetaObject, &QFrame::staticMetaObject})
            if (type == QLatin1String(m->className()))
                meta = m;
        QVERIFY(meta);
        QCOMPARE(AppPalette::NeedsDarkText(sheet, meta), dark);
    }

    void forms_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<FormMaker>("make");
        // The port panel belongs to the main window. Every other maker builds a new top-level
        // widget with no parent, which the caller then owns.
        const QList<QPair<QString, FormMaker>> forms = {
            {"portpanel", [](qxTintaro& m) -> QWidget* { return m.PortSetting(); }},
            {"portpanelOpenFailure",
                [](qxTintaro&) -> QWidget* {
                    // A standalone panel is made to show the open-failure text for a missing
                    // device on COM4, so the text of that state is measured too.
                    auto* panel = new qxSerialPortSetting(nullptr);
                    panel->ShowOpenFailure(PortOpenFailure::OfPort(
                        QStringLiteral("COM4"), QSerialPort::DeviceNotFoundError, {}));
                    return panel;
                }},
            {"paramdialog",
                [](qxTintaro&) -> QWidget* { return new qxPublicConfigNEW(nullptr, "Para Setting NEW"); }},
            {"version", [](qxTintaro&) -> QWidget* { return new qxVersionInfo(nullptr); }},
            {"messagebox",
                [](qxTintaro&) -> QWidget* {
                    auto* box = new qxMessageDlg(nullptr);
                    box->SetMessage(QObject::tr("Serial port is not opened!"), true, true);
                    return box;
                }},
            {"login", [](qxTintaro&) -> QWidget* { return new qxLogin(nullptr); }},
            {"newfilename", [](qxTintaro&) -> QWidget* { return new qxNewFileName(nullptr); }},
            {"commandtool",
                [](qxTintaro&) -> QWidget* { return new QXCommandTooler(nullptr, "Command Tool"); }},
            {"systemconfig", [](qxTintaro&) -> QWidget* { return new qxSystemConfig(nullptr); }},
        };
        // Each of the nine forms is listed twice, English first and then Chinese, which gives
        // eighteen rows tagged like "login_en" and "login_zh".
        for (bool zh : {false, true})
            for (const auto& f : forms)
                QTest::newRow(qPrintable(f.first + (zh ? "_zh" : "_en"))) << zh << f.second;
    }

    void forms()
    {
        QFETCH(bool, chinese);
        QFETCH(FormMaker, make);
        // The language is switched before the form is made, so the form is built with the texts of
        // that language; the short wait lets the switch settle.
        QVERIFY(TintaroTest::UseChinese(chinese));
        WaitMs(50);
        QWidget* w = make(*m_main);
        // The port panel is owned by the main window and is reused by later rows, so only the
        // forms built by the makers are deleted here.
        const bool owned = w != m_main->PortSetting();
        // The data tag, for example "version_zh", names the saved picture.
        const QStringList low = Check(w, QTest::currentDataTag());
        w->hide();
        if (owned)
            delete w;
        // Everything is hidden, deleted and cleared before the verdict, because a failing QVERIFY2
        // returns from the function at once.
        ModalAnswerer::Clear();
        QVERIFY2(low.isEmpty(), qPrintable(low.join('\n')));
    }

    // The main window with each of its pages in front.
    void mainWindowPages_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("en") << false;
        QTest::newRow("zh") << true;
    }

    void mainWindowPages()
    {
        QFETCH(bool, chinese);
        QVERIFY(TintaroTest::UseChinese(chinese));
        WaitMs(50);
        QTabWidget* tabs = m_main->Form().tabWidget;
        QStringList low;
        // Failures from every page are gathered into one list, so a single run reports each page
        // below the threshold; shots are named like "main_2_zh".
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            const QString shot = QStringLiteral("main_%1_%2").arg(i).arg(chinese ? "zh" : "en");
            low += Check(m_main.get(), shot);
        }
        // Going back to the first tab and hiding the window means later tests start from the same
        // state.
        tabs->setCurrentIndex(0);
        m_main->hide();
        QVERIFY2(low.isEmpty(), qPrintable(low.join('\n')));
    }
};

TINTARO_TEST_MAIN(tst_Contrast)
#include "tst_Contrast.moc"
