#include <QApplication>
#include <QMainWindow>

#include "TintaroResources.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Tintaro::InitResources();
    QMainWindow w;
    w.setWindowTitle("Tintaro");
    w.show();
    return app.exec();
}
