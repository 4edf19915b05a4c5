#pragma once

#include <QByteArrayData>
#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QTest>

#include <cstring>

namespace TintaroTest
{
// Where every test case of every test program starts, before its class's own
// init(): the program-wide record of what the probe is in (its display mode,
// channel, device ID and a reply owed across a close) is forgotten, so that
// no case inherits what the case before it left the probe in.
void StartCase();

// True when the case (test function and data row) now starting is run by
// another CTest entry of the same program. TINTARO_TEST_ONLY names the cases
// this entry runs, TINTARO_TEST_ELSEWHERE those other entries run; each a
// list of QtTest's "function" or "function:row", separated by '|', where '*'
// stands for any text (cmake/Tintaro.cmake's tintaro_test_part sets them).
bool RunsElsewhere();

namespace Detail
{
// Only its meta-object tables are used: one private slot "init()".
class CaseStartSlot : public QObject
{
    Q_OBJECT

private slots:
    void init() { }
};
} // namespace Detail

// The test object TINTARO_TEST_RUN gives QTest: the test class itself, whose
// meta-object has one more slot "init()" in front of the class's own. QTest
// finds init() by name in the object's meta-object before every case (and
// every data row); this one calls StartCase(), then the class's init() when
// it has one. Test names, functions and data stay the class's own.
template <class TestClass> class CaseStart : public TestClass
{
public:
    const QMetaObject* metaObject() const override { return &Meta(); }

    int qt_metacall(QMetaObject::Call call, int id, void** args) override
    {
        id = TestClass::qt_metacall(call, id, args);
        if (id < 0)
            return id;
        if (call == QMetaObject::InvokeMetaMethod) {
            if (id == 0)
                Init(this);
            --id;
        } else if (call == QMetaObject::RegisterMethodArgumentMetaType) {
            if (id == 0)
                *reinterpret_cast<int*>(args[0]) = -1;
            --id;
        }
        return id;
    }

private:
    static void Init(QObject* self)
    {
        if (RunsElsewhere())
            QSKIP("run by another part of this program's tests");
        StartCase();
        const QMetaObject& own = TestClass::staticMetaObject;
        const int init = own.indexOfMethod("init()");
        if (init >= 0)
            own.method(init).invoke(self, Qt::DirectConnection);
    }

    static void StaticCall(QObject* self, QMetaObject::Call call, int id, void**)
    {
        if (call == QMetaObject::InvokeMetaMethod && id == 0)
            Init(self);
    }

    // The slot's tables as moc wrote them, with the test class's name and
    // the test class as the super class.
    static const QMetaObject& Meta()
    {
        static QByteArrayData strings[3];
        static const QMetaObject meta = [] {
            const QMetaObject& slot = Detail::CaseStartSlot::staticMetaObject;
            const char* texts[3] = {TestClass::staticMetaObject.className(),
                static_cast<const char*>(slot.d.stringdata[1].data()),
                static_cast<const char*>(slot.d.stringdata[2].data())};
            for (int i = 0; i < 3; ++i) {
                QByteArrayData& s = strings[i];
                s.ref.atomic.storeRelaxed(-1); // static: never counted, never freed
                s.size = int(std::strlen(texts[i]));
                s.alloc = 0;
                s.capacityReserved = 0;
                s.offset = texts[i] - reinterpret_cast<const char*>(&s);
            }
            return QMetaObject{{QMetaObject::SuperData(&TestClass::staticMetaObject), strings, slot.d.data,
                &StaticCall, nullptr, nullptr}};
        }();
        return meta;
    }
};
} // namespace TintaroTest
