#pragma once
// USERPROP_EXIT_AFTER_FIRST_PAINT=1 ends the process as soon as the first modal window (the settings
// dialog; the connecting window is not modal) has been painted and handed to the window system:
// what a user waits for at a start, timed from outside without the cost of a picture
// (bench/startup). The yardstick dialog of that benchmark uses the same switch.

inline constexpr const char* kExitAfterFirstPaintVariable = "USERPROP_EXIT_AFTER_FIRST_PAINT";

// Call once the application object exists; says whether the switch is on.
bool ExitAfterFirstPaintWhenAsked();
