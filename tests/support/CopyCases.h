#pragma once

#include <QString>

class QWidget;
class SimProbe;

// What the tests of the channel copy share: the copy dialog's Download of
// MCH05 into MCH07, or the channel table's "Initialize channel" of MCH07
// from MCH00, closed by the user while the writes run, with the probe
// leaving the name write unanswered.
namespace CopyCases
{

// The rows of a window closed while the writes run: `initialize` (else the
// copy dialog copies) and `close`, how the user closes the window
// ("Escape", or the window's close button, "X").
void AddClosedMidWriteRows();

// The user closes `window` as `close` says ("Escape" or "X").
void Close(QWidget* window, const QString& close);

// The probe leaves every write of the name register (11) unanswered, and
// does not take it; it answers the other writes as it does.
void NameWriteUnanswered(SimProbe& probe);

// The line that says MCH07 is half-written, and how to put it right by a
// copy from `source` ("MCH05", "MCH00").
QString HalfWritten(const QString& source);

// The outcome of a copy from `source` whose name write went unanswered: it
// failed there, and MCH07 is half-written.
QString NameUnansweredOutcome(const QString& source);

} // namespace CopyCases
