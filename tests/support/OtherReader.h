#pragma once

#include <QByteArray>

#include <memory>

class SerialPortReader;

// A second reader on the program's instrument port, as another page has: it
// holds the port with an exchange of its own or reserves it, so a test can
// show what a page does on a port that is taken.
//
//     OtherReader other;
//     other.SendAsync("TYP\r", 5000); // holds the port until reply or time-out
//     ... the page waits its turn ...
//     QCOMPARE(other.Ended(), 1);
class OtherReader
{
public:
    OtherReader();
    ~OtherReader();
    OtherReader(const OtherReader&) = delete;
    OtherReader& operator=(const OtherReader&) = delete;

    // A typed request ("TYP\r"-like, terminated by CR) that holds the port
    // until its reply or its time-out.
    void SendAsync(const QByteArray& command, int timeoutMs);
    // Replies and time-outs of the SendAsync requests so far.
    int Ended() const { return m_ended; }
    // A blocking exchange; true when the reply came in time.
    bool SendSync(const QByteArray& command, QByteArray& reply, int timeoutMs);
    // Keeps the port to this reader until Release() (or the destructor).
    bool Reserve();
    void Release();
    // True while any reader has an exchange outstanding on the port or the
    // port drains a late reply.
    bool PortBusy() const;
    // Whether any reader has reserved the instrument port.
    static bool PortReserved();

private:
    std::unique_ptr<SerialPortReader> m_reader;
    int m_ended = 0;
};
