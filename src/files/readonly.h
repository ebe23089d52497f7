// The question before a command goes on with a read-only entry.
#pragma once

// Asks whether to go on with the read-only (or system) entry at index,
// "Shall I <verb> it anyway"; G in tag mode answers every later such
// question. Returns 1 when the user agreed and the attributes were
// cleared. Called by the deletion and the editor.
int askreadonly(int index, const char *verb);
