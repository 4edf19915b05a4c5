#pragma once

#include <QList>
#include <QObject>

// Marks the stretches in which a page or dialog talks to the probe.
//
// Scopes nest (a depth count) and the owner is busy while any of them lives.
// A close that arrives while busy is remembered and handed back with
// closeDue() once the last scope has ended. A write scope (a sequence that
// writes into the probe's memory) also holds the main window's close: the
// program waits for it rather than leave a half-written channel.
class PageBusy : public QObject
{
    Q_OBJECT

public:
    enum Kind { Exchange, Write };

    class Scope
    {
    public:
        explicit Scope(PageBusy& busy, Kind kind = Exchange);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        PageBusy& m_busy;
        Kind m_kind;
    };

    explicit PageBusy(QObject* parent = nullptr);
    ~PageBusy() override;

    // Every guard alive now: the shared port's rule looks at them all.
    static QList<const PageBusy*> Live();
    // A guard no scope enters and that Live() leaves out: its
    // writingChanged() tells when the first write scope of any guard starts
    // and when the last one ends.
    static PageBusy& AnyWrite();

    bool IsBusy() const { return m_depth > 0; }
    bool IsWriting() const { return m_writeDepth > 0; }
    // A close request: while busy it is remembered (true: the caller keeps
    // the window open for now); when idle it returns false.
    bool DeferClose();
    bool ClosePending() const { return m_closePending; }
    // The same as a Scope, for a stretch that does not end in one block.
    void Enter(Kind kind = Exchange);
    void Leave(Kind kind = Exchange);

signals:
    void busyChanged(bool busy);
    void writingChanged(bool writing);
    // The last scope ended while a close was pending.
    void closeDue();

private:
    int m_depth = 0;
    int m_writeDepth = 0;
    bool m_closePending = false;
};
