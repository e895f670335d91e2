// A test whose tool is missing skips, except in CI, whose machine installs
// everything tools/packages.sh lists: there it fails, so that no test passes
// by not running.
#pragma once

#include <QtTest>

#define SKIP_WITHOUT_TOOL(why)                                                           \
  do {                                                                                   \
    if (qEnvironmentVariableIsSet("CI")) {                                               \
      QFAIL(qPrintable(QString(why) + QStringLiteral(" (CI installs what tools/packages.sh lists)"))); \
    }                                                                                    \
    QSKIP(qPrintable(QString(why)));                                                     \
  } while (false)
