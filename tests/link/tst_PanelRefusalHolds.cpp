// The port panel's refusal of Close Port or Save names who keeps the port (a
// write into the probe's memory, a page's sequence, a continuous run): it
// stays up, unanswered, while that one keeps the port (also while other
// pages begin and end their reads), and goes by itself as soon as it has
// let the port go. The refused action is not done.

#include "PanelOpen.h"
#include "SimProbe.h"
#include "TintaroTest.h"

#include "link/PageBusy.h"
#include "link/PortKeeper.h"
#include "link/SerialPortHolder.h"
#include "link/qxMessageDlg.h"
#include "link/qxPublicConfig.h"
#include "link/qxSerialPortSetting.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QSerialPort>

#include <memory>

namespace
{
// How long the holder keeps the port once the refusal is up.
constexpr int kHeldMs = 300;
// How soon the refusal goes once the holder has let the port go: from the
// event loop at once, this is the busy machine's margin.
constexpr int kSoonMs = 1000;

const QString kSequenceWords = QStringLiteral("Another page measures a scan: stop it there first!");
} // namespace

class tst_PanelRefusalHolds : public QObject
{
    Q_OBJECT

private slots:
    void init() { ModalAnswerer::Clear(); }

    void refusalGoesWithItsHolder_data()
    {
        QTest::addColumn<QString>("holder"); // "write", "sequence", "run"
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("said");
        const QString write = PortKeeper::Reason(PortKeeper::Write);
        const QString run = PortKeeper::Reason(PortKeeper::Run);
        QTest::newRow("write, Close Port") << "write"
                                           << "pbcloseport" << write;
        QTest::newRow("write, Save") << "write"
                                     << "pbsave" << write;
        QTest::newRow("sequence, Close Port") << "sequence"
                                              << "pbcloseport" << kSequenceWords;
        QTest::newRow("run, Save") << "run"
                                   << "pbsave" << run;
    }

    void refusalGoesWithItsHolder()
    {
        QFETCH(QString, holder);
        QFETCH(QString, button);
        QFETCH(QString, said);
        SimProbe probe;
        qxSerialPortSetting panel;
        QVERIFY(PanelOpen::On(&panel, probe));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QSerialPort* port = SerialPortHolder::GetInstance()->GetInstrumentPort();
        const QString portName = port->portName();

        qxPublicConfig holding;
        qxPublicConfig reading; // another page that reads meanwhile
        std::unique_ptr<PageBusy::Scope> scope;
        if (holder == "write")
            scope = std::make_unique<PageBusy::Scope>(holding.Busy(), PageBusy::Write);
        else if (holder == "sequence")
            scope = std::make_unique<PageBusy::Scope>(holding.Busy(), PageBusy::Sequence, kSequenceWords);
        else
            QVERIFY(PortKeeper::BeginRun(&holding));
        const auto letGo = [&] {
            if (scope)
                scope.reset();
            else
                PortKeeper::EndRun(&holding);
        };

        QElapsedTimer clock;
        clock.start();
        QString text;
        qint64 shownMs = -1, letGoMs = -1, goneMs = -1;
        bool answeredByTest = false;
        QPointer<QDialog> refusal;
        QObject follow;
        ModalAnswerer::Run([&](QWidget* box) {
            // The user leaves it up.
            refusal = qobject_cast<QDialog*>(box);
            text = ModalAnswerer::VisibleTexts(box).join('\n');
            shownMs = clock.elapsed();
            connect(refusal, &QDialog::finished, &follow, [&] {
                if (goneMs < 0)
                    goneMs = clock.elapsed();
            });
            // Another page reads and ends its read: the holder keeps the port.
            reading.Busy().Enter(PageBusy::Exchange);
            reading.Busy().Leave(PageBusy::Exchange);
        });
        When(
            &follow, [&] { return shownMs >= 0 && clock.elapsed() - shownMs >= kHeldMs; },
            [&] {
                letGoMs = clock.elapsed();
                letGo();
            });
        // A refusal that stays far too long is answered, so that the test tells.
        When(
            &follow,
            [&] { return refusal && refusal->isVisible() && clock.elapsed() - shownMs >= kHeldMs + 5000; },
            [&] {
                answeredByTest = true;
                ModalAnswerer::ClickButton(refusal, QStringLiteral("pbOK"));
            });
        panel.findChild<QPushButton*>(button)->click();
        QVERIFY(WaitFor([&] { return goneMs >= 0; }, kHeldMs + 8000));

        QCOMPARE(text, said);
        QVERIFY(!answeredByTest);
        QVERIFY(letGoMs >= 0);
        QVERIFY2(goneMs >= letGoMs && goneMs - letGoMs < kSoonMs,
            qPrintable(QString("let go at %1 ms, refusal gone at %2 ms").arg(letGoMs).arg(goneMs)));
        QVERIFY2(goneMs - shownMs >= kHeldMs,
            qPrintable(QString("shown at %1 ms, gone at %2 ms").arg(shownMs).arg(goneMs)));
        // The refused action did nothing: the port is open as it was.
        QVERIFY(port->isOpen());
        QCOMPARE(port->portName(), portName);
        QCOMPARE(ModalAnswerer::UnexpectedCount(), 0);
    }
};

TINTARO_TEST_MAIN(tst_PanelRefusalHolds)
#include "tst_PanelRefusalHolds.moc"
