// The main loop of the file manager and its key table.
#pragma once

// Polls the keyboard (and the mouse) and dispatches every key; never returns.
[[noreturn]] void mainloop();
