#pragma once

#include <QString>

class QTestData;
class QWidget;
class SimProbe;

// What the tests of the channel copy share: the copy dialog's Download of
// MCH05 into MCH07, or the channel table's "Initialize channel" of MCH07
// from MCH00, closed by the user while the writes run (once the third write
// has gone out), with the probe answering the later writes as a row says.
namespace CopyCases
{

// How the probe answers the writes after the close: "name unanswered" (the
// name write goes unanswered and is not taken: the probe is silent), "date
// refused" (the last write, the date's, is refused), "all answered".
void Answer(SimProbe& probe, const QString& answers);

// The columns of the rows of a window closed while the writes run:
// `initialize` (else the copy dialog copies), `close` (how the user closes
// the window: "Escape", the window's close button "X", or "close()" of the
// window's own code) and `answers` (see Answer()).
void AddClosedMidWriteColumns();
// One such row, named by its values and `more`; the caller adds the values
// of its own columns after these.
QTestData& AddClosedMidWriteRow(
    bool initialize, const char* close, const char* answers, const char* more = nullptr);
// The columns and the rows of the whole program's test: the copy and the
// initialization, closed with Escape and the close button while the name
// write goes unanswered, with Escape while the last write is refused, with
// Escape and close() while every write is answered.
void AddClosedMidWriteRows();

// The user closes `window` as `close` says ("Escape", "X" or "close()").
void Close(QWidget* window, const QString& close);

// The probe leaves every write of the name register (11) unanswered, and
// does not take it; it answers the other writes as it does.
void NameWriteUnanswered(SimProbe& probe);

// The line that says MCH07 is half-written, and how to put it right by a
// copy from `source` ("MCH05", "MCH00").
QString HalfWritten(const QString& source);

// The box that tells the outcome of a copy (`initialize`: of the
// initialization) whose writes the probe answered as `answers` says.
QString Outcome(const QString& answers, bool initialize);

} // namespace CopyCases
