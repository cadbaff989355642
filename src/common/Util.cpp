#include "common/Util.h"

Util& Util::Instance() {
    static Util u;
    return u;
}
