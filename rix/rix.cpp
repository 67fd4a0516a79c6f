// Implementation in progress.
#include "rix/rix.h"
