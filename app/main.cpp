/*
 * Sets up the application's resources, palette and locale codec, then shows the main window with
 * its port setting panel beside it and runs the event loop.
 */
#include <QApplication>
#include <QTextCodec>

#include "app/qxTintaro.h"
#include "link/qxSerialPortSetting.h"
#include "resources/TintaroResources.h"
#include "widgets/AppPalette.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Tintaro::InitResources();
    AppPalette::Apply(app);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("System"));

    qxTintaro window;
    window.show();
    // The panel shows modeless at the start; only the menu's Port Setting makes it modal while it
    // is open.
    window.PortSetting()->show();
    return app.exec();
}
