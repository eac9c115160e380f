#pragma once

// Runs the editor: the start-up sequence, the single-instance check, the main window and
// the event loop; then releases everything in reverse order. Returns the exit status.
int runEditor(int &argc, char **argv);
