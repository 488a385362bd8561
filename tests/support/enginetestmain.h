#pragma once

#include "platform/web/enginesetup.h"

#include <QApplication>
#include <QTest>

// QTEST_MAIN for tests that bring up Qt WebEngine, which must be prepared
// before the application object exists.
#define LUMORA_ENGINE_TEST_MAIN(TestObject)                                                        \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        EngineSetup::prepareProcess();                                                             \
        QApplication app(argc, argv);                                                              \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
