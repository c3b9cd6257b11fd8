#pragma once
// Clipping to a rectangle of the page. Switching on saves the graphics state and installs the
// rectangle as the clipping path; switching off restores the saved state and then writes again
// the settings changed while clipping was on, so that drawing goes on as the settings say.

constexpr int clipoff = 0;  // switch clipping off
constexpr int clipon = 1;   // on again with the rectangle stored before
constexpr int clipnew = 2;  // on with the rectangle of the corners (x1, y1) and (x2, y2)

// Carries out the action; the corners are user coordinates, read only for clipnew. Errors
// ("No plot file open.", "No previous clip path.") are reported through errormsg.
void psclip(int action, double x1 = 0, double y1 = 0, double x2 = 0, double y2 = 0);

// Switches clipping off at the end of a page: the settings are not written again.
void psclipend();
