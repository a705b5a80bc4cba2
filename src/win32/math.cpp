// Numeric helpers of the C runtime.
#include "win32/win32.h"

#include <cmath>

double _hypot(double x, double y) { return std::hypot(x, y); }
