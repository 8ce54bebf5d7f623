#pragma once

class QFont;

// The screen's logical resolution in dots per inch; 96 without a screen.
double ScreenDpi();

// A font's character height in whole pixels on the screen: its pixel size when it has one, else
// its point size at the screen's resolution, rounded to the nearest. In floating point: a stored
// height may be far beyond any picture.
double ScreenPixelHeight(const QFont& font);
