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
// no case inherits what the case before it left the probe in. It also
// notes the windows shown now, for EndCase().
void StartCase();

// Where every test case ends, after its class's own cleanup(): whatever the
// case leaves behind that the next case would inherit fails it loudly, named
// in its failure message: a window shown since the case began (a dialog's
// timers and exchanges would go on into the next case), a page's guard still
// busy, waiting or owing a write's outcome, and the port held by a holder
// that does not end by itself. The windows are hidden, which ends their
// work, so that the next case starts clean whatever this one left.
void EndCase();

// True when the case (test function and data row) now starting is run by
// another CTest entry of the same program. TINTARO_TEST_ONLY names the cases
// this entry runs, TINTARO_TEST_ELSEWHERE those other entries run; each a
// list of QtTest's "function" or "function:row", separated by '|', where '*'
// stands for any text (cmake/Tintaro.cmake's tintaro_test_part sets them).
bool RunsElsewhere();

namespace Detail
{
// Only its meta-object tables are used: the private slots "init()" and
// "cleanup()".
class CaseStartSlot : public QObject
{
    Q_OBJECT

private slots:
    void init() { }
    void cleanup() { }
};
} // namespace Detail

// The test object TINTARO_TEST_RUN gives QTest: the test class itself, whose
// meta-object has two more slots, "init()" and "cleanup()", in front of the
// class's own. QTest finds them by name in the object's meta-object around
// every case (and every data row); this init() calls StartCase(), then the
// class's init() when it has one, and this cleanup() the class's cleanup()
// when it has one, then EndCase(). Test names, functions and data stay the
// class's own.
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
            StaticCall(this, call, id, args);
            id -= kSlots;
        } else if (call == QMetaObject::RegisterMethodArgumentMetaType) {
            if (id < kSlots)
                *reinterpret_cast<int*>(args[0]) = -1;
            id -= kSlots;
        }
        return id;
    }

private:
    static constexpr int kSlots = 2; // init(), cleanup()
    // The strings of the slots' tables: the class name, "init", "" and
    // "cleanup".
    static constexpr int kStrings = 4;

    static void Own(QObject* self, const char* slot)
    {
        const QMetaObject& own = TestClass::staticMetaObject;
        const int index = own.indexOfMethod(slot);
        if (index >= 0)
            own.method(index).invoke(self, Qt::DirectConnection);
    }

    static void Init(QObject* self)
    {
        StartCase();
        if (RunsElsewhere())
            QSKIP("run by another part of this program's tests");
        Own(self, "init()");
    }

    static void Cleanup(QObject* self)
    {
        Own(self, "cleanup()");
        EndCase();
    }

    static void StaticCall(QObject* self, QMetaObject::Call call, int id, void**)
    {
        if (call != QMetaObject::InvokeMetaMethod)
            return;
        if (id == 0)
            Init(self);
        else if (id == 1)
            Cleanup(self);
    }

    // The slots' tables as moc wrote them, with the test class's name and
    // the test class as the super class.
    static const QMetaObject& Meta()
    {
        static QByteArrayData strings[kStrings];
        static const QMetaObject meta = [] {
            const QMetaObject& slot = Detail::CaseStartSlot::staticMetaObject;
            const char* texts[kStrings] = {TestClass::staticMetaObject.className()};
            for (int i = 1; i < kStrings; ++i)
                texts[i] = static_cast<const char*>(slot.d.stringdata[i].data());
            for (int i = 0; i < kStrings; ++i) {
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
