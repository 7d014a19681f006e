// The screen a caller sees on leaving: the banner and the fading credit line.
#pragma once

namespace gyr {

class Host;

// Clears the screen, writes the three banner rows, fades the credit line in
// and out on row 5 and leaves the cursor at column 1, row 5.
void ShowFarewell(Host& host);

}  // namespace gyr
