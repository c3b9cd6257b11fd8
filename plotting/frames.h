#pragma once
// Frames of the plot writer: the box of a panel with tick marks, number labels and axis texts.

#include <string_view>

// Axis codes of pslabel.
constexpr int labelbottom = 1;
constexpr int labelleft = 2;
constexpr int labeltop = -1;
constexpr int labelright = -2;

// Writes the text as a label of the axis (labelbottom .. labelright) at the position along it.
void pslabel(int axis, double position, std::string_view text);

// Draws the frame of a panel (0: the next panel) with the axis texts, tick marks and number
// labels on the axes that the flags select, the grid and the zero lines when asked for; ygap
// moves the y axis text.
void psframe(std::string_view xtext, std::string_view ytext, bool ticsx, bool ticsy, bool labelsx,
             bool labelsy, double ygap, int panel, bool grid, bool zero);
