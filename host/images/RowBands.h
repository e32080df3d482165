#pragma once

#include <algorithm>
#include <cstddef>

// The rows of an image file that one call of the image library reads or
// writes: whole units of `unitRows` rows (a row of tiles, or 1), as many as
// `bandBytes` holds at `rowBytes` a row and at least one unit, but never more
// than the image's `height` rows. A row of 0 bytes or an image of no rows
// counts as one, so that a band always holds a row.
inline int RowsPerBand(size_t rowBytes, int unitRows, int height, size_t bandBytes)
{
    const size_t unit = static_cast<size_t>(std::max(unitRows, 1));
    const size_t units = std::max<size_t>(1, bandBytes / std::max<size_t>(rowBytes, 1) / unit);
    return static_cast<int>(std::min<size_t>(units * unit, static_cast<size_t>(std::max(height, 1))));
}
