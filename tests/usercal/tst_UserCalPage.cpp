/*
 * Declares a test object with no test slots and runs it through TINTARO_TEST_MAIN.
 */
#include "TintaroTest.h"
class tst_UserCalPage : public QObject
{
    Q_OBJECT
};
TINTARO_TEST_MAIN(tst_UserCalPage)
#include "tst_UserCalPage.moc"
