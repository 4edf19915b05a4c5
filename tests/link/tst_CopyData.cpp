// The byte-wise reply handler: gathering bytes from copy-data messages into
// its fixed buffer, completing a reply and reacting to it.

#include "TintaroTest.h"

#include "link/qxPublicConfig.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>

namespace
{

// Delivers the bytes as one copy-data message per byte, so gathering and the end-of-reply check
// run after every byte. Each block points at the loop's local copy of the byte, which lives only
// until that call returns.
void Feed(qxPublicConfig& d, const QByteArray& bytes)
{
    for (char c : bytes) {
        CopyDataBlock block;
        block.cbData = 1;
        block.lpData = &c;
        CopyDataMessage message;
        message.lParam = &block;
        d.RecvCopyData(&message, nullptr);
    }
}

// Delivers all the bytes in a single message whose size is the whole array length, so a test can
// push more than the buffer holds in one call.
void FeedBlock(qxPublicConfig& d, const QByteArray& bytes)
{
    CopyDataBlock block;
    block.cbData = bytes.size();
    block.lpData = bytes.constData();
    CopyDataMessage message;
    message.lParam = &block;
    d.RecvCopyData(&message, nullptr);
}

} // namespace

// Each test builds its own qxPublicConfig and feeds it replies directly, and calls keeps whatever
// the transport tap records during that test.
class tst_CopyData : public QObject
{
    Q_OBJECT

    QList<ProbeTransportCall> calls;

private slots:
    void initTestCase()
    {
        // The tap is set on the class, not on an object, so it is installed once for the run. The
        // lambda captures this, which is why cleanupTestCase removes it before the test object
        // goes away.
        qxPublicConfig::SetTransportTap([this](const ProbeTransportCall& c) { calls.append(c); });
    }
    void cleanupTestCase() { qxPublicConfig::SetTransportTap(nullptr); }
    // Clearing here lets checks such as calls.size() == 1 count only the commands sent during the
    // current test.
    void init() { calls.clear(); }

    // Each row gives a display mode, a reply and the argument texts expected from each of the
    // three signals. An empty list means that signal must not fire at all.
    void measurementByDisplayMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("xyLv");
        QTest::addColumn<QStringList>("xyz");
        QTest::addColumn<QStringList>("flicker");
        // With X, Y and Z all 100, the first two values 0.333333 match 100/(100+100+100), and the
        // three 100s follow.
        QTest::newRow("xyLv") << "0" << QByteArray("OK00,P1;100.0;100.0;100.0\r")
                              << QStringList{"0.333333", "0.333333", "100", "100", "100"} << QStringList()
                              << QStringList();
        QTest::newRow("XYZ") << "7" << QByteArray("OK00,P1;100.0;100.0;100.0\r") << QStringList()
                             << QStringList{"100", "100", "100", "0.333333", "0.333333"} << QStringList();
        // The status digits "04" from the reply arrive as the second argument, "4".
        QTest::newRow("flicker with status 4") << "6" << QByteArray("OK04,P1,12.34\r") << QStringList()
                                               << QStringList() << QStringList{"12.34", "4"};
        QTest::newRow("columns not numbers") << "0" << QByteArray("OK00,P1;abcde;fghij;klmno\r")
                                             << QStringList() << QStringList() << QStringList();
        QTest::newRow("too short for the columns")
            << "7" << QByteArray("OK00,P1;1\r") << QStringList() << QStringList() << QStringList();
        // In mode 6 an error reply is still passed on, as its raw text with an empty status.
        QTest::newRow("error code") << "6" << QByteArray("ER52,xx\r") << QStringList() << QStringList()
                                    << QStringList{"ER52,xx", ""};
    }
    void measurementByDisplayMode()
    {
        QFETCH(QString, mode);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, xyLv);
        QFETCH(QStringList, xyz);
        QFETCH(QStringList, flicker);
        qxPublicConfig d(nullptr);
        // The operate type and last command are set directly instead of sending a command, which
        // selects the measurement handling for the fed reply.
        d.SetOperateType(4);
        d.lastCommandType = CmdTypeMES;
        d.measureMode = mode;
        QSignalSpy xyLvSpy(&d, &qxPublicConfig::SendFlickxyLv);
        QSignalSpy xyzSpy(&d, &qxPublicConfig::SendFlickerXYZ);
        QSignalSpy flickSpy(&d, &qxPublicConfig::SendFlickResult);
        Feed(d, reply);
        QVERIFY(d.replyComplete);
        // Once a reply completes, the gathering position is back at zero.
        QCOMPARE(d.recvCounter, 0);
        // A spy with exactly one emission becomes its arguments as text. No emission or several
        // give an empty list, so a double emission fails the same way a missing one does.
        auto texts = [](QSignalSpy& spy) {
            QStringList out;
            if (spy.count() == 1)
                for (const QVariant& v : spy.first())
                    out << v.toString();
            return out;
        };
        QCOMPARE(texts(xyLvSpy), xyLv);
        QCOMPARE(texts(xyzSpy), xyz);
        QCOMPARE(texts(flickSpy), flicker);
    }

    void completeOnlyAfterMoreThanFourBytes()
    {
        qxPublicConfig d(nullptr);
        d.SetOperateType(9);
        // Four bytes ending in a carriage return are not enough: a reply completes only after more
        // than four bytes. All four bytes stay counted.
        Feed(d, "OK0\r");
        QVERIFY(!d.replyComplete);
        QCOMPARE(d.recvCounter, 4);
    }

    // While a reply is complete further messages are dropped until the next
    // command goes out.
    void completeReplyBlocksUntilNextSend()
    {
        qxPublicConfig d(nullptr);
        d.SetOperateType(9);
        Feed(d, "OK00,1\r");
        QVERIFY(d.replyComplete);
        Feed(d, "OK00,2\r");
        // The counter stays at zero because the first reply reset it and the bytes that followed
        // were not gathered.
        QCOMPARE(d.recvCounter, 0);
        // Logging an outgoing command clears replyComplete, which reopens gathering.
        d.LogSend(QStringLiteral("STR,0\r"));
        QVERIFY(!d.replyComplete);
        Feed(d, "OK00,3\r");
        QVERIFY(d.replyComplete);
    }

    // Messages that would run past the fixed buffer are cut at its end.
    void bufferIsBounded()
    {
        qxPublicConfig d(nullptr);
        d.SetOperateType(4);
        d.lastCommandType = CmdTypeMES;
        // Ninety thousand bytes with no carriage return: far beyond the buffer and never a
        // complete reply.
        const QByteArray big(300, 'A');
        for (int i = 0; i < 300; ++i)
            FeedBlock(d, big);
        QVERIFY(!d.replyComplete);
        // The buffer is read at index RecvBufferSize, so it holds one byte past that size, and
        // that terminator must stay zero.
        QCOMPARE(d.recvBuffer[qxPublicConfig::RecvBufferSize], '\0');

        // One large message at the last position in the buffer.
        qxPublicConfig e(nullptr);
        // Fills all but the last position one byte at a time, so the 64-byte block then starts at
        // the final free position.
        for (int i = 0; i < qxPublicConfig::RecvBufferSize - 1; ++i)
            Feed(e, "B");
        FeedBlock(e, QByteArray(64, 'C'));
        QCOMPARE(e.recvBuffer[qxPublicConfig::RecvBufferSize], '\0');
        QVERIFY(!e.replyComplete);

        // A reply that ends exactly at the buffer's end still completes.
        qxPublicConfig f(nullptr);
        f.SetOperateType(9);
        // RecvBufferSize − 1 letters plus the carriage return make exactly RecvBufferSize bytes.
        Feed(f, QByteArray(qxPublicConfig::RecvBufferSize - 1, 'D') + '\r');
        QVERIFY(f.replyComplete);
    }

    void badMessagesAreIgnored()
    {
        qxPublicConfig d(nullptr);
        // A message without a data block must log this text. QTest fails the test if the expected
        // message never appears.
        QTest::ignoreMessage(QtDebugMsg, "Recv Hwnd is NULL");
        CopyDataMessage empty;
        d.RecvCopyData(&empty, nullptr);
        CopyDataBlock tagged;
        // A block with dwData set is one of the bad messages, and its byte must not lead to a
        // completed reply.
        tagged.dwData = 1;
        tagged.cbData = 1;
        tagged.lpData = "X";
        CopyDataMessage m;
        m.lParam = &tagged;
        d.RecvCopyData(&m, nullptr);
        QCOMPARE(d.recvBuffer[1], '\0');
        QVERIFY(!d.replyComplete);
    }

    // The identity chain fills the base form and asks the next question.
    void identityChain()
    {
        qxPublicConfig d(nullptr);
        d.SetOperateType(1);
        d.lastCommandType = CmdTypeIDO;
        // After "OK00," the text is split at the blank into the type and the version. The chain
        // then sends "RPR,1\r" as operation 1.
        Feed(d, "OK00,QDL01 Ver1.02\r");
        QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("le_QDLType"))->text(), QStringLiteral("QDL01"));
        QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("le_QDLVer"))->text(), QStringLiteral("Ver1.02"));
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().command, QByteArray("RPR,1\r"));
        QCOMPARE(calls.first().operation, 1u);
    }

    // The device ID after "RPR,1" is read as every "RPR" reply is; the chain
    // asks the next question.
    void identityDeviceId_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ID") << QByteArray("OK00,SIM0001\r") << "SIM0001";
        // Blanks around the ID are trimmed, and an empty ID leaves the field empty. In every row
        // the chain sends "IDP,1\r" next.
        QTest::newRow("blanks around") << QByteArray("OK00, SIM0001 \r") << "SIM0001";
        QTest::newRow("no ID") << QByteArray("OK00,\r") << "";
    }

    void identityDeviceId()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        qxPublicConfig d(nullptr);
        d.SetOperateType(1);
        d.lastCommandType = CmdTypeRPR;
        Feed(d, reply);
        QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("le_ProbeSNO"))->text(), shown);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().command, QByteArray("IDP,1\r"));
    }

    // The display mode the probe reports after "STR,0": a mode that does not
    // read checks no button (the form's xyLv stays); the chain goes on.
    void identityDisplayMode_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("checked");
        QTest::newRow("XYZ") << QByteArray("OK00,7\r") << "rb_Dispalymode7";
        QTest::newRow("blank before the mode") << QByteArray("OK00, 6\r") << "rb_Dispalymode6";
        // Only a lone digit after the comma, optionally preceded by blanks, is read as the mode. A
        // trailing letter, a missing mode or a missing comma leave rb_Dispalymode0 checked. Every
        // row still sends "STR,5\r".
        QTest::newRow("letter after the mode") << QByteArray("OK00,7x\r") << "rb_Dispalymode0";
        QTest::newRow("no mode") << QByteArray("OK00,\r") << "rb_Dispalymode0";
        QTest::newRow("comma lost") << QByteArray("OK007\r") << "rb_Dispalymode0";
    }

    void identityDisplayMode()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, checked);
        qxPublicConfig d(nullptr);
        d.SetOperateType(1);
        d.lastCommandType = CmdTypeSTR;
        Feed(d, reply);
        QVERIFY(d.findChild<QRadioButton*>(checked)->isChecked());
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().command, QByteArray("STR,5\r"));
    }

    void contrastAnomaly()
    {
        qxPublicConfig d(nullptr);
        d.SetOperateType(6);
        d.lastCommandType = CmdTypeMES;
        QSignalSpy error(&d, &qxPublicConfig::Signal_CollectError);
        QSignalSpy rm(&d, &qxPublicConfig::Signal_RmContrast);
        // An ER30 reply to a measurement in operate type 6 raises a collect error. Logging "MES\r"
        // reopens gathering, so the OK01 reply that follows raises the contrast signal.
        Feed(d, "ER30,0\r");
        QCOMPARE(error.count(), 1);
        d.LogSend(QStringLiteral("MES\r"));
        Feed(d, "OK01,0\r");
        QCOMPARE(rm.count(), 1);
    }

    void readOutAccumulates()
    {
        qxPublicConfig d(nullptr);
        QSignalSpy value(&d, &qxPublicConfig::Signal_RMValue);
        d.SetOperateType(7);
        d.lastCommandType = CmdTypeFSD;
        Feed(d, "OK00,FS;0.1\r");
        QCOMPARE(d.readoutAccumulator, QStringLiteral("0.1"));
        // replyComplete is cleared by hand here rather than through LogSend, so no command is
        // logged between the two parts.
        d.replyComplete = false;
        d.lastCommandType = CmdTypeFFD;
        Feed(d, "OK00,FD;0.2E\r");
        QCOMPARE(value.count(), 1);
        // The FD part is appended to the stored "0.1" and emitted once as "0.10.2E", after which
        // the accumulator is emptied.
        QCOMPARE(value.first().at(0).toString(), QStringLiteral("0.10.2E"));
        QVERIFY(d.readoutAccumulator.isEmpty());
    }
};

TINTARO_TEST_MAIN(tst_CopyData)
#include "tst_CopyData.moc"
