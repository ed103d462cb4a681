/* Compiled as C: the procedural log functions must be callable from C. */
#include "platform/logcore/KxLog.h"

void kxlogTestCallFromC(int value)
{
    logW("cmod", "from C %d", value);
}
