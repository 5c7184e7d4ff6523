#include "support/LeakSuppressions.h"
#include "support/ThreadsAtExit.h"
