// Numeric helpers of the C runtime.
#include "win32/win32.h"

#include <cerrno>
#include <cmath>
#include <cstdio>

double _hypot(double x, double y) { return std::hypot(x, y); }

int _gcvt_s(char* buffer, size_t size, double value, int digits)
{
    if (!buffer || size == 0) return EINVAL;
    int n = std::snprintf(buffer, size, "%.*g", digits, value);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        buffer[0] = 0;
        return ERANGE;
    }
    return 0;
}
