// Must not build: the import tool knows nothing of the console.
#include "console/console.h"
