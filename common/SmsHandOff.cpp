#include "common/SmsHandOff.h"

SendListFn &smsSendList()
{
    static SendListFn fn;
    return fn;
}
