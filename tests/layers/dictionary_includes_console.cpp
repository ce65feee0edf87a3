// Must not build: the scan knows nothing of the console.
#include "console/console.h"
