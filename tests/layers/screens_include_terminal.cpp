// Must not build: a screen may draw only through the console.
#include "terminal/terminal_device.h"
