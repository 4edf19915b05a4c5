// Random and mutated probe replies against every reply parser: none may
// crash or read past its input (the sanitizer build watches that), and an
// input a parser accepts must give numbers, never infinities or NaN (a
// result row keeps an undefined value the probe sent, and no more).

#include "FuzzInput.h"
#include "TintaroTest.h"

#include "link/MemoryDumpParser.h"
#include "link/ProbeReply.h"
#include "link/ReplyColumns.h"
#include "link/qxCfgData.h"
#include "link/qxPublicConfig.h"

#include <cmath>

namespace
{
// channelDump uses a tenth of this for whole dumps and typedDispatcher a twentieth.
constexpr int kRuns = 100000;

// The whole text must convert; a text that converts to an infinity or NaN also fails.
bool IsNumber(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v);
}

// An empty result means every text is a number, so an empty offender is shown as "<empty>" and
// cannot be mistaken for success.
QString FirstNonNumber(const QStringList& texts)
{
    for (const QString& t : texts)
        if (!IsNumber(t))
            return t.isEmpty() ? QStringLiteral("<empty>") : t;
    return QString();
}

QByteArray ValidDump()
{
    // One header "OK00," before the first of 100 newline-separated channel lines, CH:0 to CH:99,
    // and a trailing newline.
    QByteArray d = "OK00,";
    for (int i = 0; i < 100; ++i) {
        if (i)
            d += '\n';
        d += "CH:" + QByteArray::number(i) + ";MATRIX:1,0,0,0,1,0,0,0,1;NAME:Panel " + QByteArray::number(i)
            + ";DATE:2026-01-01 00:00:00;x:0.3127;y:0.329;Lv:100";
    }
    return d + '\n';
}
} // namespace

class tst_FuzzReplies : public QObject
{
    Q_OBJECT

private slots:
    void replyColumns()
    {
        FuzzInput input({"OK00,P1;3127;3290;160.0;", "OK04,P1;6400;3300;0.500;", "OK00,P1;.1234;3290;.1234 ",
            "OK00,P1; 100.0000; 100.0000; 100.0000", "OK00,P1;  95.0400; 100.0000; 108.9000;"});
        for (int i = 0; i < kRuns; ++i) {
            const QString reply = QString::fromLatin1(input.Next());
            const BrightTexts xy = ReplyColumns::ParseXyLv(reply);
            // A parser may refuse any input; only what it accepts has to hold numbers.
            if (xy.parsed) {
                const QString bad = FirstNonNumber({xy.x, xy.y, xy.Lv, xy.X, xy.Z});
                QVERIFY2(bad.isEmpty(), qPrintable(reply + " -> " + bad));
            }
            const BrightTexts xyz = ReplyColumns::ParseXYZ(reply);
            if (xyz.parsed) {
                const QString bad = FirstNonNumber({xyz.x, xyz.y, xyz.Lv, xyz.X, xyz.Z});
                QVERIFY2(bad.isEmpty(), qPrintable(reply + " -> " + bad));
            }
            // The result is not checked: the call need only survive the input.
            ReplyColumns::LvField(reply);
        }
    }

    void measureReplies()
    {
        FuzzInput input({"OK00,P1,0,0.3127,0.3290,100,0,0", "OK00,P1,0,95.04,100,108.9,0,0",
            "OK00,P1,1,95.04,100,108.9,0.3127,0.3290,0,0,0,0,0", "OK00,P1,0,6500,0.003,100,0,0", "ER10"});
        const DisplayMode modes[]
            = {DisplayMode::XyLv, DisplayMode::XYZ, DisplayMode::ColourTemperature, DisplayMode::Flicker};
        for (int i = 0; i < kRuns; ++i) {
            const QString reply = QString::fromLatin1(input.Next());
            // The mode cycles every run and the rule flips every four runs, so runs 0 to 3 use
            // Refused and 4 to 7 Zero, and each mode meets both rules.
            const DisplayMode mode = modes[i % 4];
            ProbeReply::Colour c;
            const ProbeReply::Unreadable rule
                = (i / 4) % 2 ? ProbeReply::Unreadable::Zero : ProbeReply::Unreadable::Refused;
            if (!ProbeReply::ParseMes1(reply, mode, rule, c))
                continue;
            // Under Refused all five texts must be finite numbers.
            if (rule == ProbeReply::Unreadable::Refused) {
                const QString bad = FirstNonNumber({c.X, c.Y, c.Z, c.x, c.y});
                QVERIFY2(bad.isEmpty(), qPrintable(reply + " -> " + bad));
                continue;
            }
            // A result row may keep a value the probe sent undefined, with
            // "nan" for what is derived from it; never a text that is no
            // number at all.
            for (const QString& t : {c.X, c.Y, c.Z, c.x, c.y}) {
                double v = 0;
                // Under Zero a field may read as undefined, such as "nan", but must still be some
                // kind of number.
                QVERIFY2(ProbeReply::ReadField(t, v) != ProbeReply::Field::NoNumber,
                    qPrintable(reply + " -> " + t));
            }
        }
    }

    void semicolonReplies()
    {
        FuzzInput input({"OK00,P1;3127;3290;120.5", "OK00,P1;0.3127;0.3290;160.0;", "OK00,P1;95.04;100;108.9",
            "OK00,P1;.3127;.3290;.5", "ER10"});
        for (int i = 0; i < kRuns; ++i) {
            const QString reply = QString::fromLatin1(input.Next());
            ProbeReply::MesReading r;
            // Odd runs parse as XyLv and even ones as XYZ; both the value and the text of each of
            // the three columns are checked.
            if (ProbeReply::ParseMes(reply, i % 2 ? DisplayMode::XyLv : DisplayMode::XYZ, r)) {
                for (int k = 0; k < 3; ++k) {
                    QVERIFY2(std::isfinite(r.value[k]), qPrintable(reply));
                    QVERIFY2(IsNumber(r.text[k]), qPrintable(reply + " -> " + r.text[k]));
                }
            }
        }
    }

    void samplingReplies()
    {
        FuzzInput input({"OK00,JW;20,40,40;10,20,10;", "OK00,JW;1,2,3,4,5,6", "OK00,JA;1.5,2.5,",
            "OK00,JAA:01,7,8", "OK00,JW; 20.25,+4,1e3;"});
        for (int i = 0; i < kRuns; ++i) {
            const QString reply = QString::fromLatin1(input.Next());
            QVector<ProbeReply::Tristimulus> records;
            // Both parsers get every reply whatever its tag; no acceptance flag is read, so every
            // record they return must be finite.
            ProbeReply::ParseJwa(reply, records);
            for (const ProbeReply::Tristimulus& r : records)
                QVERIFY2(std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Z), qPrintable(reply));
            QVector<double> values;
            ProbeReply::ParseJaa(reply, values);
            for (double v : values)
                QVERIFY2(std::isfinite(v), qPrintable(reply));
        }
    }

    void channelDump()
    {
        const QByteArray valid = ValidDump();
        QList<QByteArray> samples{
            valid, valid.left(valid.size() / 2), "OK00,CH:0;MATRIX:1;NAME:;DATE:;x:;y:;Lv:"};
        FuzzInput input(samples);
        for (int i = 0; i < kRuns / 10; ++i) {
            QByteArray dump = input.Next();
            // Whole dumps with a few damaged lines, too.
            if (i % 2)
                dump = valid.left(i % valid.size()) + input.Next() + valid.mid(i % valid.size());
            // The map starts empty each run, so a refusal that left entries behind would show
            // below.
            MemoryCHMap channels;
            const bool accepted = MemoryDumpParser::Parse(QString::fromLatin1(dump), channels);
            if (!accepted) {
                QVERIFY(channels.isEmpty());
                continue;
            }
            // An accepted dump must yield at least MinimumLines channels.
            QVERIFY(channels.size() >= MemoryDumpParser::MinimumLines);
            for (const MemoryCHInfo& c : channels) {
                for (float m : c.matrix)
                    QVERIFY2(std::isfinite(m), dump.left(200).constData());
                QVERIFY(std::isfinite(c.whiteX) && std::isfinite(c.whiteY) && std::isfinite(c.whiteLv));
            }
        }
        // Single lines, which the page also reads one by one.
        FuzzInput lines(
            {"CH:7;MATRIX:1,2,3,4,5,6,7,8,9;NAME:A;DATE:2026;x:0.3;y:0.3;Lv:100", ";;;;;;", "CH:"});
        for (int i = 0; i < kRuns; ++i) {
            MemoryCHInfo record;
            // As with LvField, only surviving the line matters.
            MemoryDumpParser::ParseLine(QString::fromLatin1(lines.Next()), record);
        }
    }

    // The typed dispatcher, as the reply slot calls it: a measurement it
    // announces carries numbers.
    void typedDispatcher()
    {
        qxCfgData::GetInstance()->debugEnabled = false;
        qxPublicConfig dialog(nullptr);
        QStringList announced;
        // Keeps the first five texts of the last announcement; the sixth argument is ignored.
        connect(&dialog, &qxPublicConfig::SendBrightResult, this,
            [&](QString x, QString y, QString Lv, QString X, QString Z, QString) {
                announced = QStringList{x, y, Lv, X, Z};
            });
        FuzzInput input({"OK00,P1;3127;3290;160.0;", "OK00,P1; 100.0000; 100.0000; 100.0000", "OK00,5.00.10",
            "OK00,VTR2,V2.10", "OK00,07", "ER10", "OK04,P1;3127;3290;160.0;", "OK00,F,3.21"});
        QString port;
        for (int i = 0; i < kRuns / 20; ++i) {
            QByteArray reply = input.Next();
            // Types cycle from 1 to 42, each with the same empty port and the fixed 5.
            const unsigned int type = 1 + unsigned(i % 42);
            // Cleared each run, so a reply that announces nothing skips the check.
            announced.clear();
            dialog.DispatchReply(port, type, 5, reply);
            if (!announced.isEmpty() && type != 33) {
                const QString bad = FirstNonNumber(announced);
                QVERIFY2(bad.isEmpty(), qPrintable(QString::number(type) + ": " + reply + " -> " + bad));
            }
        }
    }
};

TINTARO_TEST_MAIN(tst_FuzzReplies)
#include "tst_FuzzReplies.moc"
