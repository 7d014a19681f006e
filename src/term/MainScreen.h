// The main screen: bars, the left box with the work area, the wheel column.
#pragma once

#include <string>

namespace gyr {

class Host;

void DrawMainScreen(Host& host);
// Blanks columns 2 to 59 of rows 5 to 15 in 0x07.
void ClearWorkArea(Host& host);
// Draws the logo into a blank work area and sets the activity "Gyrandor : Main".
void DrawLogo(Host& host);

// Row 2 and row 18 of the main screen as colour-code texts; the game writes
// them again to put the bars back.
const std::string& TitleBarText();
const std::string& HelpBarText();

}  // namespace gyr
