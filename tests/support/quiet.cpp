/*
 * Inverts QTest::qWaitFor, which returns true once `happened` holds within the spell.
 */
#include "support/quiet.h"

#include <QTest>

bool staysQuiet(const std::function<bool()> &happened)
{
    return !QTest::qWaitFor(happened, static_cast<int>(quietSpell.count()));
}
