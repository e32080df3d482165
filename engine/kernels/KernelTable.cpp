#include "engine/kernels/KernelTable.h"

#include <climits>
#include <cmath>

double MakeOdd(double wholeNumber)
{
    return 1.0 - 2.0 * std::trunc(wholeNumber * -0.5);
}

int KernelSide(double size, int minSize)
{
    const double odd = MakeOdd(std::ceil(size));
    const double side = minSize > odd ? static_cast<double>(minSize) : odd;
    if (!(side >= 1.0 && side <= static_cast<double>(INT_MAX))) {
        return 0;
    }
    return static_cast<int>(side);
}
