#pragma once
// Where top-level statements come from: the host queue, then standard input after the prompt.

#include <string>
#include <string_view>

// Appends a statement to the end of hostqueue; one longer than linelen is kept long enough to be
// refused as too long when it is read, rather than cut into another statement.
void queueline(std::string_view statement);

// Puts the next top-level line into line: the first statement of the host queue (taken off the
// queue) or, when the queue is empty, a line of standard input read after the prompt (cut to
// linelen + 1 characters, so that an overlong line is still seen as one). The end of the input
// is the fatal message "Cannot read line from standard input.".
void readtopline(std::string& line);
