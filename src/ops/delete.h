// Deleting files of the file list.
#pragma once

// Deletes the entry at index from the disk and the list: never a directory
// or the volume label; a read-only file only after askreadonly. Returns 0
// when it was deleted, 1 when it was kept. Called by the delete command and
// by a move to another drive.
int deletefile(int index);

// Asks whether to go on with the read-only (or system) entry at index,
// "Shall I <verb> it anyway"; G in tag mode answers every later such
// question. Returns 1 when the user agreed and the attributes were cleared.
int askreadonly(int index, const char *verb);
