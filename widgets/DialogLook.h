#pragma once

class QWidget;

// The look every dialog and page window of the program shares: the object
// name "dialog" and the background picture drawn under its form.
namespace DialogLook
{

void Apply(QWidget* dialog);

} // namespace DialogLook
